#pragma once
// Assignment of the observation points of a field to survey lines through the line editor:
// EditSurveyLines fills the editor from the points and the stored lines, shows it and reads the
// accepted lines back into the points (line numbers, positions along the lines) and the project;
// LinesFromMesh assigns the points to the columns of the model's nodes first. The editor is
// reached through the Formsurv interface (survey/survey_line_form.h). Qt-free; GUI thread only.

#include <string>

#include "data/data_state.h"
#include "data/project_records.h"
#include "mesh/mesh_state.h"
#include "model/model_state.h"
#include "survey/survey_line_form.h"

// What EditSurveyLines reads and changes of the project.
struct SurveyLineTargets {
  pelvanor::data::DataState& data;
  pelvanor::data::ProjectExtras& extras;  // LineNumbers, LineNames, SurveyLineSets
  pelvanor::mesh::MeshState& mesh;        // TopoPoints
};

// The editor's caption for a field ("Set lines for magnetic survey" / "... gravity survey").
std::string SurveyLinesCaption(int field);

// Fills the editor with one station per point of field (elevation 0 with takeCoordinates, else
// minus the surface level) and with the stored lines, or, without them, one line per entry of
// LineNumbers (drawn between its extreme points; "Create lines auto" runs when the only number is
// 0), and shows it. When it returns OK, or with takeCoordinates unless the editor was cancelled
// (Formsurv::Cancelled): the stations' x and y go
// back into the points with takeCoordinates (and the topography points become the stations'
// (x, y, -elevation) when any elevation is above 0), every point leaves its line (-100), then each
// editor line i gives its stations' points line number i and position along the line (slot 6),
// LineNumbers[field][i] = i, LineNames the line names, and the stored lines become copies of the
// editor's with number i. Returns whether the result was applied.
bool EditSurveyLines(Formsurv& form, int field, bool takeCoordinates, SurveyLineTargets targets);

// "Lines from mesh": every point of field takes the column index j of the top node of
// ModelNodes[i][j] nearest to it in plan (the first on ties) as its line number; LineNumbers
// become the distinct numbers, the line names and the stored lines are emptied (the editor names
// the lines by their numbers), and EditSurveyLines runs with takeCoordinates. When the editor is
// cancelled the points' line numbers, LineNumbers, LineNames and the stored lines are put back as
// they were. Without model nodes or after a cancel nothing changes and the result is false.
bool LinesFromMesh(Formsurv& form, int field, const pelvanor::model::ModelState& model, SurveyLineTargets targets);

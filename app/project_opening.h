#pragma once
// What the open routine does to the project after a reader has accepted a file, without windows:
// the mesh constructor's options and the masks after a project file, the reset and the model
// built over an existing mesh after a text data file, and the steps every open shares. The
// windows then redraw from the state. Qt-free; GUI thread only.

#include <filesystem>
#include <string>

#include "app/project_state.h"
#include "data/project_records.h"
#include "model/model_views.h"

// The plan mask of the model's nodes (true = blanked) from the blanking polygon when its menu item
// is checked, else from the points of the active parameter's field; empty without model nodes.
pelvanor::ararofboolM ActiveFieldBlankMask(ProjectState& project);

// After a binary or zipped project was read: the views let go of the former model (hooks
// ClearBackgrounds, ClearCarotage and ResetViews; the model state itself is the file's), the mesh
// constructor's options take the stored mesh settings (and the mesh state its basic directions; a
// vector too short for the options is left out and the options stay as they were), the options
// from before the first of such opens are kept in MeshOptionsBeforeProject, the station
// triangulation is marked absent so that the next mesh rebuild triangulates again, and BlankMask
// is rebuilt (ActiveFieldBlankMask).
void FinishProjectRead(ProjectState& project, pelvanor::model::ModelViews& views);

// After a text data file was read (the data side, PrepareTextOpen, included): the model views are
// reset for a new model (hooks of views), the 3D zoom becomes 50, blank cells are no longer shown,
// the topography points, their triangulation and the radial-basis cache are discarded (the
// stations' heights are the new survey's ground), the survey lines and the data map's background
// record are emptied, the mesh takes the
// survey directions anew (MeshFirstBuild, no rotation), and the options go back to those from
// before an opened project brought its own (MeshOptionsBeforeProject; the mesh settings vector
// follows them), so a new survey never inherits a project's options. When a mesh exists, the
// mesh stations become the new points (CollectMeshStations) and the model is built over the mesh:
// node depths, model arrays, the 3D node mesh (when AutoBuild3DMesh is set), both parameters
// filled with their half-space, BlankMask from the new points; with "One line" as survey type the
// "2D mode" item is set and every cell layer is grouped across the line. A failing build leaves
// the rest of mesh and model as they were and returns false with error set; everything before it
// has been done. buildModel false leaves the model to the mesh step that
// follows (TextOpenMeshStep).
bool FinishTextRead(ProjectState& project, pelvanor::data::ProjectExtras& extras, pelvanor::model::ModelViews& views,
                    std::string& error, bool buildModel = true);

// The model over the existing XY mesh: node depths, model arrays, the engine's node mesh, the
// half-space fill, the blank mask and the "One line" grouping, built on copies and taken over
// when every step succeeded; false with error set otherwise, nothing changed.
bool BuildModelOverMesh(ProjectState& project, std::string& error);

// Every successful open: the points map with the survey type "One line", the model's extent and
// the axes fitted to it (hook FitAxesToMesh), the engine's sensitivity matrices dropped (the next
// task carries the mesh) and the views marked ready.
void FinishOpen(ProjectState& project, pelvanor::data::ProjectWindowValues& window, pelvanor::model::ModelViews& views);

// Why a file could not be opened, for the user, naming the file as given: a name that does not
// exist and a folder are told as such; a file the readers refused gets "Error in data file..."
// and the reason (empty, damaged as damage says for a text data file cut short, or neither a
// Pelvanor project nor a data file).
std::string RefusedOpenMessage(const std::filesystem::path& fileName, const std::string& damage = {});

// Why a file named on the command line is not opened at start-up, where only a project is opened
// (OpensFromCommandLine: a ".pvn" or ".pvnz" name, or a file holding a project), as "Open file"
// opens it; empty when it is opened.
std::string CommandLineOpenRefusal(const std::filesystem::path& fileName);

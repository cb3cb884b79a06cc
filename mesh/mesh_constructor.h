#pragma once
// The mesh constructor's pipeline without its window: the rebuild, "Apply and close", the survey
// rotation and its undo, "Remove topography", the division-step rule, the "Orthogonal" angle and
// the close rule. The window binds its controls to MeshOptions and calls these; it holds no
// maths of its own. GUI thread only (works on the mesh state and its caches).

#include <string>

#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"
#include "mesh/topography_points.h"
#include "numerics/arrays.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::mesh {

// What the pipeline works on; every reference must outlive the pipeline.
struct MeshPipeline {
  MeshState& State;
  MeshOptions& Options;
  LDLState& Solver;                 // the program's LDL solver (node heights may use it)
  const arofdoubleM& ObsSettings;   // entries 17 and 22: the padding of the 3D node mesh
  double& SurveyRotationUndo;       // degrees; the turn that brings the stations back, 0 = none
  bool AutoBuild3DMesh = true;      // a rebuild also rebuilds NodeMesh3D
  AskYesNo Ask;                     // the topography check's question on a first build; may be empty
};

// The rebuild ("Rebuilds mesh with new settings."): the XY mesh over the stations, its copy in
// MeshNodesXYCopy, the node depths, NodeMesh3D when AutoBuild3DMesh is set, and MeshSettings
// from the options. Stops at the first step that fails and returns false with error set; the
// steps before it stay done (a failed XY build changes nothing).
bool RebuildMesh(MeshPipeline& p, std::string& error);

// "Apply and close" without the closing: the node depths over the current XY mesh (mouse edits
// included; the XY mesh is never rebuilt) and MeshSettings from the options. False with error
// set, nothing changed, when the depths cannot be built.
bool ApplyMesh(MeshPipeline& p, std::string& error);

// The node depths over the current XY mesh from the options (the "XYZ view" and the first step of
// "Apply and close"); false with error set, nothing changed, when they cannot be built.
bool RebuildNodeDepths(MeshPipeline& p, std::string& error);

// Turns (x, y) by angle degrees: (x cos b + y sin b, -x sin b + y cos b).
complexM TurnPoint(complexM point, double degrees);

// "Rotate": turns the stations' working coordinates and the topography points back by
// SurveyRotationUndo and then by the angle of Options.rotationText, which becomes SurveyRotation
// (the text is rewritten with two decimals); SurveyRotationUndo := -SurveyRotation; then
// rebuilds. An angle that does not parse turns nothing, rebuilds nothing and returns false with
// error set. The station triangulation follows the turned stations and the radial-basis cache is
// emptied. Returns the rebuild's result otherwise.
bool RotateSurvey(MeshPipeline& p, std::string& error);

// "Undo rotation": turns the stations, the topography points, the current XY mesh (edits
// included) and the corners of the manual ranges back by SurveyRotationUndo, runs the XY build
// for its side effects and then puts the turned mesh in its place, keeping the division numbers;
// rebuilds the node depths and NodeMesh3D. SurveyRotation := -SurveyRotationUndo (the angle text
// keeps it, so "Rotate" repeats it), SurveyRotationUndo := 0. MeshSettings is not updated.
// False with error set when a build step fails.
bool UndoRotation(MeshPipeline& p, std::string& error);

// "Remove topography" on the mesh side: no topography points, height 0 for every station and
// every topography vertex, the topography check run again, the radial-basis cache emptied,
// NodeMesh3D rebuilt (when it fails, error is set and false returned; the heights are 0 anyway).
// The observation points' heights are the caller's.
bool RemoveTopography(MeshPipeline& p, std::string& error);

// The division count for a step: max(2, min(300, round(range / step))), round half to even.
int DivisionsForStep(double range, double step);

// The step dialog's answer: when answer parses within 0.01 .. 10000 (inclusive), divisions
// becomes DivisionsForStep(range, step) and true is returned; otherwise nothing changes.
bool ApplyStepAnswer(const std::string& answer, double range, int& divisions);

// The range r of the step dialog for axis 0 (|"X-axis, max" - "X-axis, min"|) or 1 (the y texts),
// texts parsed with no range (MissingValue when they do not parse).
double AxisRange(const MeshOptions& options, int axis);

// The text the step dialog offers: FormatNumber(range / divisions, 1, 1).
std::string StepProposal(double range, int divisions);

// "Orthogonal": the text of the other axis angle field for a typed angle, a + 90 (less 180 when
// above 180) with FormatNumber(.., 1, 1); false when the text does not parse within 0 .. 180.
bool OrthogonalAngleText(const std::string& typed, std::string& other);

// The close rule: closing is allowed after "Apply and close" (modalOk), or when an XY mesh exists
// and meshCloseAllowed is set; an allowed close sets meshCloseAllowed.
bool MeshCloseAllowedNow(bool modalOk, bool hasMesh, bool& meshCloseAllowed);

}  // namespace pelvanor::mesh

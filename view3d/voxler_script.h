#pragma once
// The hand-off to the outside 3D program: its node and blanking tables (gridder_tables.h), the
// survey points, and a script for its script runner that imports them, grids and blanks the
// model, adds axes, a bounding box and the renderer of the current display mode. GUI thread.

#include <array>
#include <string>
#include <vector>

#include "model/model_state.h"
#include "numerics/arrays.h"

namespace pelvanor {

// The search lengths of the blanking gridder from the top nodes: 3 x the larger mean spacing in
// x (and in y) of neighbouring top nodes along i and along j; z the thickest layer of column
// (0, 0). All 0 without nodes.
struct SearchLengths {
  double x = 0, y = 0, z = 0;
};
SearchLengths VoxlerSearchLengths(const arararoffloat3dM& nodes);

// What the script depends on. Paths are full paths; SurveyTable empty: no survey points.
struct VoxlerScriptInput {
  std::string NodeTable;
  std::string BlankTable;
  std::string SurveyTable;
  std::string Label;  // the parameter's short name, "log(" + name + ")" for a logarithmic one
  bool LogValues = false;
  SearchLengths Search;
  int Mode = 0;  // View3DMode
  bool VolumeRender = false;
  std::array<bool, 3> IsosurfaceEnabled{};
  std::array<double, 3> IsosurfaceValues{};
};
std::vector<std::string> VoxlerScriptLines(const VoxlerScriptInput& input);

// Writes "voxout.dat", "bla.dat", "survey.dat" (when surveyPoints is not null) and the script
// "voxout.bas" into folder; scriptPath is the script's full path. input supplies the view's
// settings; its paths, label and search lengths are filled here. False with error on failure.
bool WriteVoxlerExport(const std::string& folder, const model::ModelState& model, VoxlerScriptInput input,
                       const aroffloat3dM* surveyPoints, std::string& scriptPath, std::string& error);

}  // namespace pelvanor

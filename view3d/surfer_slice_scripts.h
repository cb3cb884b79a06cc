#pragma once
// The slice export to the contouring program: the sheet script (one filled contour map per
// slice, laid out in two columns) and the fence script (each slice a surface at its elevations
// carrying its contour map, stacked into one 3D view), both "tmp.bas" in the program folder,
// with their data files (slice_tables.h). GUI thread (reads the model state).

#include <string>
#include <vector>

#include "model/model_state.h"
#include "numerics/arrays.h"
#include "views2d/grad_palette.h"

namespace pelvanor {

// What the slice dialog asks: grid nodes, the slice depths (or elevations), the elevation flag
// (0 "From surface", 1 absolute) and the layout ("3D": the fence).
struct SurferSliceRequest {
  int NX = 100;
  int NY = 100;
  arofdoubleM Depths;
  int ElevationFlag = 0;
  bool Fence = true;
};

// The text the scripts are made from: dir is the program folder with its trailing separator,
// depthCount the number of depths asked for, placedDepths the depths that gave a slice (slice S
// is data[S]), colors the fill colours of the level file.
struct SurferSliceScriptInput {
  std::string Dir;
  int NX = 100;
  int NY = 100;
  int DepthCount = 0;
  arofdoubleM PlacedDepths;
  arofintM Colors;
};
std::vector<std::string> SurferSheetScriptLines(const SurferSliceScriptInput& input);
std::vector<std::string> SurferFenceScriptLines(const SurferSliceScriptInput& input);

// Writes "cont.lvl", the slice tables data0.. of the depths that cross the model, for the fence
// "box.dat", and last "tmp.bas" into folder; scriptPath is the script's full path. False with
// error when a file cannot be written (the script is then not replaced).
bool WriteSurferSliceExport(const std::string& folder, const model::ModelState& model,
                            const views2d::TGradPalette& palette, const SurferSliceRequest& request,
                            std::string& scriptPath, std::string& error);

}  // namespace pelvanor

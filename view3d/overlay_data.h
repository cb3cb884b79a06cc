#pragma once
// What the 3D scene's marks read besides the model: the survey stations with their data, the
// Euler solutions with what the "Euler deconvolution" tool window shows, and the two palettes of
// the solutions. Filled by the main window; the scene only reads it. GUI thread only.

#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/missing_value.h"

namespace pelvanor {

// One survey station: model x, y, z (depth down; MissingValue when unknown), its point flag (1 = on the
// current survey line) and the observed and calculated values of the active parameter at the observation
// point of the same index (MissingValue when there is no such point).
struct StationMark {
  double x = 0.0, y = 0.0, z = 0.0;
  double Flag = 0.0;
  double Observed = MissingValue;
  double Calculated = MissingValue;
};

// The "Euler deconvolution" tool window as the scene sees it: whether it is visible and the text
// of its "Display with error < " edit (the error threshold in percent).
struct EulerDisplay {
  bool Visible = false;
  std::string ErrorThresholdText = "10";
};

struct View3DOverlays {
  std::vector<StationMark> Stations;
  // The main window's data view kind: 1 shows calculated values, anything else observed ones.
  int DataViewKind = 0;
  // Solutions of the Euler deconvolution (x, y, z, value, window error in percent) and the largest
  // value over them; not owned, read at every drawing.
  const ararofdoubleM* EulerSolutions = nullptr;
  const double* EulerValueMax = nullptr;
  // The tool window's state, read at every drawing (not owned; null: the window is not there).
  const EulerDisplay* Euler = nullptr;
  // 101-colour palettes of positive and of other solution values (not owned).
  const arofintM* PaletteWhiteGreenBlue = nullptr;
  const arofintM* PaletteWhiteYellowRed = nullptr;
};

}  // namespace pelvanor

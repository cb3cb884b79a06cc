#pragma once
// "Smooth/raster model": smoothing of a 3D model by repeated 7-point averaging, and rounding of
// it to a few evenly spaced levels ("blocky" models). Arrays [i][j][k]. Pure functions.

#include "numerics/arrays.h"

namespace pelvanor::model {

// passes times: every cell := (3 x itself + its six face neighbours) / 9, a missing neighbour at
// the border replaced by the cell itself; each pass reads the previous one.
arararofdoubleM SmoothModel(const arararofdoubleM& source, int passes);

// Rounds every value to lo + e x round((v - lo) / e), e = (hi - lo) / levels, lo and hi the
// extremes of source, rounding half to even: at most levels + 1 values. False, target unchanged,
// when the model is uniform (|hi - lo| < 1e-8) or levels < 1.
bool RasterModel(const arararofdoubleM& source, int levels, arararofdoubleM& target);

}  // namespace pelvanor::model

#pragma once
// Borehole logs in model space (x east, y north, z depth downwards): the borehole path from the
// top of the log down its tilt, the points of a curve beside it and the rows of a column picture.
// Pure functions.

#include "survey/borehole_section.h"

namespace pelvanor::survey {

// The path of a log: the top (X, Y, SurfaceZ + first depth) and the bottom, one log length down
// the borehole tilted by AngleXZ towards -x and AngleYZ towards -y. Both ends equal for a log of
// zero length.
struct BoreholePath {
  float3d Top, Bottom;
};
BoreholePath LogPath(const carotagedata& log);

// The points of a curve of width w: each shown sample at its place along the path, moved along x
// by ((v - lo) / (hi - lo) - 0.5) w (not at all when lo = hi). Empty for a log of zero length.
aroffloat3dM CurvePath(const carotagedata& log, complexM limits, double width);

// The colours of a square column picture of size rows (row 0 the first sample's depth, the last
// row the last sample's), each pixel row coloured as on the section; lithology patterns are drawn
// from the gallery in the layer colour on white. Empty for a log of zero length.
std::vector<int32_t> ColumnPicturePixels(const carotagedata& log, complexM limits, int size,
                                         const ColumnColouring& colouring);

// Whether pixel (x, y) of a lithology pattern (0..127) shows the layer colour rather than white.
bool PatternPixel(int pattern, int x, int y);

}  // namespace pelvanor::survey

#pragma once
// Pictures draped under a profile: every pixel column moved down by the profile's height at that
// column, so that the picture's top edge follows the ground. Heights are depths (z down): the
// column under the highest ground (smallest depth) keeps its place.

#include <optional>

#include "numerics/arrays.h"
#include "view3d/canvas_bitmap.h"

namespace pelvanor {

// The 3D view's drape. The picture's H rows stand for the vertical extent e = |a - b|; pixel
// column i lies at x = d + i / W |c - d| along the profile (xs ascending, heights[k] at xs[k]).
// The result is W x Round(H + H relief / e), relief = max - min of heights, filled with fill; column
// i is shifted down by Round(|H |h - hmin| / e|), h the profile height at x (the last height beyond
// the profile). Nothing for e = 0, an empty profile or an empty picture.
std::optional<CanvasBitmap> DrapeUnderProfile(const CanvasBitmap& picture, const arofdoubleM& xs, TColor fill,
                                              double a, double b, double c, double d, const arofdoubleM& heights);

// The section's drape under its top line (xs the node columns' positions, zs their top depths):
// relief = |min(zs) - max(zs)|, t = (bottom - relief) - top the picture's own extent; the result
// is W x Round(H + relief H / |t|), white where no picture falls; column i (at x = left + i / W
// |right - left|) starts at row Round(|H (v - top) / t|), v the top line's depth at x. Nothing
// for t = 0, an empty top line or an empty picture.
std::optional<CanvasBitmap> DrapeUnderSectionTop(const CanvasBitmap& picture, const arofdoubleM& xs,
                                                 const arofdoubleM& zs, double left, double right, double top,
                                                 double bottom);

}  // namespace pelvanor

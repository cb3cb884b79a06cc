#pragma once
// Value limits and levels of the contour map: the data limits (2 % and 98 % values), the limits
// in use, the level values with their band and line colours, and the rounding of levels to
// readable numbers.

#include "numerics/arrays.h"
#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// DataLow and DataHigh: on a grid the minimum and maximum of GridValues; on points the values
// k = round(0.02 n) (halves to even) from either end of the sorted values, or the extremes
// when those two are equal. No points: both 0.
void DataLimits(ContourMap& map);

// DataLimits, then CurrentMin and CurrentMax: the user limits when UseUserLimits is on, neither
// is MissingValue, UserMin < UserMax and UserMin > 0 or the scale is linear; otherwise the data
// limits, which then also replace the user limits. Equal limits are widened by `widen` (10 on a
// grid, 100 on points): v/w .. v·w for v > 0, v·w .. v/w for v < 0, -1 .. 1 for 0.
void SetLimitsInUse(ContourMap& map, double widen);

// Level values (unless both UseUserLimits and FixedLevels hold), line flags and colours (unless
// FixedLevels) from the limits in use and the palettes; then every point value within 1e-10 of
// a level is nudged off it, so that crossings can be tested strictly. Needs LevelCount != 0,
// TriangleCount > 2 and PointCount > 2; otherwise nothing changes.
void UpdateLevels(ContourMap& map);

// Each level rounded to the coarsest power of ten whose error stays below tolerance x its
// spacing; then a level between rounded neighbours of opposite sign becomes 0 when it lies within
// 5 % of the larger unrounded spacing around it. Needs at least two levels.
void RoundLevels(arofdoubleM& levels, double tolerance);

}  // namespace pelvanor::views2d

/*
 * Derives a contour map's value limits and its levels. SetLimitsInUse takes usable user limits, or
 * else the trimmed data range, and widens equal limits. UpdateLevels reads those limits and
 * spreads the levels evenly between them, in logarithms on a positive log range. It rounds them,
 * refreshes colours unless levels are fixed, and moves point values off the levels.
 */
#include "views2d/contour_levels.h"

#include <algorithm>
#include <cmath>

#include "views2d/colour_bar_scale.h"

namespace pelvanor::views2d {

namespace {

void WidenEqualLimits(ContourMap& map, double widen) {
  if (map.CurrentMin != map.CurrentMax) return;
  const double v = map.CurrentMin;
  // With widen 2, a single value 5 becomes 2.5 .. 10 and -5 becomes -10 .. -2.5.
  if (v > 0) {
    map.CurrentMin = v / widen;
    map.CurrentMax = v * widen;
  } else if (v < 0) {
    map.CurrentMin = v * widen;
    map.CurrentMax = v / widen;
  } else {
    map.CurrentMin = -1;
    map.CurrentMax = 1;
  }
}

bool UserLimitsUsable(const ContourMap& map) {
  return map.UseUserLimits && map.UserMin != MissingValue && map.UserMax != MissingValue &&
         map.UserMin < map.UserMax && (map.UserMin > 0 || !map.LogScale);
}

// Moves a value that sits within 1e-10 of a level off it, by value/100000 but at least 2e-10
// away from zero (a smaller step would leave small values on the level).
double OffLevel(double v, const arofdoubleM& levels) {
  for (double level : levels) {
    if (std::fabs(v - level) < 1e-10) {
      const double step = std::max(std::fabs(v) / 100000, 2e-10);
      return v < 0 ? v - step : v + step;
    }
  }
  return v;
}

// A log scale whose lower limit is 0 or below falls back to linear levels.
bool LogLevels(const ContourMap& map) { return map.LogScale && map.CurrentMin > 0; }

}  // namespace

void DataLimits(ContourMap& map) {
  arofdoubleM values;
  if (map.GridMode) {
    for (const arofdoubleM& row : map.GridValues) values.insert(values.end(), row.begin(), row.end());
    if (values.empty()) return;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    map.DataLow = *lo;
    map.DataHigh = *hi;
    return;
  }
  // Points entry 0 is skipped.
  for (int i = 1; i < map.PointCount; ++i) values.push_back(map.Points[i].value);
  if (values.empty()) {
    map.DataLow = map.DataHigh = 0;
    return;
  }
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // About 2 percent is trimmed at each end: 100 values give k = 2 and limits values[2] and
  // values[97], while 20 values give k = 0.
  const std::size_t k = static_cast<std::size_t>(std::nearbyint(0.02 * static_cast<double>(n)));
  map.DataLow = values[k];
  map.DataHigh = values[n - 1 - k];
  if (map.DataLow == map.DataHigh) {
    map.DataLow = values.front();
    map.DataHigh = values.back();
  }
}

void SetLimitsInUse(ContourMap& map, double widen) {
  DataLimits(map);
  if (UserLimitsUsable(map)) {
    map.CurrentMax = map.UserMax;
    map.CurrentMin = map.UserMin;
  } else {
    // Unusable user limits are overwritten with the data limits.
    map.CurrentMax = map.UserMax = map.DataHigh;
    map.CurrentMin = map.UserMin = map.DataLow;
  }
  WidenEqualLimits(map, widen);
}

void UpdateLevels(ContourMap& map) {
  const int n = map.LevelCount;
  if (n <= 0 || map.TriangleCount <= 2 || map.PointCount <= 2) return;
  // A changed level count clears FixedLevels, so the levels and colours below are regenerated.
  if (map.Levels.size() != static_cast<std::size_t>(n)) map.FixedLevels = false;
  const bool logLevels = LogLevels(map);
  double lo = map.CurrentMin, hi = map.CurrentMax;
  if (logLevels) {
    lo = std::log(lo);
    hi = std::log(hi);
  }
  // Limits equal within 1e-7 are spread a decade each way for log levels, or to hi x 2 and lo / 2
  // for linear ones; two zeros become 0 .. 1.
  if (std::fabs(lo - hi) < 1e-7) {
    if (logLevels) {
      hi += std::log(10.0);
      lo -= std::log(10.0);
    } else {
      hi *= 2;
      lo /= 2;
    }
    if (lo == hi) hi = 1;
  }
  map.Levels.resize(n);
  map.FillColors.resize(n + 1);
  map.LineColors.resize(n);
  if (!(map.UseUserLimits && map.FixedLevels)) {
    for (int i = 0; i < n; ++i) {
      // Levels take the inner n of n + 2 even steps: n = 3 between 0 and 4 gives 1, 2, 3.
      const double v = lo + (hi - lo) * (i + 1) / (n + 1);
      map.Levels[i] = logLevels ? std::exp(v) : v;
    }
    RoundLevels(map.Levels, map.LogScale ? 0.1 : 0.05);
  }
  if (!map.FixedLevels) {
    map.LineVisible.assign(n, true);
    map.FillColors = map.FillPalette.GetColors(n);
    map.LineColors = map.LinePalette.GetColors(n - 1);
  }
  for (int i = 1; i < map.PointCount; ++i) map.Points[i].value = OffLevel(map.Points[i].value, map.Levels);
}

void RoundLevels(arofdoubleM& levels, double tolerance) {
  const std::size_t n = levels.size();
  if (n < 2) return;
  const arofdoubleM unrounded = levels;
  RoundToSpacing(levels, tolerance);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // Only a level whose rounded neighbours have strictly opposite signs is considered; a zero
    // neighbour skips it.
    if (levels[i - 1] * levels[i + 1] >= 0) continue;
    // The larger unrounded spacing is used: for -0.98, 0.01, 1.02 it is 1.01, and 0.01 / 1.01 <
    // 0.05, so the middle level becomes 0.
    const double a = std::max(std::fabs(unrounded[i] - unrounded[i - 1]), std::fabs(unrounded[i + 1] - unrounded[i]));
    if (a != 0 && std::fabs(levels[i] / a) < 0.05) levels[i] = 0;
  }
}

}  // namespace pelvanor::views2d

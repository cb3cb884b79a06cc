// The value scale of the line-graph overlay on contour maps: the stop palette (six colour stops
// at 0, 1/4, 1/2, 1/2, 3/4 and 1, each of which can be switched off), the two-sided mapping of a
// value to a palette colour around the origin, and the automatic origin, range and graph scale
// taken from the line values. Qt-free.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "numerics/palettes.h"

namespace pelvanor::views2d {

inline constexpr int kOverlayStopCount = 6;
using TOverlayStops = std::array<TColor, kOverlayStopCount>;
using TOverlayStopFlags = std::array<bool, kOverlayStopCount>;

// n + 1 entries: between consecutive enabled stops the channels run linearly (rounded); entries
// below the first and above the last enabled stop stay black (0).
std::vector<TColor> MakeStopPalette(int n, const TOverlayStops& colours, const TOverlayStopFlags& enabled);

// The palette position of a value: 0.5 at the origin, 1 at maxValue, 0 at minValue (unclamped).
double OverlayPosition(double value, double origin, double minValue, double maxValue);
// The palette entry of a value (position clamped to [0, 1]); black for an empty palette.
TColor OverlayValueColor(const std::vector<TColor>& palette, double value, double origin, double minValue,
                         double maxValue);

struct TOverlayScaling {
  double Origin = 0, MinValue = 0, MaxValue = 0;
  double Scale = 0;  // graph pixels per value unit
};

// Origin: the median of the values; range: origin +- twice the mean absolute deviation, both
// rounded to the deviation's decade; a zero deviation gives origin +- 1. Scale: a fortieth of the
// mean screen side over the range. MissingValue entries are left out; none left: no scaling.
std::optional<TOverlayScaling> ComputeOverlayScaling(std::vector<double> values, int screenWidth, int screenHeight);

}  // namespace pelvanor::views2d

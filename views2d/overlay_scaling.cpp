/*
 * Builds the overlay's colour table from the enabled stops, maps a value to a table entry on two
 * linear halves that meet at the origin, and derives origin, range and graph scale from the line
 * values. MakeStopPalette produces the table that OverlayValueColor indexes. ComputeOverlayScaling
 * supplies the origin, minimum and maximum that OverlayPosition and OverlayValueColor take.
 */
#include "views2d/overlay_scaling.h"

#include <algorithm>
#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/statistics.h"

namespace pelvanor::views2d {

namespace {

// Stop places as fractions of the table length. Stops 2 and 3 share 0.5, so their segment is zero
// wide and the to > from guard skips it. The colour therefore jumps at the middle entry, which the
// later segment overwrites with stop 3's colour.
constexpr std::array<double, kOverlayStopCount> kStopPositions{0.0, 0.25, 0.5, 0.5, 0.75, 1.0};

int Channel(int from, int to, int step, int steps) {
  // Linear interpolation of one channel, rounded half away from zero: from 0 to 255 at step 1 of 4
  // gives lround(63.75) = 64.
  return static_cast<int>(std::lround(from + double(to - from) * step / steps));
}

// Nearest multiple of step (halves to even, as the scale has always been rounded).
double NearestMultiple(double value, double step) { return std::nearbyint(value / step) * step; }

}  // namespace

std::vector<TColor> MakeStopPalette(int n, const TOverlayStops& colours, const TOverlayStopFlags& enabled) {
  // Every one of the n + 1 entries starts at 0, so entries outside the span of enabled stops stay
  // 0; n must not be negative.
  std::vector<TColor> palette(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> stops;
  for (int i = 0; i < kOverlayStopCount; ++i)
    if (enabled[i]) stops.push_back(i);
  for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
    const TColor a = colours[stops[k]], b = colours[stops[k + 1]];
    // Segment bounds in entries: with n = 100, the stops at 0.25 and 0.5 span entries 25 to 50. A
    // shared end entry is written by both neighbouring segments, and the later one wins.
    const int from = static_cast<int>(std::floor(n * kStopPositions[stops[k]]));
    const int to = static_cast<int>(std::floor(n * kStopPositions[stops[k + 1]]));
    for (int i = from; i <= to && to > from; ++i)
      palette[i] = MakeTColor(Channel(TColorRed(a), TColorRed(b), i - from, to - from),
                              Channel(TColorGreen(a), TColorGreen(b), i - from, to - from),
                              Channel(TColorBlue(a), TColorBlue(b), i - from, to - from));
  }
  return palette;
}

double OverlayPosition(double value, double origin, double minValue, double maxValue) {
  // Each half is scaled by its own side of the range, so an asymmetric range still puts the origin
  // at 0.5. With origin 10, min 0 and max 40, value 25 gives 0.75 and value 5 gives 0.25.
  return value > origin ? 0.5 + 0.5 * (value - origin) / (maxValue - origin)
                        : 0.5 * (value - minValue) / (origin - minValue);
}

TColor OverlayValueColor(const std::vector<TColor>& palette, double value, double origin, double minValue,
                         double maxValue) {
  if (palette.empty()) return 0;
  const double t = std::clamp(OverlayPosition(value, origin, minValue, maxValue), 0.0, 1.0);
  // The clamped position picks the nearest of size - 1 steps: a 101-entry palette and t = 0.75
  // give entry 75.
  return palette[static_cast<std::size_t>(std::lround(double(palette.size() - 1) * t))];
}

std::optional<TOverlayScaling> ComputeOverlayScaling(std::vector<double> values, int screenWidth, int screenHeight) {
  // std::erase compares with ==, so only entries exactly equal to MissingValue are dropped.
  std::erase(values, MissingValue);
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  TOverlayScaling s;
  // Lower median of the sorted values: for four values this is the second.
  s.Origin = values[(values.size() - 1) / 2];
  // The values become absolute deviations from the median, so the mean taken next is the mean
  // absolute deviation.
  for (double& v : values) v = std::abs(v - s.Origin);
  double m = MeanOfValid(values);
  if (m > 0) {
    // The deviation is rounded to whole units of its decade and the origin to tenths of that
    // decade. m = 0.37 gives decade 0.1 and m = 0.4, and origin 12.347 becomes 12.35. A zero
    // deviation skips both roundings.
    const double decade = std::pow(10.0, std::floor(std::log10(m)));
    m = NearestMultiple(m, decade);
    s.Origin = NearestMultiple(s.Origin, decade / 10);
  }
  s.MaxValue = s.Origin + 2 * m;
  s.MinValue = s.Origin - 2 * m;
  // All-equal input gives m = 0 and coincident bounds, which are then widened by 1 on each side.
  if (s.MaxValue == s.MinValue) {
    s.MinValue -= 1;
    s.MaxValue += 1;
  }
  // Pixels per value unit: the mean screen side over 40, divided by the range width. An 800 by 600
  // screen with range 0..10 gives 700 / 40 / 10 = 1.75.
  s.Scale = (screenWidth + screenHeight) / 2.0 / 40.0 / std::abs(s.MaxValue - s.MinValue);
  return s;
}

}  // namespace pelvanor::views2d

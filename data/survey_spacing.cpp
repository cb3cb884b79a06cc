#include "data/survey_spacing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "numerics/spectral_peaks.h"

namespace pelvanor::data {
namespace {

constexpr int kBins = 512;
constexpr int kRefinementPasses = 20;  // the spacings settle after one or two on survey grids

struct Axis {
  double min = 1e30, max = -1e30;
  double first = 0;  // the unsnapped maximum
  double Range() const { return max - min; }
};

Axis AxisOf(const arofdoubleM& values) {
  Axis a;
  for (double v : values) {
    a.min = std::min(a.min, v);
    a.max = std::max(a.max, v);
  }
  a.first = a.max;
  return a;
}

// Peaks of the histogram of the values over the axis range; values are first snapped to multiples
// of step when step is not 0. A zero range gives the single peak (1, 1).
arofcomplexM AxisPeaks(const arofdoubleM& values, const Axis& axis, double step) {
  if (axis.Range() == 0) return {{1, 1}};
  const double width = std::max(axis.Range() / (kBins - 1), 0.001);
  arofdoubleM bins(kBins, 0.0);
  for (double v : values) {
    const double offset = step == 0 ? v - axis.min : std::nearbyint((v - axis.min) / step) * step;
    AddStationKernel(bins, offset / width);
  }
  return FindSpectralPeaks(bins);
}

struct PeakPair {
  double fx = 0, fy = 0;
};

// The pair of largest positive amplitude product, the first on ties; with requireNodes only pairs
// whose grid of (fx + 1)(fy + 1) nodes holds the points.
std::optional<PeakPair> ChoosePair(const arofcomplexM& xPeaks, const arofcomplexM& yPeaks, std::size_t points,
                                   bool requireNodes) {
  std::optional<PeakPair> best;
  double bestProduct = 0;
  for (const complexM& x : xPeaks)
    for (const complexM& y : yPeaks) {
      if (requireNodes && (x.re + 1) * (y.re + 1) < static_cast<double>(points)) continue;
      const double product = x.im * y.im;
      if (product > bestProduct) {
        bestProduct = product;
        best = PeakPair{x.re, y.re};
      }
    }
  return best;
}

std::optional<PeakPair> ChooseWithFallback(const arofcomplexM& xPeaks, const arofcomplexM& yPeaks, std::size_t points,
                                           bool bothRanges) {
  if (bothRanges)
    if (auto pair = ChoosePair(xPeaks, yPeaks, points, true)) return pair;
  return ChoosePair(xPeaks, yPeaks, points, false);
}

double Spacing(double range, double frequency) {
  return frequency == 0 ? 0 : range / frequency;
}

}  // namespace

arofcomplexM FindSpectralPeaks(const arofdoubleM& series) {
  const int count = (static_cast<int>(series.size()) - 1) / 2;
  if (count < 5) return {};
  arofdoubleM ordinates = RealSpectrum(series, count);
  for (int k = 1; k < count; ++k) ordinates[static_cast<std::size_t>(k)] /= std::pow(k, 0.25);
  arofcomplexM peaks = MergePeaks(SplinePeaks(ordinates, 4 * (count - 1) - 4));
  SortPeaks(peaks, 2);
  if (peaks.size() > 3) peaks.resize(3);
  return peaks;
}

SurveySpacing SurveyGridSpacing(const arofdoubleM& xs, const arofdoubleM& ys) {
  Axis x = AxisOf(xs), y = AxisOf(ys);
  const std::size_t n = xs.size();
  const bool bothRanges = x.Range() != 0 && y.Range() != 0;
  std::optional<PeakPair> pair = ChooseWithFallback(AxisPeaks(xs, x, 0), AxisPeaks(ys, y, 0), n, bothRanges);
  if (!pair) return {};
  double px = Spacing(x.Range(), pair->fx), py = Spacing(y.Range(), pair->fy);
  for (int pass = 0; pass < kRefinementPasses; ++pass) {
    if (px != 0) x.max = x.min + std::nearbyint((x.first - x.min) / px) * px;
    if (py != 0) y.max = y.min + std::nearbyint((y.first - y.min) / py) * py;
    const arofcomplexM xPeaks = AxisPeaks(xs, x, px), yPeaks = AxisPeaks(ys, y, py);
    // Without a pair that holds the points the earlier choice stays.
    if (auto again = bothRanges ? ChoosePair(xPeaks, yPeaks, n, true) : ChoosePair(xPeaks, yPeaks, n, false))
      pair = again;
    const double nextX = Spacing(x.Range(), pair->fx), nextY = Spacing(y.Range(), pair->fy);
    if (nextX == px && nextY == py) break;
    px = nextX;
    py = nextY;
  }
  return {Spacing(x.first - x.min, pair->fx), Spacing(y.first - y.min, pair->fy)};
}

}  // namespace pelvanor::data

/*
 * Builds the numbers behind the model histogram. CellValuesInOrder flattens a model's cells into
 * one list. ComputeHistogramBins counts that list into equal-width bins over a range that also
 * covers the colour range. TakeColorLinesBack turns the positions of the window's two lines back
 * into a colour range.
 */
#include "app/model_histogram.h"

#include <algorithm>
#include <cmath>

using pelvanor::arofdoubleM;

arofdoubleM CellValuesInOrder(const pelvanor::arararofdoubleM& cells) {
  arofdoubleM values;
  for (const auto& plane : cells)
    for (const auto& column : plane) values.insert(values.end(), column.begin(), column.end());
  return values;
}

namespace {

// Filters out values that must not be counted: non-finite ones and MissingValue.
bool Counted(double v) { return std::isfinite(v) && v != pelvanor::MissingValue; }

}  // namespace

HistogramBins ComputeHistogramBins(const arofdoubleM& values, double colorMin, double colorMax, int binCount) {
  HistogramBins bins;
  binCount = std::max(binCount, 2);
  // The sentinels start inverted, so lo > hi after the loop means no value was counted.
  double lo = 1e19, hi = -1e19;
  for (double v : values)
    if (Counted(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (lo <= hi) bins.DataMin = lo, bins.DataMax = hi;
  // An unset end would stretch the range to 1.2e8 and put every value into the first bin.
  if (colorMin != HistogramRangeNotSet) lo = std::min(lo, colorMin);
  if (colorMax != HistogramRangeNotSet) hi = std::max(hi, colorMax);
  // With no value and no colour range, the range becomes 0..0, which the next line widens to
  // -1..1.
  if (lo > hi) lo = hi = 0;
  if (lo == hi) lo -= 1, hi += 1;
  bins.Lo = lo;
  bins.Hi = hi;
  bins.Counts.assign(static_cast<std::size_t>(binCount), 0);
  const double last = binCount - 1;
  for (double v : values)
    if (Counted(v)) ++bins.Counts[static_cast<std::size_t>(std::nearbyint((v - lo) / (hi - lo) * last))];
  // The bar positions are evenly spaced from Lo to Hi, with bar 0 at Lo and the last bar at Hi.
  for (int i = 0; i < binCount; ++i) bins.X.push_back(lo + i / last * (hi - lo));
  return bins;
}

void TakeColorLinesBack(bool minimumShown, bool maximumShown, double line1, double line2, double& colorMin,
                        double& colorMax) {
  if (minimumShown && maximumShown) {
    colorMin = std::min(line1, line2);
    colorMax = std::max(line1, line2);
  } else if (minimumShown) {
    colorMin = line1;
  } else if (maximumShown) {
    colorMax = line2;
  }
}

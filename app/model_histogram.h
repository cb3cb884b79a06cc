#pragma once
// The bins of "Model histogram": the cell values of one parameter counted in equal-width bins over
// a range that covers both the values and the colour range of the model section, and the colour
// range taken back from the window's two lines. Qt-free; pure functions.

#include "numerics/arrays.h"
#include "numerics/missing_value.h"

// The colour-range ends of the histogram window that are not set (no line is shown for them).
inline constexpr double HistogramRangeNotSet = pelvanor::MissingValue;
// Bars of the histogram window.
inline constexpr int HistogramBinCount = 40;

struct HistogramBins {
  double Lo = 0, Hi = 0;               // the bottom axis range; Lo < Hi
  double DataMin = 0, DataMax = 0;     // extent of the counted values (both 0 when none)
  pelvanor::arofdoubleM X;             // bar i at Lo + i / (n - 1) x (Hi - Lo)
  std::vector<int> Counts;             // bar heights
};

// Every cell value of a model in index order (i, then j, then k fastest).
pelvanor::arofdoubleM CellValuesInOrder(const pelvanor::arararofdoubleM& cells);

// Counts values (skipping MissingValue and non-finite ones) into binCount (>= 2) bins. The range
// [Lo, Hi] spans the counted values and the colour range [colorMin, colorMax]; an end equal to
// HistogramRangeNotSet does not widen the range. Value v falls into bin round((v - Lo) / (Hi - Lo)
// x (binCount - 1)), rounded half to even, so the first and last bins are half as wide as the
// others. A range of one number c (all values equal, no wider colour range) becomes c - 1 .. c + 1;
// with nothing to count and no colour range it is -1 .. 1.
HistogramBins ComputeHistogramBins(const pelvanor::arofdoubleM& values, double colorMin, double colorMax,
                                   int binCount = HistogramBinCount);

// The colour range when the window closes, from the positions of its two lines (line1 for the
// minimum, line2 for the maximum). With both lines shown the minimum becomes the smaller position
// and the maximum the larger, so that lines dragged past each other still give minimum <= maximum;
// a line shown alone gives its own end; an end without a line stays.
void TakeColorLinesBack(bool minimumShown, bool maximumShown, double line1, double line2, double& colorMin,
                        double& colorMax);

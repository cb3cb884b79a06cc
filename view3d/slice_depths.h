#pragma once
// The depths of the slice dialog: n depths spaced evenly inside the model's depth range, and the
// depth list taken back from the dialog's texts. Pure functions.

#include <string>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor {

// Slice i (0 .. n-1) at top + (bottom - top) (i + 1) / (n + 1); range = (top, bottom).
arofdoubleM EvenSliceDepths(const complexM& range, int n);

// The texts that parse as numbers within [range.re, range.im], in order; others are dropped.
arofdoubleM CollectSliceDepths(const std::vector<std::string>& texts, const complexM& range);

}  // namespace pelvanor

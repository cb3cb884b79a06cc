/*
 * Keeps lists of coordinate values: sorting them in place, finding a value within
 * ValueListTolerance, and appending a value only when it is not already in the list's used part.
 */
#include "numerics/value_lists.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

void SortAscending(arofdoubleM& values) {
  const auto increasing = [](double a, double b) { return a < b; };
  const auto decreasing = [](double a, double b) { return a > b; };
  // A pair with a >= b ends the ascending check, so equal neighbours, as in {1, 1, 1}, fall
  // through to the heap sort.
  if (std::adjacent_find(values.begin(), values.end(), [&](double a, double b) { return !increasing(a, b); }) ==
      values.end())
    return;
  if (std::adjacent_find(values.begin(), values.end(), [&](double a, double b) { return !decreasing(a, b); }) ==
      values.end()) {
    std::reverse(values.begin(), values.end());
    return;
  }
  std::make_heap(values.begin(), values.end());
  std::sort_heap(values.begin(), values.end());
}

int FindValueIndex(const arofdoubleM& values, double x) {
  if (IsMissing(x)) return -1;
  for (size_t i = 0; i < values.size(); ++i)
    if (std::fabs(values[i] - x) < ValueListTolerance) return static_cast<int>(i);
  return -1;
}

void AppendUniqueValue(arofdoubleM& values, int& last, double x) {
  if (IsMissing(x)) return;
  // Clamps last to the array's end. With an empty array last becomes -1, so the search loop is
  // skipped.
  last = std::min(last, static_cast<int>(values.size()) - 1);
  for (int i = last; i >= 0; --i)
    if (std::fabs(values[i] - x) < ValueListTolerance) return;
  ++last;
  if (last >= static_cast<int>(values.size())) values.resize(values.size() + 99);
  values[last] = x;
}

}  // namespace pelvanor

/*
 * Implements the array routines on std algorithms. Swaps and fills work in place, nested fills
 * recurse row by row, and copies are plain vector assignment. Insert and delete share two
 * templates that clamp the index, build a new vector and move it into dst only at the end, so they
 * still work when dst and src are the same variable. The two point conversions build their results
 * the same way.
 */
#include "numerics/array_ops.h"

#include <algorithm>
#include <utility>

namespace pelvanor {

void SwapDoubles(double& a, double& b) { std::swap(a, b); }
void SwapInts(int32_t& a, int32_t& b) { std::swap(a, b); }
void SwapComplex(complexM& a, complexM& b) { std::swap(a, b); }

void FillDoubles(arofdoubleM& values, double value) { std::fill(values.begin(), values.end(), value); }

void FillDoubles2D(ararofdoubleM& values, double value) {
  // Rows of different lengths are each filled to their own length; no row is resized.
  for (auto& row : values) FillDoubles(row, value);
}

void FillDoubles3D(arararofdoubleM& values, double value) {
  for (auto& plane : values) FillDoubles2D(plane, value);
}

void FillInts(arofintM& values, int32_t value) { std::fill(values.begin(), values.end(), value); }

void FillInts2D(ararofintM& values, int32_t value) {
  for (auto& row : values) FillInts(row, value);
}

void FillBools(arofboolM& values, bool value) { std::fill(values.begin(), values.end(), value); }

void FillComplex(arofcomplexM& values, complexM value) { std::fill(values.begin(), values.end(), value); }

// Value semantics make every copy deep; self-assignment is safe.
void CopyDoubles(const arofdoubleM& src, arofdoubleM& dst) { dst = src; }
void CopyInts(const arofintM& src, arofintM& dst) { dst = src; }
void CopyBools(const arofboolM& src, arofboolM& dst) { dst = src; }
void CopyComplex(const arofcomplexM& src, arofcomplexM& dst) { dst = src; }
void CopyDoubles2D(const ararofdoubleM& src, ararofdoubleM& dst) { dst = src; }
void CopyInts2D(const ararofintM& src, ararofintM& dst) { dst = src; }
void CopyBools2D(const ararofboolM& src, ararofboolM& dst) { dst = src; }
void CopyComplex2D(const ararofcomplexM& src, ararofcomplexM& dst) { dst = src; }
void CopyDoubles3D(const arararofdoubleM& src, arararofdoubleM& dst) { dst = src; }
void CopyComplex3D(const arararofcomplexM& src, arararofcomplexM& dst) { dst = src; }

namespace {

template <typename T>
void InsertWithKeep(const std::vector<T>& src, int index, T value, T keep, std::vector<T>& dst) {
  // The index is clamped to 0 .. size; with {1, 2, 3}, index -4 inserts at the front and index 9
  // appends.
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), src.size());
  std::vector<T> result;
  result.reserve(src.size() + 1);
  result.insert(result.end(), src.begin(), src.begin() + at);
  // The keep value repeats the element at index; past the end there is none and 0 is added.
  const bool keepOld = value == keep;
  result.push_back(keepOld ? (at < src.size() ? src[at] : T{}) : value);
  result.insert(result.end(), src.begin() + at, src.end());
  dst = std::move(result);
}

template <typename T>
void DeleteAt(const std::vector<T>& src, int index, std::vector<T>& dst) {
  if (src.empty()) {
    dst.clear();
    return;
  }
  // The index is clamped to the last one, and the empty case has already returned, so size - 1
  // cannot wrap; with {1, 2, 3}, index 9 gives {1, 2}.
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), src.size() - 1);
  std::vector<T> result;
  result.reserve(src.size() - 1);
  result.insert(result.end(), src.begin(), src.begin() + at);
  result.insert(result.end(), src.begin() + at + 1, src.end());
  dst = std::move(result);
}

}  // namespace

void InsertInt(const arofintM& src, int index, int32_t value, arofintM& dst) {
  InsertWithKeep<int32_t>(src, index, value, InsertKeepInt, dst);
}

void InsertDouble(const arofdoubleM& src, int index, double value, arofdoubleM& dst) {
  InsertWithKeep<double>(src, index, value, MissingValue, dst);
}

void DeleteInt(const arofintM& src, int index, arofintM& dst) { DeleteAt(src, index, dst); }

void DeleteComplex(const arofcomplexM& src, int index, arofcomplexM& dst) { DeleteAt(src, index, dst); }

void DoublesToComplex(const arofdoubleM& src, arofcomplexM& dst) {
  // Integer halving drops an odd last value: {1, 2, 3} gives the single point (1, 2).
  arofcomplexM result(src.size() / 2);
  for (size_t i = 0; i < result.size(); ++i) result[i] = {src[2 * i], src[2 * i + 1]};
  dst = std::move(result);
}

void ComplexToDoubles(const arofcomplexM& src, arofdoubleM& dst) {
  arofdoubleM result(2 * src.size());
  for (size_t i = 0; i < src.size(); ++i) {
    result[2 * i] = src[i].re;
    result[2 * i + 1] = src[i].im;
  }
  dst = std::move(result);
}

}  // namespace pelvanor

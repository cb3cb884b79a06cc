#pragma once
// Mechanical operations on the array family: swap, fill, copy, insert, delete and the
// conversion between double arrays and point arrays. Sources are read-only; results are
// resized by the routine. Every routine builds its result before replacing the output, so an
// output may even be the same variable as the source. Not thread-safe on shared arrays.

#include "numerics/arrays.h"

namespace pelvanor {

void SwapDoubles(double& a, double& b);
void SwapInts(int32_t& a, int32_t& b);
void SwapComplex(complexM& a, complexM& b);

// Set every element in place; sizes are not changed (an empty array stays empty).
void FillDoubles(arofdoubleM& values, double value);
void FillDoubles2D(ararofdoubleM& values, double value);
void FillDoubles3D(arararofdoubleM& values, double value);
void FillInts(arofintM& values, int32_t value);
void FillInts2D(ararofintM& values, int32_t value);
void FillBools(arofboolM& values, bool value);
void FillComplex(arofcomplexM& values, complexM value);

// Deep copies: dst gets storage of its own at every level; ragged rows keep their lengths.
void CopyDoubles(const arofdoubleM& src, arofdoubleM& dst);
void CopyInts(const arofintM& src, arofintM& dst);
void CopyBools(const arofboolM& src, arofboolM& dst);
void CopyComplex(const arofcomplexM& src, arofcomplexM& dst);
void CopyDoubles2D(const ararofdoubleM& src, ararofdoubleM& dst);
void CopyInts2D(const ararofintM& src, ararofintM& dst);
void CopyBools2D(const ararofboolM& src, ararofboolM& dst);
void CopyComplex2D(const ararofcomplexM& src, ararofcomplexM& dst);
void CopyDoubles3D(const arararofdoubleM& src, arararofdoubleM& dst);
void CopyComplex3D(const arararofcomplexM& src, arararofcomplexM& dst);

// The value InsertInt treats as "keep the element that was at index".
inline constexpr int32_t InsertKeepInt = 123456;

// dst := src with one more element at index. The index is clamped to the new last index (an
// index at or past the old length appends); a negative index counts as 0. The elements from
// index on move up one place and dst[index] := value, except for the keep value (123456),
// which leaves the old element at index (it is then present twice); appending the keep value
// adds a 0.
void InsertInt(const arofintM& src, int index, int32_t value, arofintM& dst);

// The same for doubles with MissingValue as the keep value.
void InsertDouble(const arofdoubleM& src, int index, double value, arofdoubleM& dst);

// dst := src without element index; an index past the end removes the last element, a
// negative one the first. An empty src gives an empty dst.
void DeleteInt(const arofintM& src, int index, arofintM& dst);
void DeleteComplex(const arofcomplexM& src, int index, arofcomplexM& dst);

// dst[i] = (src[2i], src[2i+1]); an odd last double is dropped.
void DoublesToComplex(const arofdoubleM& src, arofcomplexM& dst);
// dst = re and im of each point in turn (2n values).
void ComplexToDoubles(const arofcomplexM& src, arofdoubleM& dst);

}  // namespace pelvanor

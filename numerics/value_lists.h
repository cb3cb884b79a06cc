#pragma once
// Lists of coordinate values of the mesh generator: an arofdoubleM plus the index of its last
// used entry (entries past it are spare capacity). Values match within an absolute tolerance of
// 1e-5; MissingValue is never stored or found. Not thread-safe on a shared list.

#include "numerics/arrays.h"

namespace pelvanor {

inline constexpr double ValueListTolerance = 1e-5;

// Sorts every entry ascending in place (strictly increasing input is left alone, strictly
// decreasing input is reversed, anything else is heap-sorted).
void SortAscending(arofdoubleM& values);

// First index i with |values[i] - x| < 1e-5 over the whole array; -1 when x is MissingValue,
// the array is empty or nothing matches.
int FindValueIndex(const arofdoubleM& values, double x);

// Appends x after entry last unless x is MissingValue or an entry 0..last lies within 1e-5 of
// it. When the new last lies past the end the array grows to (old highest index + 100) entries,
// new entries 0. last = -1 means an empty list; a last beyond the array counts as its end.
void AppendUniqueValue(arofdoubleM& values, int& last, double x);

}  // namespace pelvanor

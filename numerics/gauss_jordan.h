#pragma once
// Gauss-Jordan elimination with full pivoting for small dense systems. Single-threaded.

#include "numerics/arrays.h"

namespace pelvanor {

// Solves a x = b for n x n a (n = rows of a). On success a holds the inverse of the matrix
// passed in, b the solution (transformed in place), and x the inverse times the b passed in (the
// solution once more); returns true. At the first zero pivot it stops and returns false: a and
// b are then partly reduced and x keeps its contents, resized to n (new elements 0).
// Returns false with nothing changed when a row is shorter than n or b holds fewer than n values.
bool SolveGaussJordan(ararofdoubleM& a, arofdoubleM& b, arofdoubleM& x);

}  // namespace pelvanor

#pragma once
// Singular value decomposition (Golub-Reinsch) and the least-squares solve built on it.
// Single-threaded, double precision. Matrices are ararofdoubleM indexed [row][column].
// Not thread-safe on shared arguments; distinct arguments may be used from several threads.

#include "numerics/arrays.h"

namespace pelvanor {

// A = U * diag(w) * V^T for an m x n matrix a (m = rows, n = length of row 0, m >= n).
// U (m x n) overwrites a, w gets the n singular values (unsorted, all >= 0), v the n x n
// matrix V (not its transpose). A w[k] that has not converged after 130 sweeps keeps the value
// reached. A caller with fewer equations than unknowns appends zero rows first.
// Returns false, with a, w and v unchanged, when a is empty, m < n or a row is shorter than n.
bool DecomposeSVD(ararofdoubleM& a, arofdoubleM& w, ararofdoubleM& v);

// x = V * diag(1/w) * U^T * b over u (m x n), w (n), v (n x n) and b (m values); a term whose
// w[j] is exactly 0 is left out. x gets n values. Returns false (x unchanged) on mismatched
// sizes.
bool SubstituteSVD(const ararofdoubleM& u, const arofdoubleM& w, const ararofdoubleM& v, arofdoubleM& x,
                   const arofdoubleM& b);

// Least-squares solution of a x = b for the leading n x n block of a (n = rows of a; a itself is
// not changed): singular values below ratio * (largest singular value) are set to 0, so a
// rank-deficient system gives the minimum-norm least-squares solution. Callers use the ratios
// 1e-8 and 1e-30. Returns false (x unchanged) when a row is shorter than n or b holds fewer than
// n values.
bool SolveSVD(const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x, double ratio);

}  // namespace pelvanor

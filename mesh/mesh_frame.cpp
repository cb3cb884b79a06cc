/*
 * Builds the oblique mesh frame: SinCosTenths gives the sine and cosine of tenth-degree angles,
 * and MakeMeshFrame keeps them together with the SVD pseudo-inverse of the frame matrix. FromFrame
 * then undoes ToFrame unless the frame is Collapsed.
 */
#include "mesh/mesh_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/survey_analysis.h"
#include "numerics/svd.h"

namespace pelvanor::mesh {

complexM SinCosTenths(int tenths) {
  const int a = ((tenths % 3600) + 3600) % 3600;
  // Quarter turns return exact values, so parallel directions give a determinant of exactly 0 in
  // Collapsed.
  switch (a) {
    case 0: return {0, 1};
    case 900: return {1, 0};
    case 1800: return {0, -1};
    case 2700: return {-1, 0};
    default: {
      const double r = a / 10.0 * std::numbers::pi / 180.0;
      return {std::sin(r), std::cos(r)};
    }
  }
}

ararofdoubleM PseudoInverse(const ararofdoubleM& a) {
  const std::size_t n = a.size();
  if (n == 0) return {};
  for (const auto& row : a)
    if (row.size() != n) return {};
  ararofdoubleM u = a, v;
  arofdoubleM w;
  if (!DecomposeSVD(u, w, v)) return {};
  double wmax = 0;
  for (double x : w) wmax = std::max(wmax, x);
  arofdoubleM winv(n, 0.0);
  for (std::size_t k = 0; k < n; ++k)
    if (w[k] >= 1e-12 * wmax && w[k] > 0) winv[k] = 1.0 / w[k];
  ararofdoubleM result(n, arofdoubleM(n, 0.0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      double s = 0;
      for (std::size_t k = 0; k < n; ++k) s += v[i][k] * winv[k] * u[j][k];
      result[i][j] = s;
    }
  return result;
}

void SortDoubles(arofdoubleM& values) { std::sort(values.begin(), values.end()); }

bool MeshFrame::Collapsed() const {
  // The sum is cos(a1 - a2), the determinant of the frame matrix. Example: basic directions 0 and
  // 0 give a1 = 900 and a2 = 0, so the determinant is 0.
  return inverse.size() != 2 || std::fabs(cos1 * cos2 + sin1 * sin2) < 1e-6;
}

MeshFrame MakeMeshFrame(int a1, int a2) {
  MeshFrame f;
  const complexM t1 = SinCosTenths(a1), t2 = SinCosTenths(a2);
  f.sin1 = t1.re;
  f.cos1 = t1.im;
  f.sin2 = t2.re;
  f.cos2 = t2.im;
  f.inverse = PseudoInverse({{f.cos1, f.sin1}, {-f.sin2, f.cos2}});
  return f;
}

MeshFrame BasicMeshFrame(int direction1, int direction2) {
  return MakeMeshFrame(WrapDirection(direction1 + 900), WrapDirection(direction2));
}

}  // namespace pelvanor::mesh

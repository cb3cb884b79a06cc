#include "mesh/mesh_autocorrect.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh_frame.h"
#include "numerics/interpolation.h"

namespace pelvanor::mesh {
namespace {

// Narrower of the widths of the two intervals beside node (i, j) of M along the first index
// (alongFirst) or the second, measured in x (inX) or in y; the single one at the line's ends.
double NarrowerWidth(const ararofcomplexM& M, int i, int j, bool alongFirst, bool inX) {
  const int last = alongFirst ? static_cast<int>(M.size()) - 1 : static_cast<int>(M[0].size()) - 1;
  const int k = alongFirst ? i : j;
  auto coordinate = [&](int index) {
    const complexM p = alongFirst ? M[index][j] : M[i][index];
    return inX ? p.re : p.im;
  };
  const double before = k > 0 ? std::fabs(coordinate(k) - coordinate(k - 1)) : 1e300;
  const double after = k < last ? std::fabs(coordinate(k + 1) - coordinate(k)) : 1e300;
  return std::min(before, after);
}

}  // namespace

void AutocorrectMesh(MeshState& state, ararofcomplexM& nodes, AutocorrectMode mode) {
  const int nI = static_cast<int>(nodes.size());
  const int nJ = nI > 0 ? static_cast<int>(nodes[0].size()) : 0;
  if (nI < 2 || nJ < 2 ||
      std::any_of(nodes.begin(), nodes.end(), [&](const arofcomplexM& r) { return static_cast<int>(r.size()) != nJ; }))
    return;
  const int I = nI - 1, J = nJ - 1;
  const MeshFrame frame = BasicMeshFrame(state.BasicDirection1, state.BasicDirection2);
  ararofcomplexM M = nodes;
  arofcomplexM stationUV(state.MeshStations.size());
  for (std::size_t k = 0; k < state.MeshStations.size(); ++k) {
    MeshStation& s = state.MeshStations[k];
    stationUV[k] = frame.ToFrame({s.wx, s.wy});
    if (mode == AutocorrectMode::Survey) {
      s.x = stationUV[k].re;
      s.y = stationUV[k].im;
    }
  }
  if (mode == AutocorrectMode::Survey)
    for (auto& row : M)
      for (auto& p : row) p = frame.ToFrame(p);

  bool Yj = std::fabs(M[0][J].re - M[0][0].re) < std::fabs(M[0][J].im - M[0][0].im);

  // Snapping, measured on the unmoved copy M.
  std::vector<std::vector<char>> flagged(nI, std::vector<char>(nJ, 0));
  for (int i = 0; i < nI; ++i)
    for (int j = 0; j < nJ; ++j) {
      const double sx = NarrowerWidth(M, i, j, Yj, true);
      const double sy = NarrowerWidth(M, i, j, !Yj, false);
      double best = 1e30;
      int bestStation = -1;
      for (std::size_t k = 0; k < stationUV.size(); ++k) {
        const double dx = (stationUV[k].re - M[i][j].re) / sx, dy = (stationUV[k].im - M[i][j].im) / sy;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) best = d, bestStation = static_cast<int>(k);
      }
      if (bestStation < 0 || !(best < 0.2)) continue;
      const MeshStation& s = state.MeshStations[bestStation];
      nodes[i][j] = mode == AutocorrectMode::Survey ? complexM{s.wx, s.wy} : stationUV[bestStation];
      flagged[i][j] = 1;
    }

  if (mode == AutocorrectMode::Survey) {
    auto ratio = [&](complexM to) {
      const double dx = to.re - nodes[0][0].re;
      return std::fabs(dx) / std::hypot(dx, to.im - nodes[0][0].im);
    };
    Yj = ratio(nodes[0][J]) < ratio(nodes[I][0]);
  }

  // Straightening between flagged nodes (or towards the line's end), read from nodes, written to C.
  ararofcomplexM C = nodes;
  const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int i = 0; i < nI; ++i)
    for (int j = 0; j < nJ; ++j) {
      if (!flagged[i][j]) continue;
      for (const auto& step : steps) {
        const int di = step[0], dj = step[1];
        int fi = i, fj = j;
        for (int a = i + di, b = j + dj; a >= 0 && a < nI && b >= 0 && b < nJ; a += di, b += dj) {
          fi = a, fj = b;
          if (flagged[a][b]) break;
        }
        const int distance = std::abs(fi - i) + std::abs(fj - j);
        if (distance <= 1) continue;
        const complexM p1 = nodes[i][j], p2 = nodes[fi][fj];
        // Along the first index: y from x when Yj, else x from y; along the second the reverse.
        const bool yFromX = di != 0 ? Yj : !Yj;
        for (int m = 1; m < distance; ++m) {
          const int a = i + m * di, b = j + m * dj;
          const complexM p = nodes[a][b];
          if (yFromX)
            C[a][b].im = InterpolateLinear(p.re, p1.re, p2.re, p1.im, p2.im);
          else
            C[a][b].re = InterpolateLinear(p.im, p1.im, p2.im, p1.re, p2.re);
        }
      }
    }
  nodes = std::move(C);
}

}  // namespace pelvanor::mesh

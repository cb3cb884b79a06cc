#pragma once
// Small inversion set-ups shared by the tests of the group, scaling, product, link and
// regularisation routines: a model grid with its padded mesh, group numberings and a random
// sensitivity matrix. Fixed seeds, so every run sees the same numbers.

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "engine/engine_state.h"
#include "engine/worker_pool.h"

namespace engine::testing_support {

// The model's group numbers for an nx x ny x nz grid, filled by ids(ix, iy, iz).
template <class Ids>
Array3<std::int32_t> GroupGrid(int nx, int ny, int nz, Ids ids) {
  Array3<std::int32_t> g(nx, std::vector<std::vector<std::int32_t>>(ny, std::vector<std::int32_t>(nz)));
  for (int ix = 0; ix < nx; ++ix)
    for (int iy = 0; iy < ny; ++iy)
      for (int iz = 0; iz < nz; ++iz) g[ix][iy][iz] = ids(ix, iy, iz);
  return g;
}

// One group per cell, numbered in ix, iy, iz loop order.
inline Array3<std::int32_t> CellPerGroup(int nx, int ny, int nz) {
  return GroupGrid(nx, ny, nz, [=](int ix, int iy, int iz) { return (ix * ny + iy) * nz + iz; });
}

// The same grouping with the group numbers shuffled (fixed seed).
inline Array3<std::int32_t> ShuffledNumbers(const Array3<std::int32_t>& ids, unsigned seed) {
  int count = 0;
  for (const auto& p : ids)
    for (const auto& c : p)
      for (int g : c) count = std::max(count, g + 1);
  std::vector<std::int32_t> permutation(static_cast<std::size_t>(count));
  std::iota(permutation.begin(), permutation.end(), 0);
  std::shuffle(permutation.begin(), permutation.end(), std::mt19937(seed));
  auto out = ids;
  for (auto& p : out)
    for (auto& c : p)
      for (auto& g : c)
        if (g >= 0) g = permutation[static_cast<std::size_t>(g)];
  return out;
}

// A state with the given group numbers, a model of the same shape (value v everywhere), and a
// padded mesh of (nx + 3) x (ny + 3) x (nz + 2) nodes with 10 m cells, z growing downwards.
inline EngineState GridState(const Array3<std::int32_t>& ids, double v = 0.0) {
  EngineState s;
  s.CellGroupIds = ids;
  const int nx = static_cast<int>(ids.size()), ny = static_cast<int>(ids[0].size()),
            nz = static_cast<int>(ids[0][0].size());
  for (auto& model : s.ModelValues)
    model.assign(nx, std::vector<std::vector<double>>(ny, std::vector<double>(nz, v)));
  s.MeshNodes.assign(nx + 3, std::vector<std::vector<float3d>>(ny + 3, std::vector<float3d>(nz + 2)));
  for (int i = 0; i < nx + 3; ++i)
    for (int j = 0; j < ny + 3; ++j)
      for (int k = 0; k < nz + 2; ++k) s.MeshNodes[i][j][k] = {10.0 * i, 10.0 * j, 10.0 * k, 0.0, 0};
  s.TaskSettings.assign(25, 0.0);
  s.SmoothRatio = 1.0;
  s.TermEpsilon = 0.1;
  return s;
}

// A pool of three workers shared by the tests of one program.
inline WorkerPool& TestPool() {
  static WorkerPool pool(3);
  return pool;
}

// The number of mesh cells (sensitivity rows) of a state made by GridState.
inline std::size_t MeshRowCount(const EngineState& s) {
  return (s.MeshNodes.size() - 1) * (s.MeshNodes[0].size() - 1) * (s.MeshNodes[0][0].size() - 1);
}

// Fills the active field's matrix with uniform random values in [-1, 1) and gives it `points`
// points with observed values in [-1, 1) and weight 1.
inline void RandomMatrixAndPoints(EngineState& s, int points, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  kernel& rows = s.SensitivityMatrix[s.ActiveField];
  rows.assign(MeshRowCount(s), iparoffloatM(static_cast<std::size_t>(points)));
  for (auto& row : rows)
    for (auto& v : row) v = u(rng);
  auto& pts = s.FieldPoints[s.ActiveField];
  pts.assign(static_cast<std::size_t>(points), datapoint{});
  for (auto& p : pts) {
    p.value = u(rng);
    p.weight = 1.0;
  }
}

// A vector of n uniform random values in [lo, hi).
template <class Vector = arofsinglem>
Vector RandomVector(std::size_t n, unsigned seed, double lo = -1.0, double hi = 1.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  Vector v(n);
  for (auto& x : v) x = static_cast<typename Vector::value_type>(u(rng));
  return v;
}

// The dense group-space matrix M(i, g) = w(i) c(g) sum over the rows r of group g of G(r, i) of
// field 0, in double precision, built from the cell numbering alone (independent of GroupRows)
// of a state made by GridState.
inline std::vector<std::vector<double>> DenseGroupMatrix(const EngineState& s) {
  const auto& ids = s.CellGroupIds;
  const int hx = static_cast<int>(s.MeshNodes.size()) - 1, hy = static_cast<int>(s.MeshNodes[0].size()) - 1,
            hz = static_cast<int>(s.MeshNodes[0][0].size()) - 1;
  const int nx = static_cast<int>(ids.size()), ny = static_cast<int>(ids[0].size()), nz = static_cast<int>(ids[0][0].size());
  const std::size_t points = s.Inversion.PointWeight[0].size();
  std::vector<std::vector<double>> m(points, std::vector<double>(static_cast<std::size_t>(s.Inversion.GroupCount), 0.0));
  for (int i = 0; i < hx; ++i)
    for (int j = 0; j < hy; ++j)
      for (int k = 0; k < hz; ++k) {
        const bool padding = i == 0 || j == 0 || i == hx - 1 || j == hy - 1 || k == hz - 1;
        if (padding && !s.InfiniteBorders) continue;
        const int g = ids[std::clamp(i - 1, 0, nx - 1)][std::clamp(j - 1, 0, ny - 1)][std::clamp(k, 0, nz - 1)];
        if (g < 0) continue;
        const auto& row = s.SensitivityMatrix[0][static_cast<std::size_t>((i * hy + j) * hz + k)];
        for (std::size_t p = 0; p < points; ++p) m[p][g] += row[p];
      }
  for (std::size_t p = 0; p < points; ++p)
    for (std::size_t g = 0; g < m[p].size(); ++g)
      m[p][g] *= static_cast<double>(s.Inversion.PointWeight[0][p]) * s.Inversion.GroupChainFactor[0][g];
  return m;
}

}  // namespace engine::testing_support

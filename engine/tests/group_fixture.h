#pragma once
// Test helpers for the terms over cell groups: a state whose groups come from a cell function,
// random group vectors, and the closed-form derivative of a normalised cross product.

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/cell_groups.h"
#include "engine/engine_state.h"

namespace engine::testing_support {

// A state with an nx x ny x nz model whose cell groups come from groupOf (-1: none), with its
// group members built.
inline EngineState StateWithGroups(int nx, int ny, int nz, const std::function<int(int, int, int)>& groupOf) {
  EngineState state;
  state.CellGroupIds.assign(nx, std::vector<std::vector<std::int32_t>>(ny, std::vector<std::int32_t>(nz)));
  for (int ix = 0; ix < nx; ++ix)
    for (int iy = 0; iy < ny; ++iy)
      for (int iz = 0; iz < nz; ++iz) state.CellGroupIds[ix][iy][iz] = groupOf(ix, iy, iz);
  BuildGroupMembers(state);
  return state;
}

// One group per cell, numbered in ix, iy, iz loop order.
inline std::function<int(int, int, int)> CellPerGroup(int ny, int nz) {
  return [=](int ix, int iy, int iz) { return (ix * ny + iy) * nz + iz; };
}

// n values uniform in -scale..scale from the given seed.
inline arofsinglem RandomVector(std::size_t n, std::uint32_t seed, double scale = 1.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  arofsinglem v(n);
  for (float& x : v) x = static_cast<float>(scale * u(rng));
  return v;
}

// d/d own[k] of C / sqrt(So St), with C = sum (own - cOwn)(other - cOther), So and St the sums of
// squares about the centres, which are held fixed; cross (when given) receives C.
template <class Values>
double NormalisedCrossDerivative(const Values& own, const Values& other, double cOwn, double cOther, std::size_t k,
                                 double* cross = nullptr) {
  double so = 0, st = 0, cr = 0;
  for (std::size_t i = 0; i < own.size(); ++i) {
    so += (own[i] - cOwn) * (own[i] - cOwn);
    st += (other[i] - cOther) * (other[i] - cOther);
    cr += (own[i] - cOwn) * (other[i] - cOther);
  }
  if (cross) *cross = cr;
  const double q = std::sqrt(so * st);
  return (other[k] - cOther) / q - cr * (own[k] - cOwn) / (so * q);
}

}  // namespace engine::testing_support

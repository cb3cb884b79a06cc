#include "engine/layered_term.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/cell_groups.h"
#include "engine/tests/group_fixture.h"

namespace engine {
namespace {

using testing_support::CellPerGroup;
using testing_support::NormalisedCrossDerivative;
using testing_support::RandomVector;
using testing_support::StateWithGroups;

// A state with an nx x ny x nz model whose cell groups come from groupOf (-1: none), the layered
// term on, window W and skip z0; group weights 1.
EngineState LayeredState(int nx, int ny, int nz, int W, int z0, const std::function<int(int, int, int)>& groupOf) {
  EngineState state = StateWithGroups(nx, ny, nz, groupOf);
  state.LayeredTermOn = true;
  state.LayeredTermWindowSize = W;
  state.LayeredTermSkipLayers = z0;
  state.Inversion.GroupWeight[0].assign(state.Inversion.GroupCount, 1.0f);
  return state;
}

arofsinglem Residual(const EngineState& state, const arofsinglem& x) {
  arofsinglem r;
  LayeredResidual(state, r, x);
  return r;
}

TEST(LayeredTermTest, PairCountFollowsTheWindowOffsets) {
  struct Case {
    int nx, ny, W;
    std::size_t pairs;
  } cases[] = {
      // W = 1: offsets (-1, 0), (0, -1), (0, 0): 3 x 1 + 2 x 2 + 2 x 1.
      {3, 2, 1, 9},
      // W = 2: eight offsets on a 4 x 4 model: sum of (4 - 1 - a)(4 - 1 - b) over them.
      {4, 4, 2, 4 * 3 + 4 * 2 + 3 * 4 + 3 * 3 + 3 * 2 + 2 * 4 + 2 * 3 + 2 * 2},
      {1, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.W);
    const EngineState state = LayeredState(c.nx, c.ny, 3, c.W, 0, CellPerGroup(c.ny, 3));
    EXPECT_EQ(LayeredPairCount(state), c.pairs);
    EXPECT_EQ(Residual(state, arofsinglem(state.Inversion.GroupCount, 1.0f)).size(), c.pairs);
  }
}

// Two columns side by side in x (one pair for W = 1): column A = (0, 0), B = (1, 0).
TEST(LayeredTermTest, ResidualOfOnePairOfColumns) {
  struct Case {
    const char* name;
    std::vector<float> a, b;
    int skip;
    double expected;
  } cases[] = {
      {"identical profiles", {1, 2, 4}, {1, 2, 4}, 0, 0.0},
      // c = mean of A = 2 when B mirrors A about it: correlation -1.
      {"mirrored about the centre", {1, 2, 3}, {3, 2, 1}, 0, 2.0},
      // A constant column lying on the centre c (its mean is the global mean): S1 = 0.
      {"constant column at the centre", {2, 2, 2}, {1, 2, 3}, 0, 0.0},
      {"constant columns", {5, 5, 5}, {5, 5, 5}, 0, 0.0},
      {"all layers skipped", {1, 2, 4}, {4, 1, 2}, 3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EngineState state = LayeredState(2, 1, 3, 1, c.skip, CellPerGroup(1, 3));
    arofsinglem x(6);
    for (int k = 0; k < 3; ++k) x[k] = c.a[k], x[3 + k] = c.b[k];
    const arofsinglem r = Residual(state, x);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0], c.expected, 1e-6);
  }
}

TEST(LayeredTermTest, CellsOutsideAnyGroupTakePartInNothing) {
  // Column B's middle cell is in no group: its layer leaves the pair's sums, the cell the means.
  const EngineState state = LayeredState(2, 1, 3, 1, 0, [](int ix, int, int iz) {
    if (ix == 1 && iz == 1) return -1;
    return ix * 3 + iz - (ix == 1 && iz == 2 ? 1 : 0);  // groups 0, 1, 2 | 3, -, 4
  });
  ASSERT_EQ(state.Inversion.GroupCount, 5);
  const arofsinglem x = {1, 2, 4, 2, 5};
  const arofsinglem r = Residual(state, x);
  ASSERT_EQ(r.size(), 1u);
  // numpy: c = (mean(1, 2, 4) + mean(1, 2, 4, 2, 5)) / 2 over layers 0 and 2 only.
  EXPECT_NEAR(r[0], 0.1752376583094487, 1e-6);
  EngineState withJacobian = state;
  BuildLayeredJacobian(withJacobian, x);
  // Group 1 (column A, layer 1) is paired with nothing in its layer.
  EXPECT_TRUE(withJacobian.Inversion.LayeredJacobian[1].empty());
  EXPECT_FALSE(withJacobian.Inversion.LayeredJacobian[4].empty());
}

// d(entry)/d(value of layer k of column A or B), c fixed, in closed form; summed per group.
struct PairAnalytic {
  std::vector<double> A, B;
  double c;
  double DerivA(std::size_t k) const { return Deriv(A, B, k); }
  double DerivB(std::size_t k) const { return Deriv(B, A, k); }
  double Deriv(const std::vector<double>& own, const std::vector<double>& other, std::size_t k) const {
    return -NormalisedCrossDerivative(own, other, c, c, k);
  }
};

TEST(LayeredTermTest, JacobianMatchesTheClosedFormDerivativeWithTheCentreFixed) {
  const int nx = 3, ny = 3, nz = 5, z0 = 1;
  struct Grouping {
    const char* name;
    std::function<int(int, int, int)> groupOf;
  } groupings[] = {
      {"one group per cell", CellPerGroup(ny, nz)},
      // Layers 1-2 and 3-4 of every column share a group: a group has two cells in a column.
      {"two-layer blocks", [](int ix, int iy, int iz) { return iz == 0 ? -1 : (ix * ny + iy) * 2 + (iz - 1) / 2; }},
  };
  for (const Grouping& grouping : groupings) {
    SCOPED_TRACE(grouping.name);
    EngineState state = LayeredState(nx, ny, nz, 2, z0, grouping.groupOf);
    const int G = state.Inversion.GroupCount;
    const arofsinglem x = RandomVector(G, 5);
    BuildLayeredJacobian(state, x);
    const std::size_t pairs = LayeredPairCount(state);
    std::vector<std::vector<double>> J(pairs, std::vector<double>(G, 0.0));
    for (int g = 0; g < G; ++g)
      for (const JacobianEntry& e : state.Inversion.LayeredJacobian[g]) J.at(e.key)[g] += e.value;

    // Independent walk over the pairs: the global mean, the centre and the analytic derivatives.
    auto value = [&](int i, int j, int k) { return static_cast<double>(x[grouping.groupOf(i, j, k)]); };
    double M = 0;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = z0; k < nz; ++k) M += value(i, j, k);
    M /= nx * ny * (nz - z0);
    std::vector<std::vector<double>> expected(pairs, std::vector<double>(G, 0.0));
    std::size_t p = 0;
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b) {
        if (a == -1 && b == -1) continue;
        for (int i = 0; i <= nx - 2 - a; ++i)
          for (int j = 0; j <= ny - 2 - b; ++j, ++p) {
            PairAnalytic pair;
            for (int k = z0; k < nz; ++k) {
              pair.A.push_back(value(i, j, k));
              pair.B.push_back(value(i + a + 1, j + b + 1, k));
            }
            double mc = 0;
            for (double v : pair.A) mc += v;
            pair.c = 0.5 * (mc / pair.A.size() + M);
            for (int k = z0; k < nz; ++k) {
              expected[p][grouping.groupOf(i, j, k)] += pair.DerivA(k - z0);
              expected[p][grouping.groupOf(i + a + 1, j + b + 1, k)] += pair.DerivB(k - z0);
            }
          }
      }
    ASSERT_EQ(p, pairs);
    for (std::size_t q = 0; q < pairs; ++q)
      for (int g = 0; g < G; ++g)
        EXPECT_NEAR(J[q][g], expected[q][g], 2e-3 * (1 + std::fabs(expected[q][g]))) << "pair " << q << " group " << g;
  }
}

TEST(LayeredTermTest, GradientAndOperatorAreTheWeightedJacobianProducts) {
  EngineState state = LayeredState(3, 2, 4, 1, 0, CellPerGroup(2, 4));
  const int G = state.Inversion.GroupCount;
  state.LimitBased = true;
  state.Inversion.GroupWeight[0] = RandomVector(G, 7);
  state.Inversion.LimitStepFactor[0] = RandomVector(G, 8);
  const arofsinglem x = RandomVector(G, 9);
  arofsinglem r;
  LayeredResidual(state, r, x);
  BuildLayeredJacobian(state, x);
  const std::size_t pairs = r.size();
  std::vector<std::vector<double>> J(pairs, std::vector<double>(G, 0.0));
  for (int g = 0; g < G; ++g)
    for (const JacobianEntry& e : state.Inversion.LayeredJacobian[g]) J[e.key][g] += e.value;

  arofsinglem gradient;
  LayeredGradient(state, r, gradient);
  const arofsinglem u = RandomVector(G, 10);
  arofsinglem v = RandomVector(G, 11);
  const arofsinglem v0 = v;
  ApplyLayeredTerm(state, u, 0.7, v);
  const auto& w = state.Inversion.GroupWeight[0];
  const auto& c = state.Inversion.LimitStepFactor[0];
  std::vector<double> JDu(pairs, 0.0);
  for (std::size_t q = 0; q < pairs; ++q)
    for (int g = 0; g < G; ++g) JDu[q] += J[q][g] * w[g] * c[g] * u[g];
  for (int g = 0; g < G; ++g) {
    double jr = 0, jjd = 0;
    for (std::size_t q = 0; q < pairs; ++q) {
      jr += J[q][g] * r[q];
      jjd += J[q][g] * JDu[q];
    }
    EXPECT_NEAR(gradient[g], w[g] * jr, 1e-5 * (1 + std::fabs(jr))) << g;
    EXPECT_NEAR(v[g] - v0[g], 0.7 * w[g] * c[g] * jjd, 1e-5 * (1 + std::fabs(jjd))) << g;
  }

  // Switched off: no gradient, no operator, no penalty.
  state.LayeredTermOn = false;
  LayeredGradient(state, r, gradient);
  for (const float g : gradient) EXPECT_EQ(g, 0.0f);
  arofsinglem unchanged = v0;
  ApplyLayeredTerm(state, u, 0.7, unchanged);
  EXPECT_EQ(unchanged, v0);
  EXPECT_EQ(LayeredPenalty(state, x), 0.0);
}

TEST(LayeredTermTest, PenaltyIsWeightedMeanSquaredResidual) {
  EngineState state = LayeredState(3, 3, 4, 2, 1, CellPerGroup(3, 4));
  state.LayeredTermWeight = 0.4;
  const arofsinglem x = RandomVector(state.Inversion.GroupCount, 13);
  const arofsinglem r = Residual(state, x);
  double sum = 0;
  for (const float v : r) sum += double(v) * v;
  EXPECT_NEAR(LayeredPenalty(state, x), 0.4 * sum / r.size(), 1e-9);
  EXPECT_THROW(LayeredPenalty(state, arofsinglem(2)), std::invalid_argument);
}

}  // namespace
}  // namespace engine

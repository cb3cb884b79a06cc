#include "engine/joint_coupling.h"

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

using CellValue = std::function<double(int ix, int iy, int iz)>;

// A state with an nx x ny x nz model; groupOf gives each cell's group (-1: none).
EngineState GroupedState(int nx, int ny, int nz, const std::function<int(int, int, int)>& groupOf) {
  EngineState state = StateWithGroups(nx, ny, nz, groupOf);
  BuildForwardNeighbours(state);
  return state;
}

// One group per cell, numbered in ix, iy, iz loop order.
EngineState CellPerGroupState(int nx, int ny, int nz) { return GroupedState(nx, ny, nz, CellPerGroup(ny, nz)); }

// The group vector of a cell function (groups take their first member's value).
arofsinglem VectorOf(const EngineState& state, const CellValue& value) {
  arofsinglem v(state.Inversion.GroupCount);
  for (int g = 0; g < state.Inversion.GroupCount; ++g) {
    const CellIndex c = state.Inversion.GroupMembers[g].front();
    v[g] = static_cast<float>(value(c.ix, c.iy, c.iz));
  }
  return v;
}

arofsinglem Residual(const EngineState& state, const arofsinglem& a, const arofsinglem& b) {
  arofsinglem r;
  ComputeCouplingResidual(state, r, a, b);
  return r;
}

// The Jacobian lists as a dense matrix [residual key][joint unknown].
std::vector<std::vector<double>> DenseJacobian(const EngineState& state, std::size_t keys) {
  const auto& J = state.Inversion.CouplingJacobian;
  std::vector<std::vector<double>> dense(keys, std::vector<double>(J.size(), 0.0));
  for (std::size_t u = 0; u < J.size(); ++u)
    for (const JacobianEntry& e : J[u]) dense.at(e.key)[u] += e.value;
  return dense;
}

TEST(JointCouplingTest, ForwardNeighboursListDistinctGroupsAtPlusYXZ) {
  // Two groups side by side in x, each a 1 x 2 x 2 block; group 1 also holds the cell above it.
  EngineState state = GroupedState(2, 2, 2, [](int ix, int, int) { return ix; });
  const auto& n = state.Inversion.ForwardNeighbours;
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0][kNeighbourX], std::vector<std::int32_t>{1});  // listed once for four members
  EXPECT_TRUE(n[0][kNeighbourY].empty());                     // own group is never listed
  EXPECT_TRUE(n[0][kNeighbourZ].empty());
  EXPECT_TRUE(n[1][kNeighbourX].empty());  // the model ends at +x
}

TEST(JointCouplingTest, AnyNegativeGroupIsLeftOutOfTheNeighbourLists) {
  // A 2 x 2 x 2 model whose +x half and bottom layer are not inverted, marked by one negative
  // number per case: every negative number must give the lists that -1 gives.
  for (const int none : {-1, -2, -1000}) {
    SCOPED_TRACE(none);
    EngineState state = GroupedState(2, 2, 2, [none](int ix, int iy, int iz) { return ix == 1 || iz == 1 ? none : iy; });
    const auto& n = state.Inversion.ForwardNeighbours;
    ASSERT_EQ(n.size(), 2u);
    EXPECT_TRUE(n[0][kNeighbourX].empty());
    EXPECT_EQ(n[0][kNeighbourY], std::vector<std::int32_t>{1});
    EXPECT_TRUE(n[0][kNeighbourZ].empty());
    EXPECT_TRUE(n[1][kNeighbourX].empty() && n[1][kNeighbourY].empty() && n[1][kNeighbourZ].empty());
  }
}

TEST(JointCouplingTest, CrossGradientOfLinearModelsIsTheCrossProductOfTheirGradients) {
  EngineState state = CellPerGroupState(4, 4, 4);
  const double ga[3] = {0.5, -1.0, 2.0}, gb[3] = {1.5, 0.25, -0.75};  // x, y, z slopes
  const arofsinglem a = VectorOf(state, [&](int x, int y, int z) { return ga[0] * x + ga[1] * y + ga[2] * z; });
  const arofsinglem b = VectorOf(state, [&](int x, int y, int z) { return gb[0] * x + gb[1] * y + gb[2] * z + 3; });
  const arofsinglem r = Residual(state, a, b);
  const int G = state.Inversion.GroupCount;
  ASSERT_EQ(r.size(), 3u * G);
  for (int g = 0; g < G; ++g) {
    const CellIndex c = state.Inversion.GroupMembers[g].front();
    if (c.ix == 3 || c.iy == 3 || c.iz == 3) continue;  // forward differences need all neighbours
    SCOPED_TRACE(g);
    EXPECT_NEAR(r[g], ga[1] * gb[2] - ga[2] * gb[1], 1e-5);
    EXPECT_NEAR(r[G + g], ga[2] * gb[0] - ga[0] * gb[2], 1e-5);
    EXPECT_NEAR(r[2 * G + g], ga[0] * gb[1] - ga[1] * gb[0], 1e-5);
  }
  // At the +x side the x difference is missing: only the x component (y and z differences) stays.
  const int corner = (3 * 4 + 0) * 4 + 0;  // cell (3, 0, 0)
  EXPECT_NEAR(r[corner], ga[1] * gb[2] - ga[2] * gb[1], 1e-5);
  EXPECT_NEAR(r[G + corner], 0.0, 1e-6);
  EXPECT_NEAR(r[2 * G + corner], 0.0, 1e-6);
}

TEST(JointCouplingTest, ModelsVaryingAlongTheSameDirectionHaveNoCoupling) {
  EngineState state = CellPerGroupState(4, 3, 5);
  const arofsinglem a = RandomVector(state.Inversion.GroupCount, 7);
  struct Case {
    const char* name;
    std::function<float(float)> b;
  } cases[] = {{"b = 3a", [](float x) { return 3.0f * x; }},
               {"b = -2a + 5", [](float x) { return -2.0f * x + 5.0f; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arofsinglem b(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) b[i] = c.b(a[i]);
    for (const bool correlation : {false, true}) {
      state.CCCriterion = correlation;
      for (const float v : Residual(state, a, b)) EXPECT_NEAR(v, 0.0, 2e-5);
    }
  }
  // Two linear ramps along the same direction, x + 2y, constant in z.
  const arofsinglem ramp = VectorOf(state, [](int x, int y, int) { return x + 2.0 * y; });
  state.CCCriterion = false;
  const arofsinglem r = Residual(state, ramp, VectorOf(state, [](int x, int y, int) { return 4.0 * (x + 2.0 * y) - 1; }));
  for (const float v : r) EXPECT_NEAR(v, 0.0, 1e-5);
}

TEST(JointCouplingTest, SkippingAllLayersLeavesNoResidualAndNoJacobian) {
  for (const bool correlation : {false, true}) {
    SCOPED_TRACE(correlation);
    EngineState state = CellPerGroupState(3, 3, 3);
    state.CCCriterion = correlation;
    state.CrossGradientSkipLayers = 3;
    const arofsinglem a = RandomVector(state.Inversion.GroupCount, 1), b = RandomVector(state.Inversion.GroupCount, 2);
    const arofsinglem r = Residual(state, a, b);
    EXPECT_EQ(r.size(), correlation ? 1u : 3u * state.Inversion.GroupCount);
    for (const float v : r) EXPECT_EQ(v, 0.0f);
    BuildCouplingJacobian(state, a, b);
    ASSERT_EQ(state.Inversion.CouplingJacobian.size(), 2u * state.Inversion.GroupCount);
    for (const JacobianList& list : state.Inversion.CouplingJacobian) EXPECT_TRUE(list.empty());
  }
}

// The residual is bilinear in (a, b), so central differences are exact up to rounding wherever
// the residual's group has neighbours in all three directions (the analytic table holds the mean
// of an empty list at the group's value, which differences do not see).
TEST(JointCouplingTest, CrossGradientJacobianMatchesCentralDifferences) {
  struct Grouping {
    const char* name;
    EngineState state;
  } groupings[] = {
      {"one group per cell", CellPerGroupState(4, 4, 4)},
      {"blocks of two layers with an ungrouped corner",
       GroupedState(4, 4, 4, [](int ix, int iy, int iz) { return ix == 0 && iy == 0 ? -1 : (ix * 4 + iy) * 2 + iz / 2; })},
  };
  for (Grouping& grouping : groupings) {
    SCOPED_TRACE(grouping.name);
    EngineState& state = grouping.state;
    state.CrossGradientSkipLayers = 1;
    const int G = state.Inversion.GroupCount;
    arofsinglem a = RandomVector(G, 11), b = RandomVector(G, 12);
    BuildCouplingJacobian(state, a, b);
    const auto J = DenseJacobian(state, 3 * G);
    const double h = 0.01;
    int checked = 0;
    for (int u = 0; u < 2 * G; ++u) {
      arofsinglem& v = u < G ? a : b;
      const int k = u % G;
      const float saved = v[k];
      v[k] = static_cast<float>(saved + h);
      const arofsinglem plus = Residual(state, a, b);
      v[k] = static_cast<float>(saved - h);
      const arofsinglem minus = Residual(state, a, b);
      v[k] = saved;
      for (int key = 0; key < 3 * G; ++key) {
        const auto& lists = state.Inversion.ForwardNeighbours[key % G];
        if (lists[0].empty() || lists[1].empty() || lists[2].empty()) continue;
        EXPECT_NEAR(J[key][u], (plus[key] - minus[key]) / (2 * h), 2e-4) << "key " << key << " unknown " << u;
        ++checked;
      }
    }
    EXPECT_GT(checked, 0);
  }
}

// dphi / da_k of phi = 1 - |C| / sqrt(Saa Sbb), in closed form.
double CorrelationDerivative(const arofsinglem& a, const arofsinglem& b, std::size_t k) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= a.size(), mb /= b.size();
  double c = 0;
  const double derivative = NormalisedCrossDerivative(a, b, ma, mb, k, &c);
  return -(c < 0 ? -1.0 : 1.0) * derivative;
}

TEST(JointCouplingTest, CorrelationResidualAndJacobianAgainstClosedForms) {
  EngineState state = CellPerGroupState(3, 3, 3);
  state.CCCriterion = true;
  const int G = state.Inversion.GroupCount;
  arofsinglem a = RandomVector(G, 21, 0.2), b = RandomVector(G, 22, 0.1);
  for (int i = 0; i < G; ++i) b[i] += 0.05f * a[i];  // some correlation

  // 1 - |r| with r from an independent two-pass formula.
  const arofsinglem r = Residual(state, a, b);
  ASSERT_EQ(r.size(), 1u);
  double ma = 0, mb = 0;
  for (int i = 0; i < G; ++i) ma += a[i], mb += b[i];
  ma /= G, mb /= G;
  double saa = 0, sbb = 0, c = 0;
  for (int i = 0; i < G; ++i) {
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
    c += (a[i] - ma) * (b[i] - mb);
  }
  EXPECT_NEAR(r[0], 1.0 - std::fabs(c) / std::sqrt(saa * sbb), 1e-6);

  // The perturbation keeps the other deviations, which scales the exact derivative by 1 - 1/n.
  BuildCouplingJacobian(state, a, b);
  const double shrink = 1.0 - 1.0 / G;
  for (int k = 0; k < G; ++k) {
    const JacobianList& la = state.Inversion.CouplingJacobian[k];
    const JacobianList& lb = state.Inversion.CouplingJacobian[G + k];
    ASSERT_EQ(la.size(), 1u);
    ASSERT_EQ(lb.size(), 1u);
    EXPECT_EQ(la[0].key, 0);
    EXPECT_EQ(lb[0].key, 0);
    const double da = shrink * CorrelationDerivative(a, b, k), db = shrink * CorrelationDerivative(b, a, k);
    EXPECT_NEAR(la[0].value, da, 1e-3 * std::fabs(da) + 1e-6) << k;
    EXPECT_NEAR(lb[0].value, db, 1e-3 * std::fabs(db) + 1e-6) << k;
  }
}

TEST(JointCouplingTest, GradientAndOperatorAreTheWeightedJacobianProducts) {
  EngineState state = CellPerGroupState(3, 3, 3);
  const int G = state.Inversion.GroupCount;
  state.ActiveField = 1;
  state.OtherField = 0;
  state.CrossGradientWeight = 0.3;
  state.Inversion.GroupWeight[1] = RandomVector(G, 31);
  state.Inversion.GroupWeight[0] = RandomVector(G, 32);
  const arofsinglem a = RandomVector(G, 33), b = RandomVector(G, 34);
  ComputeCouplingResidual(state, state.Inversion.CouplingResidual, a, b);
  BuildCouplingJacobian(state, a, b);
  const auto unscaled = DenseJacobian(state, 3 * G);
  ScaleCouplingJacobian(state);
  const auto J = DenseJacobian(state, 3 * G);
  for (int key = 0; key < 3 * G; ++key)
    for (int u = 0; u < 2 * G; ++u) {
      const float w = u < G ? state.Inversion.GroupWeight[1][u] : state.Inversion.GroupWeight[0][u - G];
      ASSERT_NEAR(J[key][u], unscaled[key][u] * w, 1e-12);
    }

  arofsinglem gradient;
  CouplingGradient(state, state.Inversion.CouplingResidual, gradient);
  const arofsinglem u = RandomVector(2 * G, 35), steps = RandomVector(2 * G, 36);
  arofsinglem v = RandomVector(2 * G, 37);
  const arofsinglem v0 = v;
  AddCouplingProduct(state, u, steps, v);
  std::vector<double> Jcu(3 * G, 0.0);
  for (int key = 0; key < 3 * G; ++key)
    for (int i = 0; i < 2 * G; ++i) Jcu[key] += J[key][i] * steps[i] * u[i];
  for (int i = 0; i < 2 * G; ++i) {
    double g = 0, p = 0;
    for (int key = 0; key < 3 * G; ++key) {
      g += J[key][i] * state.Inversion.CouplingResidual[key];
      p += J[key][i] * Jcu[key];
    }
    EXPECT_NEAR(gradient[i], g, 1e-5 * (1 + std::fabs(g))) << i;
    EXPECT_NEAR(v[i] - v0[i], 0.3 * steps[i] * p, 1e-5 * (1 + std::fabs(p))) << i;
  }
}

TEST(JointCouplingTest, PenaltyIsWeightedSquaredResidualPerGroup) {
  EngineState state = CellPerGroupState(3, 3, 2);
  state.CrossGradientWeight = 2.0;
  const int G = state.Inversion.GroupCount;
  const arofsinglem a = RandomVector(G, 41), b = RandomVector(G, 42);
  double sum = 0;
  for (const float r : Residual(state, a, b)) sum += double(r) * r;
  EXPECT_NEAR(CouplingPenalty(state, a, b), 2.0 * sum / G, 1e-9);
  EXPECT_THROW(CouplingPenalty(state, a, arofsinglem(3)), std::invalid_argument);
}

}  // namespace
}  // namespace engine

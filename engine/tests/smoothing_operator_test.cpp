/*
 * Checks the smoothing term of the inversion against Energy, an independent quadratic energy whose
 * central-difference gradient must equal both the SmoothingGradient stored by
 * BuildSmoothingOperator and the output of ApplySmoothingOperator. The needed call order is:
 * ComputeRobustWeights, then setting RobustWeightsReady when robust weights are used, then
 * BuildSmoothingOperator, and only then the apply calls. Parameterised cases cover each norm type,
 * the focused method, diagonal links and robust weights. Further tests cover symmetry, batched
 * products matching single calls bit for bit, identical results on every pool size, and tables
 * rebuilt after the links change.
 */
#include "engine/smoothing_operator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/robust_weights.h"
#include "engine/tests/regularisation_fixture.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

using namespace testing_support;

// The smoothing term written as an energy of y = x - r with frozen link factors u(i, j), diagonal
// terms psi(i) and robust weights q(k, i):
//  NormType 0:   E = 1/4 sum_i sum_links w u (y_i - y_n)^2 + 1/2 sum_i (e + s psi_i) y_i^2
//  NormType 1/2: E = 1/2 sum_k sum_i q(k, i) (D_k y)_i^2
// Its gradient by x is the smoothing gradient (NormType 0: times GroupWeight, and with robust
// weights times R0(i) entry by entry).
struct Energy {
  // State read for the links, weights, TermEpsilon, Sharpness and norm settings; it is not copied,
  // so it must outlive the Energy.
  const EngineState& s;
  // Link factor for link j of group i, held fixed while the energy is differentiated.
  std::function<double(std::size_t, std::size_t)> u;
  // Per-group diagonal factor, scaled by Sharpness inside the energy.
  std::vector<double> psi;
  // Whether each per-kind term is multiplied by RobustWeights[0][k][i].
  bool robust;

  double operator()(const std::vector<double>& y) const {
    const InversionState& inv = s.Inversion;
    const double e = s.TermEpsilon, sharp = s.Sharpness;
    double sum = 0.0;
    // Every link is listed at both of its groups, so a factor of 1/4 per list gives 1/2 per pair.
    // The derivative by y_i is then w u (y_i - y_n).
    if (s.NormType == 0) {
      for (std::size_t i = 0; i < y.size(); ++i) {
        const auto& links = inv.SmoothingLinks[i];
        for (std::size_t j = 0; j < links.size(); ++j)
          sum += 0.25 * links[j].weight * u(i, j) * std::pow(y[i] - y[links[j].group], 2);
        sum += 0.5 * (e + sharp * psi[i]) * y[i] * y[i];
      }
      return sum;
    }
    // Kind count matches the link kinds: NormType 2 adds mirrored kinds, giving 6 or 14, while
    // NormType 1 has 3 or 7.
    const int kinds = s.NormType == 2 ? (s.DiagonalOn ? 14 : 6) : (s.DiagonalOn ? 7 : 3);
    for (int k = 1; k <= kinds; ++k)
      for (std::size_t i = 0; i < y.size(); ++i) {
        const auto& links = inv.SmoothingLinks[i];
        // The diagonal term is shared equally over the kinds, so each squared difference carries
        // one kinds-th of it.
        double d = y[i] * (e / kinds + sharp * psi[i] / kinds);
        for (std::size_t j = 0; j < links.size(); ++j)
          if (links[j].kind == k) d += links[j].weight * u(i, j) * (y[i] - y[links[j].group]);
        const double q = robust ? inv.RobustWeights[0][k][i] : 1.0;
        sum += 0.5 * q * d * d;
      }
    return sum;
  }

  // Central differences of the energy at y, one entry per group.
  std::vector<double> Gradient(const std::vector<double>& y) const {
    std::vector<double> g(y.size());
    // With u and psi fixed the energy is quadratic in y, so central differences are exact apart
    // from rounding.
    const double h = 1e-4;
    for (std::size_t i = 0; i < y.size(); ++i) {
      auto plus = y, minus = y;
      plus[i] += h;
      minus[i] -= h;
      g[i] = ((*this)(plus) - (*this)(minus)) / (2.0 * h);
    }
    return g;
  }
};

// Subtracts in double precision so the contrast adds no single-precision rounding of its own.
std::vector<double> Difference(const arofsinglem& a, const arofsinglem& b) {
  std::vector<double> d(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) d[i] = static_cast<double>(a[i]) - b[i];
  return d;
}

// psi_i = W(r_i, at_i) for the focused method, else 0.
std::vector<double> Psi(const EngineState& s, const arofsinglem& at) {
  std::vector<double> psi(at.size(), 0.0);
  // Only method 4 (focused) gets a nonzero psi; every other method leaves the diagonal term at
  // TermEpsilon alone.
  if (s.Method == 4)
    for (std::size_t i = 0; i < at.size(); ++i)
      psi[i] = PlainFocusingWeight(s.Inversion.ReferenceVector[0][i], at[i], s.FocusThresholdSq[0]);
  return psi;
}

// Compares a computed term (single precision) with the energy gradient, entry by entry after
// dividing by GroupWeight and applying R0 for NormType 0.
void ExpectMatchesEnergyGradient(const EngineState& s, const arofsinglem& computed, const std::vector<double>& energyGradient,
                                 bool robust, bool divideByLimitStep = false) {
  const InversionState& inv = s.Inversion;
  // The tolerance is relative to the largest gradient entry, so groups with tiny gradients are not
  // held to a tighter bound.
  double scale = 0.0;
  for (double g : energyGradient) scale = std::max(scale, std::fabs(g));
  ASSERT_GT(scale, 0.0);
  for (std::size_t i = 0; i < computed.size(); ++i) {
    double expected = energyGradient[i];
    // Only the grouped norm divides by GroupWeight (and by LimitStepFactor when asked) and scales
    // by R0; the other norms are compared as they are.
    if (s.NormType == 0) {
      if (robust) expected *= inv.RobustWeights[0][0][i];
      expected /= inv.GroupWeight[0][i] * (divideByLimitStep ? inv.LimitStepFactor[0][i] : 1.0f);
    }
    EXPECT_NEAR(computed[i], expected, 2e-5 * scale) << "group " << i;
  }
}

struct TermCase {
  std::string name;
  int method;
  int normType;
  bool diagonal;
  bool robust;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }

// Each entry gives method, NormType, diagonal links and robust weights, so every norm is tried
// with and without focusing and robustness.
const TermCase kTermCases[] = {
    {"smoothness L1", 0, 0, false, false},        {"Occam L2", 1, 1, false, false},
    {"Occam L2 diagonal", 1, 1, true, false},     {"Occam L0", 1, 2, false, false},
    {"Occam L0 diagonal", 1, 2, true, false},     {"robust L1", 1, 0, false, true},
    {"robust L2", 1, 1, true, true},              {"robust L0", 0, 2, false, true},
    {"focused L1", 4, 0, false, false},           {"focused L2", 4, 1, false, false},
    {"focused L0 diagonal", 4, 2, true, false},   {"focused robust L0", 4, 2, false, true},
};

class SmoothingTermTest : public ::testing::TestWithParam<TermCase> {
 protected:
  EngineState Prepared() const {
    const TermCase& c = GetParam();
    EngineState s = RegularisationState(c.method, c.normType, c.diagonal);
    // Robust weights must exist and be flagged ready before BuildSmoothingOperator reads them.
    if (c.robust) {
      ComputeRobustWeights(s);
      s.Inversion.RobustWeightsReady = true;
    }
    BuildSmoothingOperator(s, TestPool());
    return s;
  }
};

TEST_P(SmoothingTermTest, GradientMatchesFiniteDifferencesOfTheEnergy) {
  const EngineState s = Prepared();
  const InversionState& inv = s.Inversion;
  const arofsinglem& x = inv.GroupVector[0];
  // The gradient freezes the focusing weights W(x_i, x_n) and psi at the current model.
  const Energy energy{s,
                      [&](std::size_t i, std::size_t j) {
                        // Threshold 0.25 matches the b2 used by the other focusing checks on this
                        // fixture; methods other than 4 use unit link factors.
                        return s.Method == 4 ? PlainFocusingWeight(x[i], x[inv.SmoothingLinks[i][j].group], 0.25) : 1.0;
                      },
                      Psi(s, x), GetParam().robust};
  ExpectMatchesEnergyGradient(s, inv.SmoothingGradient[0], energy.Gradient(Difference(x, inv.ReferenceVector[0])),
                              GetParam().robust);
}

// The operator is linear, so its output at p must equal lambda times the energy gradient at p,
// with the link factors and psi frozen when it was built.
TEST_P(SmoothingTermTest, OperatorIsTheEnergyGradientAtItsArgument) {
  EngineState s = Prepared();
  const InversionState& inv = s.Inversion;
  // The operator uses the stored (corrected) focusing weights and psi at the iteration start.
  const Energy energy{s, [&](std::size_t i, std::size_t j) { return s.Method == 4 ? inv.SmoothingLinks[i][j].focus[0] : 1.0; },
                      Psi(s, inv.IterationStartVector[0]), GetParam().robust};
  // Seed 77 fixes the random vector, so any failure repeats exactly.
  const arofsinglem p = RandomVector(static_cast<std::size_t>(inv.GroupCount), 77);
  arofsinglem out;
  ApplySmoothingOperator(s, TestPool(), p, 2.5, out);
  auto expected = energy.Gradient(std::vector<double>(p.begin(), p.end()));
  for (double& v : expected) v *= 2.5;
  ExpectMatchesEnergyGradient(s, out, expected, GetParam().robust);
}

// With LimitBased set, only the grouped norm divides each entry by LimitStepFactor; NormType 1 and
// 2 must give the same output as before.
TEST_P(SmoothingTermTest, LimitBasedOperatorDividesByTheStepFactorsWithTheGroupedNorm) {
  EngineState s = Prepared();
  const arofsinglem p = RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 78);
  arofsinglem plain, limited;
  ApplySmoothingOperator(s, TestPool(), p, 1.0, plain);
  s.LimitBased = true;
  ApplySmoothingOperator(s, TestPool(), p, 1.0, limited);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const float factor = s.NormType == 0 ? s.Inversion.LimitStepFactor[0][i] : 1.0f;
    EXPECT_NEAR(limited[i] * factor, plain[i], 1e-5 * std::fabs(plain[i]) + 1e-6) << "group " << i;
  }
}

// Test names must be identifiers, so each character that is not alphanumeric becomes '_', as in
// Occam_L2_diagonal.
INSTANTIATE_TEST_SUITE_P(NormsAndVariants, SmoothingTermTest, ::testing::ValuesIn(kTermCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The operator of several vectors in one job, each with its own factor and (LimitBased) step
// factors, gives every vector the bits of a call on it alone, for every norm and variant and for
// Marquardt's identity.
TEST(SmoothingOperatorTest, SeveralVectorsInOneJobGiveTheBitsOfEachAlone) {
  std::vector<TermCase> cases(std::begin(kTermCases), std::end(kTermCases));
  // Method 2 (Marquardt) adds the case whose operator is the identity scaled by lambda.
  cases.push_back({"Marquardt", 2, 0, false, false});
  for (const TermCase& c : cases)
    for (bool limitBased : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (limitBased ? ", limit-based" : ""));
      EngineState s = RegularisationState(c.method, c.normType, c.diagonal);
      s.LimitBased = limitBased;
      if (c.robust) {
        ComputeRobustWeights(s);
        s.Inversion.RobustWeightsReady = true;
      }
      WorkerPool pool(3);
      BuildSmoothingOperator(s, pool);
      const auto groups = static_cast<std::size_t>(s.Inversion.GroupCount);
      // More vectors than one pass over a group's links takes at once.
      constexpr unsigned kVectors = 18;
      std::vector<arofsinglem> ps, factors, outs(kVectors);
      std::vector<double> lambdas;
      std::vector<SmoothingProduct> products;
      for (unsigned t = 0; t < kVectors; ++t) {
        ps.push_back(RandomVector(groups, 60 + t));
        factors.push_back(RandomVector(groups, 100 + t, 0.2, 1.0));
        // Lambdas grow as 0.3, 2.0, 3.7 and onward, so each vector gets a different factor.
        lambdas.push_back(0.3 + 1.7 * t);
      }
      for (std::size_t t = 0; t < kVectors; ++t) products.push_back({&ps[t], lambdas[t], &factors[t], &outs[t]});
      ApplySmoothingOperators(s, pool, products);
      for (std::size_t t = 0; t < kVectors; ++t) {
        // Loads this vector's own step factors before the single call, so both paths divide by the
        // same values.
        s.Inversion.LimitStepFactor[0] = factors[t];
        arofsinglem alone;
        ApplySmoothingOperator(s, pool, ps[t], lambdas[t], alone);
        // Exact equality: batching must not change the order of any floating-point sum.
        EXPECT_EQ(outs[t], alone) << "vector " << t;
      }
    }
}

// Without focusing the operator is linear in y with the same weights as the gradient, so applying
// it to y = x - r reproduces SmoothingGradient.
TEST(SmoothingOperatorTest, WithoutFocusingTheOperatorAtYIsTheGradient) {
  for (int normType : {0, 1, 2}) {
    EngineState s = RegularisationState(1, normType, true);
    BuildSmoothingOperator(s, TestPool());
    const InversionState& inv = s.Inversion;
    std::vector<double> y = Difference(inv.GroupVector[0], inv.ReferenceVector[0]);
    arofsinglem p(y.begin(), y.end()), out;
    ApplySmoothingOperator(s, TestPool(), p, 1.0, out);
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], inv.SmoothingGradient[0][i], 1e-5) << "NormType " << normType << " group " << i;
  }
}

TEST(SmoothingOperatorTest, OperatorIsSymmetric) {
  for (int normType : {0, 1, 2})
    for (bool robust : {false, true}) {
      // With the grouped norm, R0 scales rows only, so the matrix is symmetric only when those row
      // weights are absent.
      if (normType == 0 && robust) continue;  // R0 scales rows only
      EngineState s = RegularisationState(4, normType, true);
      // Unit GroupWeight removes the per-row division that the grouped norm would otherwise apply.
      FillSingles(s.Inversion.GroupWeight[0], 1.0f);
      if (robust) {
        ComputeRobustWeights(s);
        s.Inversion.RobustWeightsReady = true;
      }
      BuildSmoothingOperator(s, TestPool());
      const auto n = static_cast<std::size_t>(s.Inversion.GroupCount);
      const arofsinglem p = RandomVector(n, 81), q = RandomVector(n, 82);
      arofsinglem ap, aq;
      ApplySmoothingOperator(s, TestPool(), p, 1.0, ap);
      ApplySmoothingOperator(s, TestPool(), q, 1.0, aq);
      // A symmetric operator gives equal inner products: <Ap, q> must equal <p, Aq>.
      double left = 0.0, right = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        left += static_cast<double>(ap[i]) * q[i];
        right += static_cast<double>(p[i]) * aq[i];
      }
      EXPECT_NEAR(left, right, 1e-5 * (std::fabs(left) + std::fabs(right))) << "NormType " << normType << " robust " << robust;
    }
}

// Methods 2 and 3 store a zero gradient, and their operator returns lambda times its input.
TEST(SmoothingOperatorTest, MarquardtAndBlocksHaveNoSmoothingTerm) {
  for (int method : {2, 3}) {
    EngineState s = RegularisationState(method, 0, false);
    BuildSmoothingOperator(s, TestPool());
    for (float g : s.Inversion.SmoothingGradient[0]) EXPECT_EQ(g, 0.0f);
    const arofsinglem p = RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 91);
    arofsinglem out;
    ApplySmoothingOperator(s, TestPool(), p, 3.0, out);
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_FLOAT_EQ(out[i], 3.0f * p[i]);
  }
}

// With only group i off its reference, each neighbour gets -w y / GroupWeight and group i gets y
// (sum of its link weights + TermEpsilon) / GroupWeight.
TEST(SmoothingOperatorTest, OneGroupOffTheReference) {
  EngineState s = RegularisationState(0, 0, false);
  InversionState& inv = s.Inversion;
  inv.GroupVector[0] = inv.ReferenceVector[0];
  const std::size_t i = 4;
  inv.GroupVector[0][i] += 0.5f;
  const double y = static_cast<double>(inv.GroupVector[0][i]) - inv.ReferenceVector[0][i];
  BuildSmoothingOperator(s, TestPool());
  double weights = 0.0;
  for (const SmoothingLink& l : inv.SmoothingLinks[i]) {
    weights += l.weight;
    EXPECT_NEAR(inv.SmoothingGradient[0][l.group], -l.weight * y / inv.GroupWeight[0][l.group], 1e-6);
  }
  EXPECT_NEAR(inv.SmoothingGradient[0][i], y * (weights + s.TermEpsilon) / inv.GroupWeight[0][i], 1e-6);
}

// Zero contrast everywhere makes every term of the gradient vanish exactly, whatever the norm.
TEST(SmoothingOperatorTest, ModelEqualToTheReferenceHasNoGradient) {
  for (int normType : {0, 1, 2}) {
    EngineState s = RegularisationState(1, normType, false);
    s.Inversion.GroupVector[0] = s.Inversion.ReferenceVector[0];
    BuildSmoothingOperator(s, TestPool());
    for (float g : s.Inversion.SmoothingGradient[0]) EXPECT_EQ(g, 0.0f);
  }
}

// Each stored focus weight is W plus a first-order correction, the contrast difference times
// dW/dx_n, checked against a derivative written out by hand.
TEST(SmoothingOperatorTest, FocusWeightIsCorrectedToFirstOrder) {
  EngineState s = RegularisationState(4, 1, false);
  BuildSmoothingOperator(s, TestPool());
  const InversionState& inv = s.Inversion;
  const auto& x = inv.GroupVector[0];
  const auto& r = inv.ReferenceVector[0];
  for (std::size_t i = 0; i < inv.SmoothingLinks.size(); ++i)
    for (const SmoothingLink& l : inv.SmoothingLinks[i]) {
      // W + (y_i - y_n) dW/dx_n with the analytic derivative of (b2 / (d^2 + b2))^0.75, d = x_n - x_i.
      const double a = x[i], b = x[l.group], b2 = 0.25, d = b - a;
      // The derivative of (b2 / (d^2 + b2))^0.75 by b is -1.5 d b2^0.75 (d^2 + b2)^-1.75, since
      // dd/db = 1.
      const double slope = -1.5 * d * std::pow(b2, 0.75) * std::pow(d * d + b2, -1.75);
      const double expected = PlainFocusingWeight(a, b, b2) + ((a - r[i]) - (b - r[l.group])) * slope;
      EXPECT_NEAR(l.focus[0], expected, 1e-7);
      // Focus slot 1 belongs to the other field, and building field 0 leaves it at zero.
      EXPECT_EQ(l.focus[1], 0.0) << "the other field's slot is untouched";
    }
}

// A very large threshold drives the focusing weights to one, so the focused operator differs from
// the plain one only by Sharpness times p on the diagonal.
TEST(SmoothingOperatorTest, LargeFocusingThresholdAddsSharpnessToTheDiagonal) {
  EngineState focused = RegularisationState(4, 0, false), plain = RegularisationState(0, 0, false);
  for (EngineState* s : {&focused, &plain}) {
    s->FocusThresholdSq = {1e12, 1e12};
    s->TermEpsilon = 0.1;
    FillSingles(s->Inversion.GroupWeight[0], 1.0f);
    BuildSmoothingOperator(*s, TestPool());
  }
  const arofsinglem p = RandomVector(static_cast<std::size_t>(focused.Inversion.GroupCount), 95);
  arofsinglem a, b;
  ApplySmoothingOperator(focused, TestPool(), p, 1.0, a);
  ApplySmoothingOperator(plain, TestPool(), p, 1.0, b);
  for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(a[i] - b[i], focused.Sharpness * p[i], 1e-5);
}

TEST(SmoothingOperatorTest, ZeroOrNegativeThresholdKeepsTheTermFinite) {
  for (double b2 : {0.0, -1.0}) {
    EngineState s = RegularisationState(4, 2, false);
    s.FocusThresholdSq = {b2, b2};
    // Equal vectors make every contrast zero, the case in which an unguarded focusing weight would
    // divide zero by zero.
    s.Inversion.GroupVector[0] = s.Inversion.ReferenceVector[0];  // zero contrasts: 0 / 0 without the guard
    ComputeRobustWeights(s);
    s.Inversion.RobustWeightsReady = true;
    BuildSmoothingOperator(s, TestPool());
    arofsinglem out;
    ApplySmoothingOperator(s, TestPool(), RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 97), 1.0, out);
    for (float g : s.Inversion.SmoothingGradient[0]) EXPECT_TRUE(std::isfinite(g)) << "b2 " << b2;
    for (float v : out) EXPECT_TRUE(std::isfinite(v)) << "b2 " << b2;
  }
}

// The pooled term gathers per group in the order of a serial pass, so every pool size gives the
// same bits; links changed after their tables were built (here: all mirrors dropped) are noticed
// and the tables rebuilt.
TEST(SmoothingOperatorTest, SameBitsOnEveryPoolAndTablesFollowTheLinks) {
  // Method 4 with robust weights runs the focusing and robust branches together in every norm and
  // link layout.
  for (int normType : {0, 1, 2})
    for (bool diagonal : {false, true}) {
      SCOPED_TRACE(testing::Message() << "NormType " << normType << (diagonal ? ", diagonal" : ""));
      EngineState s = RegularisationState(4, normType, diagonal, 21);
      ComputeRobustWeights(s);
      s.Inversion.RobustWeightsReady = true;
      const arofsinglem p = RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 98);
      arofsinglem first, out;
      std::vector<float> firstGradient;
      for (int workers : {1, 2, 3, 8}) {
        WorkerPool pool(workers);
        BuildSmoothingOperator(s, pool);
        ApplySmoothingOperator(s, pool, p, 1.3, out);
        // The first pool size sets the reference that every other pool size must match bit for
        // bit.
        if (first.empty()) {
          first = out;
          firstGradient.assign(s.Inversion.SmoothingGradient[0].begin(), s.Inversion.SmoothingGradient[0].end());
        }
        EXPECT_EQ(out, first) << workers << " workers";
        EXPECT_TRUE(std::equal(firstGradient.begin(), firstGradient.end(), s.Inversion.SmoothingGradient[0].begin()));
      }
      // Cutting each link list in half makes the stored tables stale. The apply call must detect
      // this and give the same bits as a state whose tables were rebuilt from the cut links.
      EngineState halved = s;
      for (auto& links : halved.Inversion.SmoothingLinks) links.resize(links.size() / 2);
      EngineState rebuilt = halved;
      rebuilt.Inversion.SmoothingTables = BuildSmoothingLinkTables(rebuilt.Inversion.SmoothingLinks, SmoothingKindCount(rebuilt));
      arofsinglem stale, fresh;
      ApplySmoothingOperator(halved, TestPool(), p, 1.3, stale);
      ApplySmoothingOperator(rebuilt, TestPool(), p, 1.3, fresh);
      EXPECT_EQ(stale, fresh);
    }
}

}  // namespace
}  // namespace engine

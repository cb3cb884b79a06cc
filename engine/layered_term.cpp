/*
 * Computes a layered-similarity term for one field's group vector x. Each pair of model columns at
 * horizontal offsets of up to LayeredTermWindowSize gets one residual value, measuring how far
 * their vertical profiles below LayeredTermSkipLayers are from deviating alike about a common
 * level. ForEachPair enumerates the pairs in a fixed order that defines each pair's residual
 * index; LayeredResidual and BuildLayeredJacobian share this order, and LayeredPairCount
 * reproduces it. The central-difference Jacobian is kept per group in Inversion.LayeredJacobian
 * and read by LayeredGradient and ApplyLayeredTerm with the active field's group weights. When
 * LayeredTermOn is false, the gradient is zeros and the product and penalty do nothing.
 */
#include "engine/layered_term.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/joint_coupling.h"

namespace engine {
namespace {

// Below this value of sqrt(s1 s2), a pair's profiles are too flat to compare and its entry is 0.
constexpr double kPairRootFloor = 1e-7;
constexpr float kJacobianStep = 0.0001f;
constexpr double kJacobianFactor = 5000.0;  // 1 / (2 x step)

struct LayerRange {
  int nx = 0, ny = 0, z0 = 0, z1 = -1;  // layers z0 .. z1 take part
  // The max clamps a skip count beyond the depth to 0 layers: skip 5 in a 4-layer model gives 0,
  // not -1.
  int Layers() const { return std::max(0, z1 - z0 + 1); }
};

LayerRange RangeOf(const EngineState& state) {
  const auto& ids = state.CellGroupIds;
  // An empty model yields nx = 0, which ForEachPair and LayeredPairCount take as no pairs.
  if (ids.empty() || ids[0].empty() || ids[0][0].empty()) return {};
  return {static_cast<int>(ids.size()), static_cast<int>(ids[0].size()), std::max(0, state.LayeredTermSkipLayers),
          static_cast<int>(ids[0][0].size()) - 1};
}

void CheckGroupVector(const EngineState& state, const arofsinglem& x) {
  if (x.size() != static_cast<std::size_t>(state.Inversion.GroupCount))
    throw std::invalid_argument("layered term: group vector does not match the group count");
}

// The values and groups of one column over the layers z0 .. z1; group < 0 marks a cell outside
// every group (its value is unused).
struct ColumnProfile {
  std::vector<float> value;
  std::vector<std::int32_t> group;
};

ColumnProfile ProfileOf(const EngineState& state, const LayerRange& r, int i, int j, const arofsinglem& x) {
  ColumnProfile p;
  p.value.assign(r.Layers(), 0.0f);
  p.group.assign(r.Layers(), -1);
  for (int k = 0; k < r.Layers(); ++k) {
    // Cells outside every group keep value 0 and group -1; MeanSum and PairEntry skip them.
    const std::int32_t g = state.CellGroupIds[i][j][r.z0 + k];
    if (g < 0) continue;
    p.group[k] = g;
    p.value[k] = x[g];
  }
  return p;
}

// Sum and count of the grouped cells of columns; the mean of none is the given fallback.
struct MeanSum {
  double sum = 0.0;
  std::size_t count = 0;
  void Add(const ColumnProfile& p) {
    for (std::size_t k = 0; k < p.group.size(); ++k)
      if (p.group[k] >= 0) {
        sum += p.value[k];
        ++count;
      }
  }
  // The fallback stands in when no cell is grouped, e.g. a column lying entirely outside the
  // groups.
  double Mean(double empty) const { return count == 0 ? empty : sum / static_cast<double>(count); }
};

double PairEntry(const ColumnProfile& A, const ColumnProfile& B, double c) {
  double s1 = 0.0, s2 = 0.0, cross = 0.0;
  for (std::size_t k = 0; k < A.value.size(); ++k) {
    if (A.group[k] < 0 || B.group[k] < 0) continue;
    // Deviations are taken about the shared level c, not about each column's own mean.
    const double da = A.value[k] - c, db = B.value[k] - c;
    s1 += da * da;
    s2 += db * db;
    cross += db * da;
  }
  const double q = std::sqrt(s1 * s2);
  // No absolute value here: deviations of the same sign pattern give near 0, opposite ones near 2.
  // Example: (1, -1) and (2, -2) give cross 4 and q = sqrt(2 x 8) = 4, so the entry is 0.
  return q > kPairRootFloor ? 1.0 - cross / q : 0.0;
}

double GlobalMean(const EngineState& state, const LayerRange& r, const arofsinglem& x) {
  MeanSum all;
  for (int i = 0; i < r.nx; ++i)
    for (int j = 0; j < r.ny; ++j) all.Add(ProfileOf(state, r, i, j, x));
  return all.Mean(0.0);
}

// Calls visit(pairIndex, A, B, c) for every column pair in residual order.
template <class Visit>
void ForEachPair(const EngineState& state, const arofsinglem& x, Visit visit) {
  const LayerRange r = RangeOf(state);
  if (r.nx == 0) return;
  // M is computed once per pass from the current x and serves every pair.
  const double M = GlobalMean(state, r, x);
  const int W = state.LayeredTermWindowSize;
  std::int32_t p = 0;
  // The x and y offsets a + 1 and b + 1 run 0 .. W, and the skip below drops offset (0, 0). With W
  // = 1 the order is (0, 1), (1, 0), (1, 1); with W = 0 there are no pairs.
  for (int a = -1; a <= W - 1; ++a)
    for (int b = -1; b <= W - 1; ++b) {
      if (a == -1 && b == -1) continue;
      // The bounds keep the second column inside the model: with nx = 3 and a = 0, i runs 0 .. 1.
      // p advances once per pair in this loop order.
      for (int i = 0; i <= r.nx - 2 - a; ++i)
        for (int j = 0; j <= r.ny - 2 - b; ++j, ++p) {
          ColumnProfile A = ProfileOf(state, r, i, j, x);
          ColumnProfile B = ProfileOf(state, r, i + a + 1, j + b + 1, x);
          MeanSum column;
          column.Add(A);
          // Example: column A's mean 4 and M = 2 give c = 3; a column with no grouped cell gives c
          // = M.
          const double c = 0.5 * (column.Mean(M) + M);
          visit(p, A, B, c);
        }
    }
}

// The derivative of the pair entry by the value of layer k of column `moved`, by central
// differences; the profile is restored.
double LayerDerivative(ColumnProfile& moved, std::size_t k, const ColumnProfile& A, const ColumnProfile& B, double c) {
  // moved is A or B itself, so PairEntry sees the shifted value; c is held fixed, so its own
  // dependence on x is not differentiated.
  const float saved = moved.value[k];
  moved.value[k] = saved + kJacobianStep;
  const double plus = PairEntry(A, B, c);
  moved.value[k] = saved - kJacobianStep;
  const double minus = PairEntry(A, B, c);
  // The value is restored because the same profiles are reused for the remaining layers and for
  // the other column.
  moved.value[k] = saved;
  return (plus - minus) * kJacobianFactor;
}

// Per group the factor of D: GroupWeight, times LimitStepFactor when LimitBased.
std::vector<double> OperatorScale(const EngineState& state) {
  const InversionState& inv = state.Inversion;
  const std::size_t G = inv.GroupCount;
  const arofsinglem& w = inv.GroupWeight[state.ActiveField];
  const arofsinglem& c = inv.LimitStepFactor[state.ActiveField];
  if (w.size() != G || (state.LimitBased && c.size() != G))
    throw std::invalid_argument("layered term: group weights do not match the group count");
  std::vector<double> d(G);
  // When LimitBased is false, the limit step factors are neither read nor size-checked.
  for (std::size_t g = 0; g < G; ++g) d[g] = static_cast<double>(w[g]) * (state.LimitBased ? c[g] : 1.0);
  return d;
}

}  // namespace

std::size_t LayeredPairCount(const EngineState& state) {
  const LayerRange r = RangeOf(state);
  std::size_t count = 0;
  // Mirrors ForEachPair: nx - 1 - a columns times ny - 1 - b per offset, clamped at 0. Example: nx
  // = ny = 3 and W = 1 give 3 x 2 + 2 x 3 + 2 x 2 = 16.
  for (int a = -1; a <= state.LayeredTermWindowSize - 1; ++a)
    for (int b = -1; b <= state.LayeredTermWindowSize - 1; ++b)
      if (!(a == -1 && b == -1))
        count += static_cast<std::size_t>(std::max(0, r.nx - 1 - a)) * static_cast<std::size_t>(std::max(0, r.ny - 1 - b));
  return count;
}

void LayeredResidual(const EngineState& state, arofsinglem& out, const arofsinglem& x) {
  CheckGroupVector(state, x);
  arofsinglem result(LayeredPairCount(state), 0.0f);
  ForEachPair(state, x, [&](std::int32_t p, const ColumnProfile& A, const ColumnProfile& B, double c) {
    result[p] = static_cast<float>(PairEntry(A, B, c));
  });
  out.swap(result);
}

void AddLayeredEntry(JacobianList& list, double value, std::int32_t key) { AddJacobianEntry(list, value, key); }

void BuildLayeredJacobian(EngineState& state, const arofsinglem& x) {
  CheckGroupVector(state, x);
  auto& J = state.Inversion.LayeredJacobian;
  // One list per group, keyed by pair index; the previous lists are discarded.
  J.assign(state.Inversion.GroupCount, JacobianList{});
  ForEachPair(state, x, [&](std::int32_t p, ColumnProfile& A, ColumnProfile& B, double c) {
    for (std::size_t k = 0; k < A.value.size(); ++k) {
      // When several layers of a pair belong to one group, their derivatives add up in that
      // group's single entry for key p.
      if (A.group[k] < 0 || B.group[k] < 0) continue;
      AddLayeredEntry(J[A.group[k]], LayerDerivative(A, k, A, B, c), p);
      AddLayeredEntry(J[B.group[k]], LayerDerivative(B, k, A, B, c), p);
    }
  });
}

void LayeredGradient(const EngineState& state, const arofsinglem& residual, arofsinglem& out) {
  const InversionState& inv = state.Inversion;
  arofsinglem result(inv.GroupCount, 0.0f);
  // When the term is off, the output is GroupCount zeros and the Jacobian is not read.
  if (state.LayeredTermOn) {
    const arofsinglem& w = inv.GroupWeight[state.ActiveField];
    if (w.size() != result.size() || inv.LayeredJacobian.size() != result.size())
      throw std::invalid_argument("layered term: group weights or Jacobian do not match the group count");
    for (std::size_t g = 0; g < result.size(); ++g) {
      double sum = 0.0;
      for (const JacobianEntry& e : inv.LayeredJacobian[g]) sum += static_cast<double>(residual.at(e.key)) * e.value;
      // Only the group weight scales the gradient; LimitStepFactor enters the operator product
      // alone.
      result[g] = static_cast<float>(w[g] * sum);
    }
  }
  out.swap(result);
}

void ApplyLayeredTerm(const EngineState& state, const arofsinglem& u, double weight, arofsinglem& v) {
  if (!state.LayeredTermOn) return;
  const InversionState& inv = state.Inversion;
  const std::size_t G = inv.GroupCount;
  if (u.size() != G || v.size() != G || inv.LayeredJacobian.size() != G)
    throw std::invalid_argument("layered term: vectors do not match the group count");
  // D is applied on both sides: v += weight D J^T J D u.
  const std::vector<double> d = OperatorScale(state);
  // t = J D u lives in pair space; at() throws when a stored key lies beyond LayeredPairCount.
  std::vector<double> t(LayeredPairCount(state), 0.0);
  for (std::size_t g = 0; g < G; ++g) {
    const double a = u[g] * d[g];
    for (const JacobianEntry& e : inv.LayeredJacobian[g]) t.at(e.key) += e.value * a;
  }
  for (std::size_t g = 0; g < G; ++g) {
    double s = 0.0;
    for (const JacobianEntry& e : inv.LayeredJacobian[g]) s += e.value * t[e.key];
    v[g] += static_cast<float>(d[g] * s * weight);
  }
}

double LayeredPenalty(const EngineState& state, const arofsinglem& x) {
  if (!state.LayeredTermOn) return 0.0;
  arofsinglem l;
  LayeredResidual(state, l, x);
  // With no pairs (W = 0 or an empty model) the penalty is 0, which avoids a division by zero.
  if (l.empty()) return 0.0;
  double sum = 0.0;
  for (const float r : l) sum += static_cast<double>(r) * r;
  return state.LayeredTermWeight * sum / static_cast<double>(l.size());
}

}  // namespace engine

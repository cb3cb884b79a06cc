/*
 * Computes the coupling between the active field's group vector a and the other field's vector b
 * for a joint inversion. CCCriterion selects the coupling: per-group cross products of
 * forward-difference gradients, or a single correlation misfit. The cross-gradient residual and
 * Jacobian read the forward neighbour lists built by BuildForwardNeighbours. Jacobians go into
 * Inversion.CouplingJacobian as one sparse list per joint unknown, whose keys index the residual;
 * CouplingGradient and AddCouplingProduct read these lists as J^T r and J^T J products. Residual
 * outputs are built in a local vector and swapped in, so a thrown size check leaves out untouched.
 */
#include "engine/joint_coupling.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// Below this value of sqrt(Saa Sbb) the correlation is treated as undefined and reported as 0,
// which keeps c / d away from a zero or tiny denominator.
constexpr double kCorrelationRootFloor = 1e-20;

// A vector whose length differs from GroupCount throws here, before any state or output is
// changed.
void CheckGroupVector(const EngineState& state, const arofsinglem& v) {
  if (v.size() != static_cast<std::size_t>(state.Inversion.GroupCount))
    throw std::invalid_argument("coupling: group vector does not match the group count");
}

// Per group: whether it belongs to the coupled set (members, all at iz >= skip).
std::vector<bool> CoupledSet(const EngineState& state) {
  const InversionState& inv = state.Inversion;
  std::vector<bool> coupled(inv.GroupCount, false);
  for (int g = 0; g < inv.GroupCount; ++g) {
    const auto& members = inv.GroupMembers[g];
    // An empty group starts false and stays false; otherwise one member above the skipped layers
    // removes the whole group. Example: skip 2 with members at iz 2, 3 and 1 gives false.
    bool all = !members.empty();
    for (const CellIndex& c : members) all = all && c.iz >= state.CrossGradientSkipLayers;
    coupled[g] = all;
  }
  return coupled;
}

// Per group: whether its first member lies at iz >= skip (the set of the correlation Jacobian).
std::vector<bool> FirstMemberSet(const EngineState& state) {
  const InversionState& inv = state.Inversion;
  std::vector<bool> set(inv.GroupCount, false);
  for (int g = 0; g < inv.GroupCount; ++g)
    set[g] = !inv.GroupMembers[g].empty() && inv.GroupMembers[g].front().iz >= state.CrossGradientSkipLayers;
  return set;
}

// The neighbour means of one vector at one group: Y, X, Z in the order of the lists; an empty list
// gives the group's own value. Single-precision sums of v(n) / count, as the residual defines them.
struct NeighbourMeans {
  std::array<float, 3> mean{};
  std::array<float, 3> diff{};  // mean - v(i), 0 for an empty list
  std::array<std::size_t, 3> count{};
};

NeighbourMeans MeansAt(const ForwardNeighbourLists& lists, const arofsinglem& v, int i) {
  NeighbourMeans m;
  for (int d = 0; d < 3; ++d) {
    const auto& list = lists[d];
    m.count[d] = list.size();
    if (list.empty()) {
      // With no neighbour in this direction the mean is the group's own value and diff stays 0, so
      // this direction's difference vanishes from the residual while the Jacobian still has a
      // defined mean.
      m.mean[d] = v[i];
      continue;
    }
    const float n = static_cast<float>(list.size());
    float sum = 0.0f;
    // Each term is divided before summing, in float. Example: neighbours 1, 2 and 4 sum as 1/3 +
    // 2/3 + 4/3; this can differ in the last bits from 7 / 3.
    for (const std::int32_t g : list) sum += v[g] / n;
    m.mean[d] = sum;
    m.diff[d] = sum - v[i];
  }
  return m;
}

// Means, squared deviations and cross sum over a set of groups.
struct CorrelationSums {
  double ma = 0, mb = 0, saa = 0, sbb = 0, c = 0;
  std::size_t n = 0;
};

CorrelationSums SumsOver(const std::vector<bool>& set, const arofsinglem& a, const arofsinglem& b) {
  CorrelationSums s;
  for (std::size_t g = 0; g < set.size(); ++g)
    if (set[g]) {
      s.ma += a[g];
      s.mb += b[g];
      ++s.n;
    }
  // An empty set returns all sums 0 and n = 0, so callers see sqrt(Saa Sbb) = 0, which is below
  // the floor.
  if (s.n == 0) return s;
  s.ma /= static_cast<double>(s.n);
  s.mb /= static_cast<double>(s.n);
  for (std::size_t g = 0; g < set.size(); ++g)
    if (set[g]) {
      const double da = a[g] - s.ma, db = b[g] - s.mb;
      s.saa += da * da;
      s.sbb += db * db;
      s.c += db * da;
    }
  return s;
}

double CorrelationValue(double c, double saa, double sbb) {
  const double d = std::sqrt(saa * sbb);
  // By Cauchy-Schwarz |c / d| is at most 1, so the value lies in 0 .. 1, with perfect positive and
  // negative correlation both giving 0.
  return d > kCorrelationRootFloor ? 1.0 - std::fabs(c / d) : 0.0;
}

// phi after moving one group's value of the first vector by +-h, with the mean moved by h / n and
// the other deviations kept: the perturbation rule of the correlation Jacobian. own/other are the
// group's values, mOwn/mOther the means, sOwn/sOther the squared-deviation sums of the two vectors.
double PerturbedCorrelation(double own, double other, double mOwn, double mOther, double sOwn, double sOther,
                            double c, double shift, std::size_t n) {
  // Example: own 3, mean 2, n 4, shift 0.4 give dev = 3.4 - 2.1 = 1.3. sOwn then loses 1 and gains
  // 1.69, and c swaps (other - mOther) x 1 for (other - mOther) x 1.3. The other groups'
  // deviations, which would also move by -shift / n, stay as they are.
  const double dev = (own + shift) - (mOwn + shift / static_cast<double>(n));
  const double sOwnNew = sOwn - (own - mOwn) * (own - mOwn) + dev * dev;
  const double cNew = c - (other - mOther) * (own - mOwn) + (other - mOther) * dev;
  return CorrelationValue(cNew, sOwnNew, sOther);
}

void ResetJacobian(EngineState& state) {
  InversionState& inv = state.Inversion;
  // a's unknowns take lists 0 .. G-1 and b's take G .. 2G-1; the previous iteration's entries are
  // discarded.
  inv.CouplingJacobian.assign(2 * static_cast<std::size_t>(inv.GroupCount), JacobianList{});
}

// Adds the cross-gradient entries of group i (the derivative table of the three components).
void AddCrossGradientEntries(EngineState& state, int i, const arofsinglem& a, const arofsinglem& b) {
  InversionState& inv = state.Inversion;
  const int G = inv.GroupCount;
  const ForwardNeighbourLists& lists = inv.ForwardNeighbours[i];
  // These are the same float means the residual uses; for an empty direction the mean equals a(i)
  // or b(i).
  const NeighbourMeans ma = MeansAt(lists, a, i), mb = MeansAt(lists, b, i);
  const double Xa = ma.mean[kNeighbourX], Ya = ma.mean[kNeighbourY], Za = ma.mean[kNeighbourZ];
  const double Xb = mb.mean[kNeighbourX], Yb = mb.mean[kNeighbourY], Zb = mb.mean[kNeighbourZ];
  const double ai = a[i], bi = b[i];
  auto& J = inv.CouplingJacobian;
  // Entries of residual `key` for the neighbours in direction d: da to every a(n), db to every b(n).
  auto neighbours = [&](int key, int d, double da, double db) {
    // Each neighbour enters its direction's mean with weight 1 / count, so it receives the
    // derivative by that mean divided by the list length.
    const double n = static_cast<double>(lists[d].size());
    for (const std::int32_t g : lists[d]) AddJacobianEntry(J[g], da / n, key);
    for (const std::int32_t g : lists[d]) AddJacobianEntry(J[G + g], db / n, key);
  };
  // x component: dYa dZb - dZa dYb.
  AddJacobianEntry(J[i], Yb - Zb, i);
  AddJacobianEntry(J[G + i], Za - Ya, i);
  // By the Y mean of a, the x component changes by dZb = Zb - b(i); by the Y mean of b it changes
  // by -dZa = a(i) - Za.
  neighbours(i, kNeighbourY, Zb - bi, ai - Za);
  neighbours(i, kNeighbourZ, bi - Yb, Ya - ai);
  // y component: dZa dXb - dXa dZb.
  AddJacobianEntry(J[i], Zb - Xb, G + i);
  AddJacobianEntry(J[G + i], Xa - Za, G + i);
  neighbours(G + i, kNeighbourX, bi - Zb, Za - ai);
  neighbours(G + i, kNeighbourZ, Xb - bi, ai - Xa);
  // z component: dXa dYb - dYa dXb.
  AddJacobianEntry(J[i], Xb - Yb, 2 * G + i);
  AddJacobianEntry(J[G + i], Ya - Xa, 2 * G + i);
  neighbours(2 * G + i, kNeighbourX, Yb - bi, ai - Ya);
  neighbours(2 * G + i, kNeighbourY, bi - Xb, Xa - ai);
}

}  // namespace

void AddUniqueNeighbour(std::vector<std::int32_t>& list, std::int32_t group) {
  // Because the lists hold distinct groups, MeansAt counts a neighbour group once, however many
  // member cells touch it.
  for (const std::int32_t g : list)
    if (g == group) return;
  list.push_back(group);
}

void BuildForwardNeighbours(EngineState& state) {
  InversionState& inv = state.Inversion;
  const auto& ids = state.CellGroupIds;
  inv.ForwardNeighbours.assign(inv.GroupCount, ForwardNeighbourLists{});
  for (int i = 0; i < inv.GroupCount; ++i) {
    ForwardNeighbourLists& lists = inv.ForwardNeighbours[i];
    auto add = [&](int direction, std::int32_t g) {
      // Cells of the same group and cells outside every group are skipped, so a direction where
      // only such cells follow the members gets an empty list.
      if (g != i && g >= 0) AddUniqueNeighbour(lists[direction], g);  // any negative group: not inverted
    };
    for (const CellIndex& c : inv.GroupMembers[i]) {
      // Each index is bounded by the extent of the array it indexes, so members on the model's +x,
      // +y or +z face add nothing in that direction. Example: an x extent of 4 and a member at ix
      // 3 give no x neighbour.
      if (static_cast<std::size_t>(c.ix) + 1 < ids.size()) add(kNeighbourX, ids[c.ix + 1][c.iy][c.iz]);
      if (static_cast<std::size_t>(c.iy) + 1 < ids[c.ix].size()) add(kNeighbourY, ids[c.ix][c.iy + 1][c.iz]);
      if (static_cast<std::size_t>(c.iz) + 1 < ids[c.ix][c.iy].size()) add(kNeighbourZ, ids[c.ix][c.iy][c.iz + 1]);
    }
  }
}

void CorrelationCoupling(const EngineState& state, arofsinglem& out, const arofsinglem& a, const arofsinglem& b) {
  CheckGroupVector(state, a);
  CheckGroupVector(state, b);
  // The correlation residual sums over CoupledSet, while CorrelationJacobian sums over
  // FirstMemberSet.
  const CorrelationSums s = SumsOver(CoupledSet(state), a, b);
  out.assign(1, static_cast<float>(CorrelationValue(s.c, s.saa, s.sbb)));
}

void ComputeCouplingResidual(const EngineState& state, arofsinglem& out, const arofsinglem& a, const arofsinglem& b) {
  if (state.CCCriterion) {
    CorrelationCoupling(state, out, a, b);
    return;
  }
  CheckGroupVector(state, a);
  CheckGroupVector(state, b);
  const InversionState& inv = state.Inversion;
  const int G = inv.GroupCount;
  // Lists built for another grouping are rejected when their count differs from GroupCount.
  if (inv.ForwardNeighbours.size() != static_cast<std::size_t>(G))
    throw std::invalid_argument("coupling: forward neighbours not built for these groups");
  const std::vector<bool> coupled = CoupledSet(state);
  // Groups outside the coupled set keep 0 in all three blocks, so they add nothing to the penalty.
  arofsinglem result(3 * static_cast<std::size_t>(G), 0.0f);
  for (int i = 0; i < G; ++i) {
    if (!coupled[i]) continue;
    const NeighbourMeans ma = MeansAt(inv.ForwardNeighbours[i], a, i);
    const NeighbourMeans mb = MeansAt(inv.ForwardNeighbours[i], b, i);
    const float dXa = ma.diff[kNeighbourX], dYa = ma.diff[kNeighbourY], dZa = ma.diff[kNeighbourZ];
    const float dXb = mb.diff[kNeighbourX], dYb = mb.diff[kNeighbourY], dZb = mb.diff[kNeighbourZ];
    result[i] = dYa * dZb - dZa * dYb;
    result[G + i] = dZa * dXb - dXa * dZb;
    result[2 * G + i] = dXa * dYb - dYa * dXb;
  }
  out.swap(result);
}

void AddJacobianEntry(JacobianList& list, double value, std::int32_t key) {
  // Exact-zero derivatives, such as those where a neighbour mean equals the group's value, leave
  // no entry.
  if (value == 0.0) return;
  // A repeated key is merged into one entry; for example, a group listed as both the Y and the Z
  // neighbour of the same group gets one entry for that residual.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->key == key) {
      it->value += value;
      return;
    }
  list.push_back({key, value});
}

void CorrelationJacobian(EngineState& state, const arofsinglem& a, const arofsinglem& b) {
  CheckGroupVector(state, a);
  CheckGroupVector(state, b);
  ResetJacobian(state);
  const std::vector<bool> set = FirstMemberSet(state);
  const CorrelationSums s = SumsOver(set, a, b);
  // For a constant or empty set no entries are made and the lists stay empty after ResetJacobian,
  // matching the residual of 0.
  if (std::sqrt(s.saa * s.sbb) <= kCorrelationRootFloor) return;
  // The step scales with the spread of b and is also used when perturbing a's values.
  const double h = 0.001 * s.sbb;
  const int G = state.Inversion.GroupCount;
  auto& J = state.Inversion.CouplingJacobian;
  for (int k = 0; k < G; ++k) {
    if (!set[k]) continue;
    const double ak = a[k], bk = b[k];
    // Central difference by a(k): a takes the own role, b's deviation and Sbb stay fixed.
    const double dA = PerturbedCorrelation(ak, bk, s.ma, s.mb, s.saa, s.sbb, s.c, h, s.n) -
                      PerturbedCorrelation(ak, bk, s.ma, s.mb, s.saa, s.sbb, s.c, -h, s.n);
    // Key 0, because the correlation residual has a single value.
    AddJacobianEntry(J[k], dA / (2.0 * h), 0);
    // Roles are swapped to differentiate by b(k): b's value, mean and Sbb are perturbed while Saa
    // is held.
    const double dB = PerturbedCorrelation(bk, ak, s.mb, s.ma, s.sbb, s.saa, s.c, h, s.n) -
                      PerturbedCorrelation(bk, ak, s.mb, s.ma, s.sbb, s.saa, s.c, -h, s.n);
    AddJacobianEntry(J[G + k], dB / (2.0 * h), 0);
  }
}

void BuildCouplingJacobian(EngineState& state, const arofsinglem& a, const arofsinglem& b) {
  if (state.CCCriterion) {
    CorrelationJacobian(state, a, b);
    return;
  }
  CheckGroupVector(state, a);
  CheckGroupVector(state, b);
  if (state.Inversion.ForwardNeighbours.size() != static_cast<std::size_t>(state.Inversion.GroupCount))
    throw std::invalid_argument("coupling: forward neighbours not built for these groups");
  ResetJacobian(state);
  const std::vector<bool> coupled = CoupledSet(state);
  for (int i = 0; i < state.Inversion.GroupCount; ++i)
    if (coupled[i]) AddCrossGradientEntries(state, i, a, b);
}

void ScaleCouplingJacobian(EngineState& state) {
  InversionState& inv = state.Inversion;
  const int G = inv.GroupCount;
  // Each call multiplies the entries again, so repeated calls on one build compound the weights.
  const arofsinglem& wa = inv.GroupWeight[state.ActiveField];
  const arofsinglem& wb = inv.GroupWeight[state.OtherField];
  if (wa.size() != static_cast<std::size_t>(G) || wb.size() != static_cast<std::size_t>(G) ||
      inv.CouplingJacobian.size() != 2 * static_cast<std::size_t>(G))
    throw std::invalid_argument("coupling: group weights or Jacobian do not match the group count");
  for (int i = 0; i < G; ++i) {
    for (JacobianEntry& e : inv.CouplingJacobian[i]) e.value *= wa[i];
    for (JacobianEntry& e : inv.CouplingJacobian[G + i]) e.value *= wb[i];
  }
}

void CouplingGradient(const EngineState& state, const arofsinglem& residual, arofsinglem& out) {
  const auto& J = state.Inversion.CouplingJacobian;
  arofsinglem result(J.size(), 0.0f);
  for (std::size_t u = 0; u < J.size(); ++u) {
    double sum = 0.0;
    // at() throws std::out_of_range when a key lies beyond the residual passed in, e.g. a
    // cross-gradient Jacobian paired with a one-value correlation residual.
    for (const JacobianEntry& e : J[u]) sum += static_cast<double>(residual.at(e.key)) * e.value;
    result[u] = static_cast<float>(sum);
  }
  out.swap(result);
}

void AddCouplingProduct(const EngineState& state, const arofsinglem& u, const arofsinglem& stepFactors, arofsinglem& v) {
  const auto& J = state.Inversion.CouplingJacobian;
  if (u.size() != J.size() || v.size() != J.size() || (!stepFactors.empty() && stepFactors.size() != J.size()))
    throw std::invalid_argument("coupling: vectors do not match the joint unknowns");
  // An empty stepFactors gives every unknown a factor of 1.
  auto factor = [&](std::size_t i) { return stepFactors.empty() ? 1.0 : static_cast<double>(stepFactors[i]); };
  // t = J C u lives in residual space, so its length comes from CouplingResidual.
  std::vector<double> t(state.Inversion.CouplingResidual.size(), 0.0);
  for (std::size_t i = 0; i < J.size(); ++i)
    for (const JacobianEntry& e : J[i]) t.at(e.key) += e.value * factor(i) * u[i];
  for (std::size_t i = 0; i < J.size(); ++i) {
    double sum = 0.0;
    // Second pass: forms (J^T t)(i), then applies C and the weight, giving v += w C J^T J C u.
    for (const JacobianEntry& e : J[i]) sum += e.value * t[e.key];
    v[i] += static_cast<float>(factor(i) * sum * state.CrossGradientWeight);
  }
}

double CouplingPenalty(const EngineState& state, const arofsinglem& x, const arofsinglem& other) {
  // Without groups the penalty is 0, which also avoids a division by zero.
  if (state.Inversion.GroupCount == 0) return 0.0;
  arofsinglem c;
  ComputeCouplingResidual(state, c, x, other);
  double sum = 0.0;
  for (const float r : c) sum += static_cast<double>(r) * r;
  // The division is by GroupCount, not by the residual length, so the correlation's single value
  // is divided by G as well. Example: G = 100, weight 1, residual 0.2 give 0.0004.
  return state.CrossGradientWeight * sum / state.Inversion.GroupCount;
}

}  // namespace engine

/*
 * Scores a trial model of ActiveField. The data part averages each point's scaled, weighted
 * squared residual over N + 1. The penalty measures how far each group's deviation from the
 * reference stands from that of its linked neighbours: as an absolute sum over all links for
 * NormType 0, or as squares per link kind otherwise.
 */
#include "engine/misfit.h"

#include <cmath>

#include "engine/focusing_weight.h"
#include "engine/smoothing_operator.h"

namespace engine {
namespace {

constexpr int kFocusedMethod = 4;

double DataMisfit(const EngineState& state) {
  const int f = state.ActiveField;
  const double scale = state.Inversion.DataScale[f];
  const tdata& points = state.FieldPoints[f];
  double sum = 0.0;
  for (const datapoint& p : points) {
    const double r = (p.value * scale - p.response * scale) * p.weight;
    sum += r * r;
  }
  // Dividing by N + 1 gives 0, rather than a division by zero, when the field has no points.
  return sum / (static_cast<double>(points.size()) + 1.0);
}

// The roughness of group i over its links of kind `kind` (every link when kind is 0), with the
// diagonal share `diagonalShare` of e and s psi_i.
double Roughness(const EngineState& state, std::size_t i, int kind, double diagonalShare, const std::vector<double>& y,
                 const std::vector<double>& psi) {
  const InversionState& inv = state.Inversion;
  const arofsinglem& x = inv.GroupVector[state.ActiveField];
  const bool focused = state.Method == kFocusedMethod;
  double weights = 0.0, neighbours = 0.0;
  for (const SmoothingLink& l : inv.SmoothingLinks[i]) {
    if (kind != 0 && l.kind != kind) continue;
    const double wu = l.weight * (focused ? FocusingWeight(state, x[i], x[l.group]) : 1.0);
    weights += wu;
    neighbours += wu * y[static_cast<std::size_t>(l.group)];
  }
  // With K kinds, each kind takes a 1/K share of e and s psi_i, so the kinds together carry the
  // full diagonal once.
  return y[i] * (weights + (state.TermEpsilon + state.Sharpness * psi[i]) * diagonalShare) - neighbours;
}

double Penalty(const EngineState& state) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  if (groups == 0) return 0.0;
  const arofsinglem& x = inv.GroupVector[f];
  const arofsinglem& r = inv.ReferenceVector[f];
  std::vector<double> y(groups), psi(groups, 0.0);
  for (std::size_t i = 0; i < groups; ++i) {
    y[i] = static_cast<double>(x[i]) - r[i];
    if (state.Method == kFocusedMethod) psi[i] = FocusingWeight(state, r[i], x[i]);
  }
  const RobustWeightSet& R = inv.RobustWeights[f];
  // A robust weight is used only when the weights are ready and kind k's set has one value per
  // group; otherwise it is 1.
  const auto q = [&](int k, std::size_t i) { return inv.RobustWeightsReady && R[k].size() == groups ? R[k][i] : 1.0; };
  double sum = 0.0;
  if (state.NormType == 0) {
    // Example with q = 1, u = 1, e = s = 0, one link of weight 1 between two groups and y = (1,
    // 3): a = (1 - 3, 3 - 1) = (-2, 2), so P = 4 / 2 = 2.
    for (std::size_t i = 0; i < groups; ++i) sum += std::fabs(Roughness(state, i, 0, 1.0, y, psi)) * q(0, i);
    return std::fabs(sum) / static_cast<double>(groups);
  }
  const int kinds = SmoothingKindCount(state);
  for (int k = 1; k <= kinds; ++k)
    for (std::size_t i = 0; i < groups; ++i) {
      const double t = Roughness(state, i, k, 1.0 / kinds, y, psi) * q(k, i);
      sum += t * t;
    }
  return sum / static_cast<double>(groups);
}

}  // namespace

double ComputeMisfit(const EngineState& state, bool withPenalty) {
  double phi = DataMisfit(state);
  if (withPenalty) phi += state.SmoothingStart * Penalty(state) * 0.5;
  return phi;
}

}  // namespace engine

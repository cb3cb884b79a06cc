/*
 * Computes robust weights for the active field. Each group's roughness is measured through its
 * smoothing links on the model minus the reference. It is then turned into inverse-root weights
 * normalised to mean 1 over the computed entries.
 */
#include "engine/robust_weights.h"

#include <algorithm>
#include <cmath>

#include "engine/focusing_weight.h"
#include "engine/smoothing_operator.h"

namespace engine {
namespace {

// This negative marker means "not computed". NormaliseRoughness sets such entries to 0, unless the
// whole vector had zero roughness, in which case every entry becomes 1.
constexpr double kNotComputed = -1e-9;

// Turns the roughness entries of v (non-negative; negative entries were not computed) into
// weights of mean 1 over those entries; negative entries become 0.
void NormaliseRoughness(std::vector<double>& v, double b2) {
  double sum = 0.0;
  for (double p : v)
    if (p >= 0.0) sum += p;
  // With no roughness at all, every entry (markers included) becomes 1. The steps below then give
  // equal weights, so the result is all ones.
  if (sum == 0.0) std::fill(v.begin(), v.end(), 1.0);
  double roots = 0.0;
  int count = 0;
  for (double& p : v)
    if (p >= 0.0) {
      p = 1.0 / (std::fabs(p) + b2);
      roots += std::sqrt(p);
      ++count;
    }
  // For example, transformed values 4 and 1 have roots 2 and 1, which sum to 3. The weights are
  // 2·2/3 ≈ 1.33 and 2·1/3 ≈ 0.67, with mean 1.
  for (double& p : v) p = p >= 0.0 ? count * std::sqrt(p) / roots : 0.0;
}

}  // namespace

void ComputeRobustWeights(EngineState& state) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  RobustWeightSet& R = inv.RobustWeights[f];
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  for (auto& v : R) v.assign(groups, 0.0);
  if (!inv.SmoothingTermOn) return;
  for (auto& v : R) std::fill(v.begin(), v.end(), kNotComputed);

  const arofsinglem& x = inv.GroupVector[f];
  const arofsinglem& r = inv.ReferenceVector[f];
  const arofsinglem& x0 = inv.IterationStartVector[f];
  const auto y = [&](std::size_t i) { return static_cast<double>(x[i]) - r[i]; };
  if (state.NormType == 0) {
    for (std::size_t i = 0; i < groups; ++i) {
      double weights = 0.0, neighbours = 0.0;
      for (const SmoothingLink& l : inv.SmoothingLinks[i]) {
        weights += l.weight;
        neighbours += l.weight * y(l.group);
      }
      R[0][i] = std::fabs(y(i) * weights - neighbours);
    }
  } else {
    const int kinds = SmoothingKindCount(state);
    for (int k = 1; k <= kinds; ++k)
      for (std::size_t i = 0; i < groups; ++i) {
        double weights = 0.0, neighbours = 0.0;
        for (const SmoothingLink& l : inv.SmoothingLinks[i])
          if (l.kind == k) {
            weights += l.weight;
            // Per-kind roughness compares the group's current value with its neighbours taken at
            // the iteration start, not with the current model.
            neighbours += l.weight * (static_cast<double>(x0[l.group]) - r[l.group]);
          }
        R[k][i] = std::fabs(y(i) * weights - neighbours) + std::max(R[k][i], 0.0);
      }
  }
  const double b2 = EffectiveFocusThresholdSq(state.FocusThresholdSq[f]);
  for (auto& v : R) NormaliseRoughness(v, b2);
}

}  // namespace engine

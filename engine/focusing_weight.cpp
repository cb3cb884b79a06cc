/*
 * Computes the focusing weight of a link between two group values from the active field's
 * threshold, log-norm and bound settings.
 */
#include "engine/focusing_weight.h"

#include <cmath>

#include "engine/cell_groups.h"

namespace engine {

double EffectiveFocusThresholdSq(double b2) { return b2 > 0.0 ? b2 : kMinFocusThresholdSq; }

double FocusDifference(const EngineState& state, double a, double b) {
  if (state.LogNormOn) return b - a;
  const int f = state.ActiveField;
  const auto param = [&](double u) {
    // With LimitBased, u is mapped back to a parameter and scaled before the signed logarithm.
    return state.LimitBased ? GroupValueToParam(state, u) * state.Inversion.ModelScale[f] : u;
  };
  const double t = state.LinLogThreshold[f];
  return SignedLog(param(b), t) - SignedLog(param(a), t);
}

double FocusingWeight(const EngineState& state, double a, double b) {
  const double b2 = EffectiveFocusThresholdSq(state.FocusThresholdSq[state.ActiveField]);
  const double d = FocusDifference(state, a, b);
  // Example: d squared equal to b2 gives 0.5^0.75, about 0.59.
  return std::pow(b2 / (d * d + b2), 0.75);
}

}  // namespace engine

#pragma once
// The focusing function of the regularisation (method "Focused") for ActiveField: a weight
// W(a, b) = (b2 / (D(a, b)^2 + b2))^0.75 of the link between two group values a and b, near 1 for
// contrasts far below the threshold and falling off for larger ones. D is b - a with LogNormOn, else
// the difference of the signed logarithms (threshold LinLogThreshold) of the two model values
// times ModelScale. b2 is FocusThresholdSq of the field. Pure functions of the state; thread-safe.

#include "engine/engine_state.h"

namespace engine {

// The smallest focusing threshold squared in use: a threshold of 1e-10, the smallest the main
// program sends. A zero or negative b2 would make the weights 0/0 or negative powers, and 1/0 in
// the robust weights.
inline constexpr double kMinFocusThresholdSq = 1e-20;

// b2 as the regularisation uses it: b2 itself when positive, else kMinFocusThresholdSq.
double EffectiveFocusThresholdSq(double b2);

// D(a, b) of ActiveField.
double FocusDifference(const EngineState& state, double a, double b);

// W(a, b) of ActiveField, in (0, 1].
double FocusingWeight(const EngineState& state, double a, double b);

}  // namespace engine

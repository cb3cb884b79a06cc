#pragma once
// A regularisation set-up for the tests of the focusing, robust and smoothing routines: a
// 3 x 3 x 2 model, one group per cell with shuffled numbers (so the links do not follow the loop
// order), random group, reference and start vectors, and random group weights.

#include <cmath>

#include "engine/cell_groups.h"
#include "engine/smoothing_links.h"
#include "engine/tests/inversion_fixture.h"

namespace engine::testing_support {

inline EngineState RegularisationState(int method, int normType, bool diagonal, unsigned seed = 5) {
  EngineState s = GridState(ShuffledNumbers(CellPerGroup(3, 3, 2), seed));
  s.Method = method;
  s.NormType = normType;
  s.DiagonalOn = diagonal;
  s.SmoothRatio = 2.0;
  s.TermEpsilon = method == 4 ? 0.001 : 0.1;
  s.Sharpness = 0.7;
  s.LogNormOn = true;
  s.LinLogThreshold = {1.0, 1.0};
  s.FocusThresholdSq = {0.25, 0.25};
  BuildGroupMembers(s);
  s.Inversion.SideGroupFlags.assign(static_cast<std::size_t>(s.Inversion.GroupCount), 0);
  s.Inversion.SideGroupFlags[3] = 1;
  BuildSmoothingLinks(s);
  InversionState& inv = s.Inversion;
  const auto n = static_cast<std::size_t>(inv.GroupCount);
  inv.SmoothingTermOn = method != 2 && method != 3;
  inv.GroupVector[0] = RandomVector(n, seed + 1);
  inv.ReferenceVector[0] = RandomVector(n, seed + 2, -0.3, 0.3);
  inv.IterationStartVector[0] = RandomVector(n, seed + 3);
  inv.GroupWeight[0] = RandomVector(n, seed + 4, 0.5, 2.0);
  inv.LimitStepFactor[0] = RandomVector(n, seed + 5, 0.3, 1.0);
  return s;
}

// The focusing weight with D(a, b) = b - a (LogNormOn), written out for the tests.
inline double PlainFocusingWeight(double a, double b, double b2) {
  const double d = b - a;
  return std::pow(b2 / (d * d + b2), 0.75);
}

}  // namespace engine::testing_support

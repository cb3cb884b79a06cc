/*
 * Builds the read-only quadrature tables for one field: the base positions, the four nested rules,
 * the vertical pair weights, trilinear corner weights at all 125 base nodes and a corner-mirrored
 * node numbering. RuleSlotOfOrder finds a rule by its node count.
 */
#include "engine/quadrature_tables.h"

namespace engine {

// Any order other than 1, 2, 3 or 5, such as 4, gives -1 and so selects no rule.
int RuleSlotOfOrder(int order) {
  switch (order) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    default: return -1;
  }
}

QuadratureTables InitQuadratureTables(bool isGravity) {
  QuadratureTables t;
  t.IsGravity = isGravity;
  t.BasePositions = {0.0, 0.146446609407, 0.5, 0.853553390593, 1.0};
  t.Rules[0] = {1, {2}, {1.0}};
  t.Rules[1] = {2, {0, 4}, {0.5, 0.5}};
  t.Rules[2] = {3, {0, 2, 4}, {0.1666666666666665, 0.6666666666666665, 0.1666666666666665}};
  t.Rules[3] = {5, {0, 1, 2, 3, 4}, {1.0 / 30, 4.0 / 15, 2.0 / 5, 4.0 / 15, 1.0 / 30}};
  t.VerticalPairWeights = isGravity ? std::array<double, 2>{-1.0, 1.0} : std::array<double, 2>{0.5, 0.5};

  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b)
      for (int c = 0; c < 5; ++c) {
        const int n = 25 * a + 5 * b + c;
        for (int k = 0; k < 8; ++k) {
          const int A = k >> 2, B = (k >> 1) & 1, C = k & 1;
          // A = 0 takes 1 - t, so the eight corner weights at one node sum to 1; at node 0 (t = 0
          // on every axis) corner 0 gets 1 and the others get 0.
          const double wa = A ? t.BasePositions[a] : 1 - t.BasePositions[a];
          const double wb = B ? t.BasePositions[b] : 1 - t.BasePositions[b];
          const double wc = C ? t.BasePositions[c] : 1 - t.BasePositions[c];
          t.TrilinearWeights[n][k] = wa * wb * wc;
        }
      }

  for (int q = 0; q < 4; ++q) {
    const bool mirrorA = (q >> 1) & 1, mirrorB = q & 1;
    for (int la = 0; la < 5; ++la)
      for (int lb = 0; lb < 5; ++lb)
        for (int c = 0; c < 5; ++c) {
          const int a = mirrorA ? 4 - la : la;
          const int b = mirrorB ? 4 - lb : lb;
          t.CornerLocalNodes[q][25 * la + 5 * lb + c] = 25 * a + 5 * b + c;
        }
  }
  return t;
}

}  // namespace engine

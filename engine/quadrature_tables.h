#pragma once
// Tables of the product quadrature over a trilinear-mapped cell.
//
// Each cell axis carries five base positions t0..t4 = (1 - cos(k pi / 4)) / 2; the 5 x 5 x 5
// base-node lattice is numbered n = 25 a + 5 b + c (a along x towards ix + 1, b along y towards
// iy + 1, c downwards towards layer iz + 1). The nested rules on one axis use 1, 2, 3 or 5 of the
// base positions, so one set of kernel values at base nodes serves all of them.
// The tables depend on the field only through `VerticalPairWeights`; they are built once per
// matrix build and then only read (thread safe).

#include <array>

namespace engine {

inline constexpr int kBaseNodes = 125;

// One nested rule on [0, 1]: its base positions and weights.
struct QuadratureRule {
  int Count = 0;                       // 1, 2, 3 or 5 nodes
  std::array<int, 5> Positions{};      // base positions used (0..4)
  std::array<double, 5> Weights{};
};

struct QuadratureTables {
  bool IsGravity = false;
  std::array<double, 5> BasePositions{};
  // Slots 0..3: 1-node midpoint, 2-node ends, Simpson (weights as the decimals 0.1666666666666665
  // and 0.6666666666666665), 5-node Clenshaw-Curtis.
  std::array<QuadratureRule, 4> Rules{};
  // The 2-node vertical rule inside product rules: (-1, +1) for gravity, whose tag-0 kernel is the
  // vertical antiderivative, so that rule is the exact difference bottom minus top; (0.5, 0.5)
  // for the magnetic field.
  std::array<double, 2> VerticalPairWeights{};
  // Weight of corner k = 4 A + 2 B + C (mesh node (ix + A, iy + B, iz + C)) at base node n.
  std::array<std::array<double, 8>, kBaseNodes> TrilinearWeights{};
  // Base-node lattice seen from top corner q = 2 A + B (mesh node (ix + A, iy + B, iz)): local
  // node 25 a' + 5 b' + c maps to the base node whose a runs away from the corner (a = 4 - a'
  // when A = 1), likewise b; c is not mirrored. Local (a', 0, 0), (0, b', 0) and (0, 0, c) are
  // the corner's edges along x, y and z.
  std::array<std::array<int, kBaseNodes>, 4> CornerLocalNodes{};
};

// Rule slot of an order (1, 2, 3 or 5 nodes); -1 for other counts.
int RuleSlotOfOrder(int order);

// `InitQuadratureTables`: fills every table for the field.
QuadratureTables InitQuadratureTables(bool isGravity);

}  // namespace engine

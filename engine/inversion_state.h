#pragma once
// The state of a running inversion that the group, scaling, product, link and regularisation
// routines share: the group tables, the per-field group-space vectors and factors, the smoothing
// links and the robust weights. All tables are rebuilt at the start of every inversion task and
// kept until the next one. Per-field arrays are indexed by field number (0 magnetic, 1 gravity);
// per-group vectors by group number 0 .. GroupCount - 1 (a cell with a negative group number
// belongs to no group and is never used as an index).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/aligned_array.h"
#include "engine/param_transform.h"

namespace engine {

// A model cell, indices into the model arrays [ix][iy][iz].
struct CellIndex {
  std::int32_t ix = 0;
  std::int32_t iy = 0;
  std::int32_t iz = 0;
};

// One link of a group to a neighbour group.
struct SmoothingLink {
  std::int32_t group = 0;          // the linked group
  std::int32_t kind = 0;           // 1 to 14 (see smoothing_links.h)
  double weight = 0.0;             // smoothness ratio, a-priori and border factors
  std::array<double, 2> focus{};   // focusing weight per field, rewritten every iteration
};

// A link seen from the group it points at: the group that holds it and the link's number in the
// flat numbering of all links (a group's links numbered on from SmoothingLinkTables::linkStart).
struct IncomingLink {
  std::int32_t source = 0;
  std::int32_t link = 0;
};

// The smoothing links as flat tables for the pooled smoothing operator, built with the links once
// per task: the flat number of every group's first link, and per group n and link kind k the links
// of kind k that point at n, ordered by holding group, then by their place in its list.
struct SmoothingLinkTables {
  int kinds = 0;                            // the number of link kinds K the tables cover
  std::vector<std::int32_t> linkStart;      // GroupCount + 1 entries
  std::vector<std::int32_t> incomingStart;  // GroupCount x K + 1 entries, key n x K + k - 1
  std::vector<IncomingLink> incoming;
};

// One entry of a sparse Jacobian list: the index of a residual value and the derivative of that
// residual by the list's unknown.
struct JacobianEntry {
  std::int32_t key = 0;
  double value = 0.0;
};
using JacobianList = std::vector<JacobianEntry>;

// The forward neighbour groups of one group, in this order: at y + 1, at x + 1, at z + 1.
inline constexpr int kNeighbourY = 0;
inline constexpr int kNeighbourX = 1;
inline constexpr int kNeighbourZ = 2;
using ForwardNeighbourLists = std::array<std::vector<std::int32_t>, 3>;

// Number of robust weight vectors per field: R0 for the grouped norm, R1..R14 for the link kinds.
inline constexpr int kRobustVectorCount = 16;
using RobustWeightSet = std::array<std::vector<double>, kRobustVectorCount>;

struct InversionState {
  // Cell groups.
  int GroupCount = 0;
  std::vector<std::vector<CellIndex>> GroupMembers;  // per group, in ix, iy, iz loop order
  std::vector<std::vector<std::int32_t>> GroupRows;  // per group, its sensitivity rows in row order
  std::vector<std::uint8_t> EdgeGroupFlags;          // per group, 1 for groups on the model's sides/bottom
  std::array<arofsinglem, 2> GroupVector;            // the unknowns, scaled and transformed

  // Scaling, weights and chain factors.
  std::array<ParamTransform, 2> FieldTransform;
  std::array<double, 2> DataScale{1.0, 1.0};
  std::array<double, 2> ModelScale{1.0, 1.0};
  std::array<arofsinglem, 2> GroupSensitivity;  // per group
  std::array<arofsinglem, 2> GroupWeight;       // per group
  std::array<arofsinglem, 2> PointWeight;       // per point: weight x DataScale
  std::array<arofsinglem, 2> GroupChainFactor;  // per group: d(model)/d(group value) x GroupWeight
  std::array<arofsinglem, 2> WeightedResidual;  // per point
  std::array<arofsinglem, 2> DataGradient;      // per group

  // Scratch of the group-space products, one entry per vector of a block product: the expanded
  // cell vectors, the weighted data vectors between the two products and the projected rows; and
  // the rows that belong to a group.
  std::vector<arofsinglem> PoolInput;
  std::vector<std::uint8_t> PoolRowMask;
  std::vector<arofsinglem> PoolData;
  std::vector<arofsinglem> PoolOutput;

  // Smoothing links and the regularisation term.
  std::vector<std::vector<SmoothingLink>> SmoothingLinks;  // per group, in the order made
  SmoothingLinkTables SmoothingTables;                     // rebuilt with SmoothingLinks
  std::vector<std::uint8_t> SideGroupFlags;  // per group; set by the inversion driver
  bool SmoothingTermOn = true;               // false for Marquardt and blocks; set by the driver
  std::array<arofsinglem, 2> SmoothingGradient;
  std::array<RobustWeightSet, 2> RobustWeights;
  bool RobustWeightsReady = false;  // set by the driver around ComputeRobustWeights
  // Scratch of the smoothing operator: per flat link its weight x factor, per group and kind the
  // kind's term and diagonal (key i x K + k - 1).
  std::vector<double> SmoothingLinkFactor;
  std::vector<double> SmoothingKindTerm;
  std::vector<double> SmoothingKindDiagonal;

  // Vectors the driver keeps per field and the regularisation reads.
  std::array<arofsinglem, 2> ReferenceVector;       // the reference model in group units
  std::array<arofsinglem, 2> IterationStartVector;  // the group vector at the start of the iteration
  std::array<arofsinglem, 2> LimitStepFactor;       // per-group step factors of the limit-based mode

  // Joint coupling (joint_coupling.h). The joint unknowns are the active field's groups followed
  // by the other field's (2 x GroupCount).
  std::vector<ForwardNeighbourLists> ForwardNeighbours;  // per group
  std::vector<JacobianList> CouplingJacobian;            // per joint unknown
  arofsinglem CouplingResidual;                          // 3 x GroupCount values, or one (correlation)
  arofsinglem CouplingGradientVector;                    // per joint unknown

  // Layered term (layered_term.h).
  std::vector<JacobianList> LayeredJacobian;  // per group, keys are column-pair indices
  arofsinglem LayeredResidualVector;          // per column pair
  arofsinglem LayeredGradientVector;          // per group
};

}  // namespace engine

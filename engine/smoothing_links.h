#pragma once
// Smoothing links: for every group, the neighbour groups it is compared with by the
// regularisation term. A member cell (ix, iy, iz) looks one cell back along an axis (and, with
// DiagonalOn, along four diagonals); the first member that meets a new neighbour group makes the
// link. Kinds and weights (h = 1/sqrt(SmoothRatio), v = sqrt(SmoothRatio), A the a-priori factor,
// B the border factor):
//   1 (ix-1, iy, iz) h*B    2 (ix, iy-1, iz) h*B    3 (ix, iy, iz-1) v*A(0,0)*B
//   4 (ix-1, iy-1, iz-1) 0.25*A(-1,-1)*B    5 (ix-1, iy-1, iz) 0.25*B
//   6 (ix-1, iy, iz-1) 0.25*A(-1,0)*B       7 (ix, iy-1, iz-1) 0.25*A(0,-1)*B
// Mirroring then gives every link its reverse with the same weight; with NormType 2 the reverse
// carries the kind plus 3 (plus 7 with DiagonalOn), so the regularisation can tell them apart.
// The result is symmetric and free of duplicates whatever the order of the group numbers: every
// pair of neighbour groups is linked exactly once in each direction. Main thread only.

#include "engine/engine_state.h"

namespace engine {

// K, the number of separately treated link kinds: 3 (7 with DiagonalOn), or for NormType 2,
// whose mirrored links carry kinds of their own, 6 (14).
int SmoothingKindCount(const EngineState& state);

// The flat tables of links for K = kinds link kinds (links of other kinds are left out).
SmoothingLinkTables BuildSmoothingLinkTables(const std::vector<std::vector<SmoothingLink>>& links, int kinds);

// Whether tables were built from links with this kind count (the link counts per group agree).
bool SmoothingLinkTablesFit(const SmoothingLinkTables& tables, const std::vector<std::vector<SmoothingLink>>& links,
                            int kinds);

// Rebuilds SmoothingLinks (GroupCount lists, focusing weights 0) and SmoothingTables. Needs GroupMembers, CellGroupIds
// (cells with negative numbers are never linked), SmoothRatio (taken as 1 when not positive),
// DiagonalOn, NormType, AprioriMask and SideGroupFlags (a group missing from it counts as not on
// the side).
void BuildSmoothingLinks(EngineState& state);

// The a-priori factor of a link made by member memberIndex of group: 0.01 when the member's cell
// and the cell at (ix + dx, iy + dy) (clamped at 0) of the same layer are both inside the
// a-priori mask, else 1 (also when there is no mask or the layer is empty).
double AprioriLinkFactor(const EngineState& state, int group, int memberIndex, int dx, int dy);

// The border factor: 1 when the side flags of groups a and b are equal, 3 when they differ.
double BorderLinkFactor(const EngineState& state, int a, int b);

}  // namespace engine

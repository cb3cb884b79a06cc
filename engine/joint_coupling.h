#pragma once
// Joint-inversion coupling: the residual that ties the magnetic and the gravity model together,
// its Jacobian by the joint unknowns and the products the joint update equations need.
//
// The joint unknowns are 2 x GroupCount values: the groups of ActiveField (vector a) first, then
// those of OtherField (vector b). Two couplings exist:
//  - cross-gradient (default): per group of the coupled set, the cross product of the
//    forward-difference gradients of a and b (3 x GroupCount residual values, components x, y, z
//    in blocks); zero where the two models vary along the same direction;
//  - correlation ("CC criteria", CCCriterion): one value, 1 - |correlation of a and b|.
// The coupled set holds the groups with at least one member, all members at or below layer
// CrossGradientSkipLayers (iz >= skip).
//
// Per iteration the driver calls, on the current group vectors a and b:
//   ComputeCouplingResidual(state, Inversion.CouplingResidual, a, b);
//   BuildCouplingJacobian(state, a, b); ScaleCouplingJacobian(state);
//   CouplingGradient(state, Inversion.CouplingResidual, Inversion.CouplingGradientVector);
// after BuildForwardNeighbours once per task (cross-gradient only). The update equations add
// AddCouplingProduct to their operator, and the misfit of the second field adds CouplingPenalty.
//
// All routines run on the main thread, report no error and need the group tables of
// cell_groups.h (GroupCount, GroupMembers) and a CellGroupIds array shaped like the model. Group
// vectors must hold GroupCount values (std::invalid_argument otherwise, nothing changed).

#include "engine/engine_state.h"

namespace engine {

// Fills Inversion.ForwardNeighbours: for every group, the distinct groups (other than itself and
// a negative group, which is not inverted) of the cells at y + 1, x + 1 and z + 1 of its members,
// in member order.
void BuildForwardNeighbours(EngineState& state);

// Appends group to list unless it is already listed.
void AddUniqueNeighbour(std::vector<std::int32_t>& list, std::int32_t group);

// out := the coupling residual of a and b: CorrelationCoupling with CCCriterion, else the
// cross-gradient of a and b (3 x GroupCount values, zero outside the coupled set). Neighbour means
// are single-precision sums of v(n) / count; a direction without neighbours contributes no
// difference. Needs ForwardNeighbours for the cross-gradient.
void ComputeCouplingResidual(const EngineState& state, arofsinglem& out, const arofsinglem& a, const arofsinglem& b);

// out := one value, 1 - |C / sqrt(Saa Sbb)| over the coupled set (C the sum of products of the
// deviations from the means, Saa and Sbb the sums of squared deviations); 0 when that root is not
// above 1e-20 (a constant model has no correlation to ask for).
void CorrelationCoupling(const EngineState& state, arofsinglem& out, const arofsinglem& a, const arofsinglem& b);

// Fills Inversion.CouplingJacobian (one list per joint unknown): CorrelationJacobian with
// CCCriterion; else the analytic derivatives of the cross-gradient residual, with the mean of an
// empty neighbour list held at the group's current value.
void BuildCouplingJacobian(EngineState& state, const arofsinglem& a, const arofsinglem& b);

// Fills Inversion.CouplingJacobian with the central-difference derivatives (key 0) of the
// correlation residual over the groups whose first member is at or below the skipped layers.
// The step is h = 0.001 x Sbb; each perturbation moves only the group's own deviation and the mean
// by h / n, so the entries are (1 - 1/n) times the exact derivative. No entry when the root of
// Saa Sbb is not above 1e-20.
void CorrelationJacobian(EngineState& state, const arofsinglem& a, const arofsinglem& b);

// Adds value to list's entry with this key (searched from the end) or appends a new entry; a value
// of exactly 0 adds nothing.
void AddJacobianEntry(JacobianList& list, double value, std::int32_t key);

// Multiplies every entry of unknown i of a by GroupWeight(i) of ActiveField and of unknown i of b
// by GroupWeight(i) of OtherField.
void ScaleCouplingJacobian(EngineState& state);

// out := J^T residual: per joint unknown, the sum over its entries of residual(key) x value.
void CouplingGradient(const EngineState& state, const arofsinglem& residual, arofsinglem& out);

// The coupling part of the joint update operator: v += CrossGradientWeight x C J^T J C u, where
// u and v hold the joint unknowns and C is the diagonal of stepFactors (the joint step factors of
// the limit-based mode; pass an empty array for 1). Sums in double. Needs the CouplingJacobian
// and the CouplingResidual of the same iteration (the residual's length bounds the keys).
void AddCouplingProduct(const EngineState& state, const arofsinglem& u, const arofsinglem& stepFactors, arofsinglem& v);

// The coupling penalty of a misfit: CrossGradientWeight x |residual(x, other)|^2 / GroupCount
// (0 without groups).
double CouplingPenalty(const EngineState& state, const arofsinglem& x, const arofsinglem& other);

}  // namespace engine

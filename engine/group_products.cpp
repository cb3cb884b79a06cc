/*
 * Multiplies the active field's grouped sensitivity rows with group vectors and with data vectors
 * by running staged jobs on the worker pool. Group vectors are scaled by GroupChainFactor in place
 * and expanded into per-row vectors in PoolInput, which the stages accumulate into point-space
 * results weighted by PointWeight. The transpose direction weights the data vector in place,
 * projects it onto the rows marked in PoolRowMask, then sums each group's rows and scales by the
 * chain factor. PoolInput, PoolData, PoolOutput and PoolRowMask are shared scratch in
 * InversionState, so these calls must not overlap.
 */
#include "engine/group_products.h"

#include <stdexcept>

#include "engine/cell_groups.h"
#include "engine/matrix_jobs.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

// Throws std::invalid_argument unless u and the field's chain factor both hold exactly GroupCount
// entries.
void CheckGroupVector(const InversionState& inv, int f, const arofsinglem& u) {
  if (u.size() != static_cast<std::size_t>(inv.GroupCount) || inv.GroupChainFactor[f].size() != u.size())
    throw std::invalid_argument("group vector does not fit the groups");
}

// The chain factor is checked too, because SumGroupRows scales the result by it.
void CheckDataVector(const InversionState& inv, int f, const arofsinglem& d) {
  if (d.size() != inv.PointWeight[f].size() ||
      inv.GroupChainFactor[f].size() != static_cast<std::size_t>(inv.GroupCount))
    throw std::invalid_argument("data vector does not fit the points");
}

// input := the cell vector of u (u(g) in every row of group g, 0 in rows of no group).
void ExpandToRows(const InversionState& inv, std::size_t rowCount, const arofsinglem& u, arofsinglem& input) {
  // Rows of no group stay 0; a row listed in two groups keeps the later group's value.
  input.assign(rowCount, 0.0f);
  for (std::size_t g = 0; g < inv.GroupRows.size(); ++g)
    for (std::int32_t r : inv.GroupRows[g]) input[r] = u[g];
}

// The first `count` scratch vectors of one kind, as a block of outputs.
OutputBlock ScratchBlock(std::vector<arofsinglem>& scratch, std::size_t count) {
  // Scratch only grows, so earlier vectors are kept for later calls; the pointers stay valid until
  // a later resize.
  if (scratch.size() < count) scratch.resize(count);
  OutputBlock block;
  for (std::size_t j = 0; j < count; ++j) block.push_back(&scratch[j]);
  return block;
}

VectorBlock AsInputs(const OutputBlock& block) { return VectorBlock(block.begin(), block.end()); }

// PoolRowMask := 1 for the rows of a group, else 0.
void MarkGroupedRows(InversionState& inv, std::size_t rowCount) {
  // Rows outside every group are marked 0.
  inv.PoolRowMask.assign(rowCount, 0);
  for (const auto& groupRows : inv.GroupRows)
    for (std::int32_t r : groupRows) inv.PoolRowMask[r] = 1;
}

// out(g) := c(g) x the sum of projected(r) over the rows of group g, in GroupRows order.
void SumGroupRows(const InversionState& inv, int f, const arofsinglem& projected, arofsinglem& out) {
  out.assign(static_cast<std::size_t>(inv.GroupCount), 0.0f);
  for (std::size_t g = 0; g < out.size(); ++g)
    for (std::int32_t r : inv.GroupRows[g]) out[g] += projected[r];
  VecMul(out, inv.GroupChainFactor[f]);
}

// The checked rows of ActiveField, with each u multiplied by c in place and expanded into its
// PoolInput vector.
const kernel& ExpandGroupVectors(EngineState& state, const std::vector<arofsinglem*>& us) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const kernel& rows = GroupedSensitivityRows(state, inv.PointWeight[f].size());
  // Every vector is checked before any is scaled, so a bad one throws before the others are
  // changed.
  for (arofsinglem* u : us) CheckGroupVector(inv, f, *u);
  if (inv.PoolInput.size() < us.size()) inv.PoolInput.resize(us.size());
  for (std::size_t j = 0; j < us.size(); ++j) {
    // The caller's vector is overwritten by u times c.
    VecMul(*us[j], inv.GroupChainFactor[f]);
    ExpandToRows(inv, rows.size(), *us[j], inv.PoolInput[j]);
  }
  return rows;
}

}  // namespace

void PoolMatrixTimesVector(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u) {
  InversionState& inv = state.Inversion;
  const arofsinglem& pointWeight = inv.PointWeight[state.ActiveField];
  const kernel& rows = ExpandGroupVectors(state, {&u});
  const JobStage stages[] = {AccumulateRowsStage(pool, rows, inv.PoolInput[0], pointWeight.size()),
                             ReducePartialsStage(pool, rows.size(), pointWeight.size(), out, &pointWeight, 1)};
  pool.RunJob(WorkerJob::JobAccumulateResponse, stages, state.UsePool);
}

void PoolMatrixTransposeTimes(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& d) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& pointWeight = inv.PointWeight[f];
  const kernel& rows = GroupedSensitivityRows(state, pointWeight.size());
  CheckDataVector(inv, f, d);
  // The caller's d is overwritten by d times the point weights.
  VecMul(d, pointWeight);
  MarkGroupedRows(inv, rows.size());
  const OutputBlock projected = ScratchBlock(inv.PoolOutput, 1);
  const JobStage stages[] = {ProjectRowsStage(rows, d, &inv.PoolRowMask, *projected[0])};
  pool.RunJob(WorkerJob::JobProjectResidual, stages, state.UsePool);
  SumGroupRows(inv, f, *projected[0], out);
}

void PoolNormalProduct(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u) {
  // The single-vector case of the batched product.
  PoolNormalProducts(state, pool, {&out}, {&u});
}

void PoolNormalProducts(EngineState& state, WorkerPool& pool, const std::vector<arofsinglem*>& outs,
                        const std::vector<arofsinglem*>& us) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& pointWeight = inv.PointWeight[f];
  const kernel& rows = ExpandGroupVectors(state, us);
  MarkGroupedRows(inv, rows.size());
  const std::size_t count = us.size();
  const OutputBlock inputs = ScratchBlock(inv.PoolInput, count), data = ScratchBlock(inv.PoolData, count),
                    projected = ScratchBlock(inv.PoolOutput, count);
  // The data vectors are weighted twice, as the two products do one after the other.
  const JobStage stages[] = {AccumulateRowsStage(pool, rows, AsInputs(inputs), pointWeight.size()),
                             ReducePartialsStage(pool, rows.size(), pointWeight.size(), data, &pointWeight, 2),
                             ProjectRowsStage(rows, AsInputs(data), &inv.PoolRowMask, projected)};
  pool.RunJob(WorkerJob::JobAccumulateResponse, stages, state.UsePool);
  for (std::size_t j = 0; j < count; ++j) SumGroupRows(inv, f, *projected[j], *outs[j]);
}

void ComputeGradient(EngineState& state, WorkerPool& pool) {
  const int f = state.ActiveField;
  // A copy, because the transpose product weights its data vector in place and WeightedResidual
  // must stay unchanged.
  arofsinglem residual = state.Inversion.WeightedResidual[f];
  PoolMatrixTransposeTimes(state, pool, state.Inversion.DataGradient[f], residual);
}

}  // namespace engine

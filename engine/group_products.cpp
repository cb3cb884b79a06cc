#include "engine/group_products.h"

#include <stdexcept>

#include "engine/cell_groups.h"
#include "engine/matrix_jobs.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

void CheckGroupVector(const InversionState& inv, int f, const arofsinglem& u) {
  if (u.size() != static_cast<std::size_t>(inv.GroupCount) || inv.GroupChainFactor[f].size() != u.size())
    throw std::invalid_argument("group vector does not fit the groups");
}

void CheckDataVector(const InversionState& inv, int f, const arofsinglem& d) {
  if (d.size() != inv.PointWeight[f].size() ||
      inv.GroupChainFactor[f].size() != static_cast<std::size_t>(inv.GroupCount))
    throw std::invalid_argument("data vector does not fit the points");
}

// PoolInput := the cell vector of u (u(g) in every row of group g, 0 in rows of no group).
void ExpandToRows(InversionState& inv, std::size_t rowCount, const arofsinglem& u) {
  inv.PoolInput.assign(rowCount, 0.0f);
  for (std::size_t g = 0; g < inv.GroupRows.size(); ++g)
    for (std::int32_t r : inv.GroupRows[g]) inv.PoolInput[r] = u[g];
}

// PoolRowMask := 1 for the rows of a group, else 0.
void MarkGroupedRows(InversionState& inv, std::size_t rowCount) {
  inv.PoolRowMask.assign(rowCount, 0);
  for (const auto& groupRows : inv.GroupRows)
    for (std::int32_t r : groupRows) inv.PoolRowMask[r] = 1;
}

// out(g) := c(g) x the sum of PoolOutput over the rows of group g, in GroupRows order.
void SumGroupRows(InversionState& inv, int f, arofsinglem& out) {
  out.assign(static_cast<std::size_t>(inv.GroupCount), 0.0f);
  for (std::size_t g = 0; g < out.size(); ++g)
    for (std::int32_t r : inv.GroupRows[g]) out[g] += inv.PoolOutput[r];
  VecMul(out, inv.GroupChainFactor[f]);
}

// The checked rows of ActiveField, with u multiplied by c in place and expanded into PoolInput.
const kernel& ExpandGroupVector(EngineState& state, arofsinglem& u) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const kernel& rows = GroupedSensitivityRows(state, inv.PointWeight[f].size());
  CheckGroupVector(inv, f, u);
  VecMul(u, inv.GroupChainFactor[f]);
  ExpandToRows(inv, rows.size(), u);
  return rows;
}

}  // namespace

void PoolMatrixTimesVector(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u) {
  InversionState& inv = state.Inversion;
  const arofsinglem& pointWeight = inv.PointWeight[state.ActiveField];
  const kernel& rows = ExpandGroupVector(state, u);
  const JobStage stages[] = {AccumulateRowsStage(pool, rows, inv.PoolInput, pointWeight.size()),
                             ReducePartialsStage(pool, rows.size(), pointWeight.size(), out, &pointWeight, 1)};
  pool.RunJob(WorkerJob::JobAccumulateResponse, stages, state.UsePool);
}

void PoolMatrixTransposeTimes(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& d) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& pointWeight = inv.PointWeight[f];
  const kernel& rows = GroupedSensitivityRows(state, pointWeight.size());
  CheckDataVector(inv, f, d);
  VecMul(d, pointWeight);
  MarkGroupedRows(inv, rows.size());
  const JobStage stages[] = {ProjectRowsStage(rows, d, &inv.PoolRowMask, inv.PoolOutput)};
  pool.RunJob(WorkerJob::JobProjectResidual, stages, state.UsePool);
  SumGroupRows(inv, f, out);
}

void PoolNormalProduct(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& pointWeight = inv.PointWeight[f];
  const kernel& rows = ExpandGroupVector(state, u);
  MarkGroupedRows(inv, rows.size());
  // The data vector is weighted twice, as the two products do one after the other.
  const JobStage stages[] = {AccumulateRowsStage(pool, rows, inv.PoolInput, pointWeight.size()),
                             ReducePartialsStage(pool, rows.size(), pointWeight.size(), inv.PoolData, &pointWeight, 2),
                             ProjectRowsStage(rows, inv.PoolData, &inv.PoolRowMask, inv.PoolOutput)};
  pool.RunJob(WorkerJob::JobAccumulateResponse, stages, state.UsePool);
  SumGroupRows(inv, f, out);
}

void ComputeGradient(EngineState& state, WorkerPool& pool) {
  const int f = state.ActiveField;
  arofsinglem residual = state.Inversion.WeightedResidual[f];
  PoolMatrixTransposeTimes(state, pool, state.Inversion.DataGradient[f], residual);
}

}  // namespace engine

#include "engine/group_products.h"

#include <stdexcept>

#include "engine/cell_groups.h"
#include "engine/matrix_jobs.h"
#include "engine/vector_kernels.h"

namespace engine {

void PoolMatrixTimesVector(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& pointWeight = inv.PointWeight[f];
  const kernel& rows = GroupedSensitivityRows(state, pointWeight.size());
  if (u.size() != static_cast<std::size_t>(inv.GroupCount) || inv.GroupChainFactor[f].size() != u.size())
    throw std::invalid_argument("group vector does not fit the groups");
  VecMul(u, inv.GroupChainFactor[f]);
  arofsinglem& cells = inv.PoolInput;
  cells.assign(rows.size(), 0.0f);
  for (std::size_t g = 0; g < inv.GroupRows.size(); ++g)
    for (std::int32_t r : inv.GroupRows[g]) cells[r] = u[g];
  RunAccumulateResponse(pool, state.UsePool, rows, cells, pointWeight.size(), out);
  VecMul(out, pointWeight);
}

void PoolMatrixTransposeTimes(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& d) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& pointWeight = inv.PointWeight[f];
  const kernel& rows = GroupedSensitivityRows(state, pointWeight.size());
  if (d.size() != pointWeight.size() || inv.GroupChainFactor[f].size() != static_cast<std::size_t>(inv.GroupCount))
    throw std::invalid_argument("data vector does not fit the points");
  VecMul(d, pointWeight);
  RunProjectResidual(pool, state.UsePool, rows, d, inv.PoolOutput);
  out.assign(static_cast<std::size_t>(inv.GroupCount), 0.0f);
  for (std::size_t g = 0; g < out.size(); ++g)
    for (std::int32_t r : inv.GroupRows[g]) out[g] += inv.PoolOutput[r];
  VecMul(out, inv.GroupChainFactor[f]);
}

void ComputeGradient(EngineState& state, WorkerPool& pool) {
  const int f = state.ActiveField;
  arofsinglem residual = state.Inversion.WeightedResidual[f];
  PoolMatrixTransposeTimes(state, pool, state.Inversion.DataGradient[f], residual);
}

}  // namespace engine

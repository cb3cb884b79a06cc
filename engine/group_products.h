#pragma once
// The products of the active field's sensitivity matrix G in group space, as the normal
// equations of the inversion use them:
//   PoolMatrixTimesVector:     out = w o (Ggr (c o u))   (a group vector to predicted data)
//   PoolMatrixTransposeTimes:  out = c o (Ggr^T (w o d)) (a data vector back onto the groups)
// where Ggr sums the rows of each group, c is GroupChainFactor and w is PointWeight of
// ActiveField, and o is the element-wise product. Rows in no group take no part. Both run on the
// worker pool when state.UsePool is set (jobs 1 and 2), else in the calling thread, over the
// pool's fixed chunk grid (matrix_jobs.h): the result is the same bit for bit for every number of
// workers. Coordinating thread only. All sums are single precision. They throw
// std::invalid_argument when the matrix or a vector does not fit the groups or points (nothing is
// changed then).

#include "engine/engine_state.h"
#include "engine/worker_pool.h"

namespace engine {

// out := w o Ggr (c o u), one value per point. u (GroupCount values) is multiplied by c in place:
// pass a scratch copy.
void PoolMatrixTimesVector(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u);

// out := c o Ggr^T (w o d), GroupCount values. d (one value per point) is multiplied by w in
// place: pass a scratch copy.
void PoolMatrixTransposeTimes(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& d);

// out := PoolMatrixTransposeTimes(PoolMatrixTimesVector(u)), c o Ggr^T W^2 Ggr (c o u), the same
// bit for bit, in one pool job (both products and the reduction between them). u is multiplied by
// c in place: pass a scratch copy.
void PoolNormalProduct(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u);

// The normal product of several group vectors in one pool job that reads each matrix row once for
// all of them: outs[j] := PoolNormalProduct(us[j]), the same bit for bit as one product at a time
// (every vector's sums run in the same fixed chunk order). Each us[j] is multiplied by c in place.
// The pointers must be distinct; outs[j] is sized here.
void PoolNormalProducts(EngineState& state, WorkerPool& pool, const std::vector<arofsinglem*>& outs,
                        const std::vector<arofsinglem*>& us);

// DataGradient of ActiveField := PoolMatrixTransposeTimes of a copy of WeightedResidual (which
// stays unchanged).
void ComputeGradient(EngineState& state, WorkerPool& pool);

}  // namespace engine

#pragma once
// The products of the active field's sensitivity matrix G in group space, as the normal
// equations of the inversion use them:
//   PoolMatrixTimesVector:     out = w o (Ggr (c o u))   (a group vector to predicted data)
//   PoolMatrixTransposeTimes:  out = c o (Ggr^T (w o d)) (a data vector back onto the groups)
// where Ggr sums the rows of each group, c is GroupChainFactor and w is PointWeight of
// ActiveField, and o is the element-wise product. Rows in no group take no part. Both run on the
// worker pool when state.UsePool is set (jobs 1 and 2), else serially in the calling thread; the
// pooled sums are added in chunk order, so they may differ from the serial ones in rounding, but
// a given pool size always gives the same result. Coordinating thread only. All sums are single
// precision. They throw std::invalid_argument when the matrix or a vector does not fit the groups
// or points (nothing is changed then).

#include "engine/engine_state.h"
#include "engine/worker_pool.h"

namespace engine {

// out := w o Ggr (c o u), one value per point. u (GroupCount values) is multiplied by c in place:
// pass a scratch copy.
void PoolMatrixTimesVector(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& u);

// out := c o Ggr^T (w o d), GroupCount values. d (one value per point) is multiplied by w in
// place: pass a scratch copy.
void PoolMatrixTransposeTimes(EngineState& state, WorkerPool& pool, arofsinglem& out, arofsinglem& d);

// DataGradient of ActiveField := PoolMatrixTransposeTimes of a copy of WeightedResidual (which
// stays unchanged).
void ComputeGradient(EngineState& state, WorkerPool& pool);

}  // namespace engine

#pragma once
// The two matrix-vector products that run as pool jobs over the rows of a sensitivity matrix
// (one row of single values per cell, one value per point). All sums are single precision with
// the fixed order of the 16-wide kernels; for a given pool size the results are the same on every
// run. Called from the coordinating thread only.

#include "engine/aligned_array.h"
#include "engine/worker_pool.h"

namespace engine {

// Job 1: response[p] = sum over cells i of coefficients[i] * rows[i][p], for p < pointCount.
// Each chunk sums its cells into its own partial vector; the partial vectors are then added in
// chunk order. usePool false runs the same sum in the calling thread over all cells at once.
// Requires rows.size() <= coefficients.size() and every row at least pointCount long; response is
// resized to pointCount.
void RunAccumulateResponse(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& coefficients,
                           std::size_t pointCount, arofsinglem& response);

// Job 2: output[i] = dot(values, rows[i]) over values' length, for every row i. Requires every row
// at least values.size() long; output is resized to rows.size().
void RunProjectResidual(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& values,
                        arofsinglem& output);

}  // namespace engine

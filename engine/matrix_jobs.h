#pragma once
// The matrix-vector products that run as pool jobs over the rows of a sensitivity matrix (one row
// of single values per cell, one value per point), as stages that a job may combine. All sums are
// single precision with the fixed order of the 16-wide kernels, over the fixed chunk grid of the
// pool: the rows of an accumulation are cut into StageChunkCount(rows) chunks whatever the number
// of workers, each chunk sums its rows into its own partial vector and the partial vectors are
// added in chunk order. Results are therefore the same bit for bit on every pool, pooled or not.
// Called from the coordinating thread only; the referenced arrays must outlive the job.

#include "engine/aligned_array.h"
#include "engine/worker_pool.h"

namespace engine {

// A block of vectors that one pass over the rows applies the matrix to: each of its k entries
// points at a vector of its own. Stages hold a copy of the list (not of the vectors).
using VectorBlock = std::vector<const arofsinglem*>;
using OutputBlock = std::vector<arofsinglem*>;

// Stage of job 1: chunk k of the rows sums coefficients[i] * rows[i] over its rows i (the first
// pointCount values; rows whose coefficient is exactly 0 are skipped) into pool.PartialSum(k). The
// partial vectors are sized here. Requires rows.size() <= coefficients.size() and every row at
// least pointCount long.
JobStage AccumulateRowsStage(WorkerPool& pool, const kernel& rows, const arofsinglem& coefficients,
                             std::size_t pointCount);
// The same for a block of coefficient vectors in one pass: each row is read once and added, with
// each vector's coefficient, into that vector's own part of the chunk's partial vector, so that
// every vector's sums are those of AccumulateRowsStage on it alone, bit for bit.
JobStage AccumulateRowsStage(WorkerPool& pool, const kernel& rows, const VectorBlock& coefficients,
                             std::size_t pointCount);

// Stage that follows AccumulateRowsStage: response[p] := the partial sums of the rows' chunks
// added in chunk order, then multiplied weightTimes times by weight[p] (one rounding each; weight
// may be null when weightTimes is 0). response is sized here to pointCount.
JobStage ReducePartialsStage(WorkerPool& pool, std::size_t rowCount, std::size_t pointCount, arofsinglem& response,
                             const arofsinglem* weight = nullptr, int weightTimes = 0);
// The same for the block form: responses[j] from the partial sums of vector j.
JobStage ReducePartialsStage(WorkerPool& pool, std::size_t rowCount, std::size_t pointCount,
                             const OutputBlock& responses, const arofsinglem* weight = nullptr, int weightTimes = 0);

// Stage of job 2: output[i] := dot(values, rows[i]) over values' length for every row i whose
// rowMask entry is not 0 (every row when rowMask is null), else 0. Requires those rows at least
// values.size() long. output is sized here to rows.size().
JobStage ProjectRowsStage(const kernel& rows, const arofsinglem& values, const std::vector<std::uint8_t>* rowMask,
                          arofsinglem& output);
// The same for a block: outputs[j][i] := dot(values[j], rows[i]), each row read once for all j.
// The values vectors have one length; they must have it when the stage is made and keep their
// storage until the job ends (the stage holds their data pointers).
JobStage ProjectRowsStage(const kernel& rows, const VectorBlock& values, const std::vector<std::uint8_t>* rowMask,
                          const OutputBlock& outputs);

// Job 1: response[p] = sum over cells i of coefficients[i] * rows[i][p], for p < pointCount. usePool
// false runs the same chunks in the calling thread (same result).
void RunAccumulateResponse(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& coefficients,
                           std::size_t pointCount, arofsinglem& response);

// Job 2: output[i] = dot(values, rows[i]) over values' length, for every row i. Requires every row
// at least values.size() long; output is resized to rows.size().
void RunProjectResidual(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& values,
                        arofsinglem& output);

}  // namespace engine

#include "engine/matrix_jobs.h"

#include <algorithm>
#include <cassert>

#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr std::size_t kReducePoints = 256;

}  // namespace

JobStage AccumulateRowsStage(WorkerPool& pool, const kernel& rows, const arofsinglem& coefficients,
                             std::size_t pointCount) {
  assert(coefficients.size() >= rows.size());
  const int cells = static_cast<int>(rows.size());
  for (int k = 0; k < StageChunkCount(cells); ++k) pool.PartialSum(k).resize(pointCount);
  return JobStage{cells, kJobChunks, [&pool, &rows, &coefficients, pointCount](const JobChunk& c) {
                    arofsinglem& sum = pool.PartialSum(c.chunk);
                    std::fill(sum.begin(), sum.end(), 0.0f);
                    for (int i = c.first; i <= c.last; ++i) {
                      const float s = coefficients[static_cast<std::size_t>(i)];
                      if (s != 0.0f) AxpyKernel16(pointCount, sum.data(), rows[static_cast<std::size_t>(i)].data(), s);
                    }
                  }};
}

JobStage ReducePartialsStage(WorkerPool& pool, std::size_t rowCount, std::size_t pointCount, arofsinglem& response,
                             const arofsinglem* weight, int weightTimes) {
  assert(weightTimes == 0 || (weight != nullptr && weight->size() >= pointCount));
  response.resize(pointCount);
  const int partials = StageChunkCount(static_cast<int>(rowCount));
  // Blocks of a few hundred points: each adds up all partial sums over its points.
  const int blocks = std::max(1, static_cast<int>(pointCount / kReducePoints));
  return JobStage{static_cast<int>(pointCount), blocks,
                  [&pool, &response, weight, weightTimes, partials](const JobChunk& c) {
                    float* out = response.data();
                    for (int p = c.first; p <= c.last; ++p) out[p] = 0.0f;
                    for (int k = 0; k < partials; ++k) {
                      const float* part = pool.PartialSum(k).data();
                      for (int p = c.first; p <= c.last; ++p) out[p] += part[p];
                    }
                    for (int times = 0; times < weightTimes; ++times)
                      for (int p = c.first; p <= c.last; ++p) out[p] *= (*weight)[static_cast<std::size_t>(p)];
                  }};
}

JobStage ProjectRowsStage(const kernel& rows, const arofsinglem& values, const std::vector<std::uint8_t>* rowMask,
                          arofsinglem& output) {
  output.resize(rows.size());
  return JobStage{static_cast<int>(rows.size()), kJobChunks, [&rows, &values, rowMask, &output](const JobChunk& c) {
                    for (int i = c.first; i <= c.last; ++i) {
                      const auto r = static_cast<std::size_t>(i);
                      output[r] = rowMask == nullptr || (*rowMask)[r] != 0
                                      ? DotKernel16(values.size(), values.data(), rows[r].data())
                                      : 0.0f;
                    }
                  }};
}

void RunAccumulateResponse(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& coefficients,
                           std::size_t pointCount, arofsinglem& response) {
  const JobStage stages[] = {AccumulateRowsStage(pool, rows, coefficients, pointCount),
                             ReducePartialsStage(pool, rows.size(), pointCount, response)};
  pool.RunJob(WorkerJob::JobAccumulateResponse, stages, usePool);
}

void RunProjectResidual(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& values,
                        arofsinglem& output) {
  const JobStage stages[] = {ProjectRowsStage(rows, values, nullptr, output)};
  pool.RunJob(WorkerJob::JobProjectResidual, stages, usePool);
}

}  // namespace engine

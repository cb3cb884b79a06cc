#include "engine/matrix_jobs.h"

#include <cassert>

#include "engine/vector_kernels.h"

namespace engine {
namespace {

void AccumulateRows(const kernel& rows, const arofsinglem& coefficients, int first, int last, arofsinglem& sum) {
  for (int i = first; i <= last; ++i)
    AxpyKernel16(sum.size(), sum.data(), rows[static_cast<std::size_t>(i)].data(), coefficients[static_cast<std::size_t>(i)]);
}

}  // namespace

void RunAccumulateResponse(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& coefficients,
                           std::size_t pointCount, arofsinglem& response) {
  assert(coefficients.size() >= rows.size());
  response.assign(pointCount, 0.0f);
  const int cells = static_cast<int>(rows.size());
  if (!usePool) {
    AccumulateRows(rows, coefficients, 0, cells - 1, response);
    return;
  }
  for (int k = 0; k < pool.WorkerCount(); ++k) pool.PartialSum(k).assign(pointCount, 0.0f);
  pool.RunJob(WorkerJob::JobAccumulateResponse, cells, [&](const JobChunk& c) {
    AccumulateRows(rows, coefficients, c.first, c.last, pool.PartialSum(c.chunk));
  });
  for (int k = 0; k < pool.WorkerCount(); ++k) VecAdd(response, pool.PartialSum(k));
}

void RunProjectResidual(WorkerPool& pool, bool usePool, const kernel& rows, const arofsinglem& values,
                        arofsinglem& output) {
  output.resize(rows.size());
  const auto project = [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      const auto r = static_cast<std::size_t>(i);
      output[r] = DotKernel16(values.size(), values.data(), rows[r].data());
    }
  };
  const int cells = static_cast<int>(rows.size());
  if (!usePool) {
    project(0, cells - 1);
    return;
  }
  pool.RunJob(WorkerJob::JobProjectResidual, cells, [&](const JobChunk& c) { project(c.first, c.last); });
}

}  // namespace engine

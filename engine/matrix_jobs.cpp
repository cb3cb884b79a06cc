#include "engine/matrix_jobs.h"

#include <algorithm>
#include <cassert>

#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr std::size_t kReducePoints = 256;
// The partial sums of the vectors of a block lie one after the other in a chunk's partial vector,
// each starting on a 64-byte line.
constexpr std::size_t kPartialAlign = 16;
// Rows an accumulation adds into a vector's partial sums per load and store of them.
constexpr std::size_t kRowsPerStep = 8;

std::size_t PartialStride(std::size_t pointCount) { return (pointCount + kPartialAlign - 1) / kPartialAlign * kPartialAlign; }

}  // namespace

JobStage AccumulateRowsStage(WorkerPool& pool, const kernel& rows, const arofsinglem& coefficients,
                             std::size_t pointCount) {
  return AccumulateRowsStage(pool, rows, VectorBlock{&coefficients}, pointCount);
}

JobStage AccumulateRowsStage(WorkerPool& pool, const kernel& rows, const VectorBlock& coefficients,
                             std::size_t pointCount) {
  for ([[maybe_unused]] const arofsinglem* c : coefficients) assert(c->size() >= rows.size());
  const int cells = static_cast<int>(rows.size());
  const std::size_t stride = PartialStride(pointCount);
  for (int k = 0; k < StageChunkCount(cells); ++k) pool.PartialSum(k).resize(stride * coefficients.size());
  // A few rows at a time: each vector's partial sums are loaded once for them and take their
  // products in row order.
  return JobStage{cells, kJobChunks, [&pool, &rows, coefficients, pointCount, stride](const JobChunk& c) {
                    arofsinglem& sum = pool.PartialSum(c.chunk);
                    std::fill(sum.begin(), sum.end(), 0.0f);
                    const float* used[kRowsPerStep];
                    float scale[kRowsPerStep];
                    for (int first = c.first; first <= c.last; first += static_cast<int>(kRowsPerStep)) {
                      const int last = std::min(c.last, first + static_cast<int>(kRowsPerStep) - 1);
                      for (std::size_t j = 0; j < coefficients.size(); ++j) {
                        std::size_t count = 0;
                        for (int i = first; i <= last; ++i) {
                          const float s = (*coefficients[j])[static_cast<std::size_t>(i)];
                          if (s == 0.0f) continue;
                          used[count] = rows[static_cast<std::size_t>(i)].data();
                          scale[count++] = s;
                        }
                        if (count > 0) AxpyRowsKernel16(pointCount, sum.data() + j * stride, used, scale, count);
                      }
                    }
                  }};
}

JobStage ReducePartialsStage(WorkerPool& pool, std::size_t rowCount, std::size_t pointCount, arofsinglem& response,
                             const arofsinglem* weight, int weightTimes) {
  return ReducePartialsStage(pool, rowCount, pointCount, OutputBlock{&response}, weight, weightTimes);
}

JobStage ReducePartialsStage(WorkerPool& pool, std::size_t rowCount, std::size_t pointCount,
                             const OutputBlock& responses, const arofsinglem* weight, int weightTimes) {
  assert(weightTimes == 0 || (weight != nullptr && weight->size() >= pointCount));
  for (arofsinglem* response : responses) response->resize(pointCount);
  const int partials = StageChunkCount(static_cast<int>(rowCount));
  const std::size_t stride = PartialStride(pointCount);
  // Blocks of a few hundred points: each adds up all partial sums over its points.
  const int blocks = std::max(1, static_cast<int>(pointCount / kReducePoints));
  return JobStage{static_cast<int>(pointCount), blocks,
                  [&pool, responses, weight, weightTimes, partials, stride](const JobChunk& c) {
                    for (std::size_t j = 0; j < responses.size(); ++j) {
                      float* out = responses[j]->data();
                      for (int p = c.first; p <= c.last; ++p) out[p] = 0.0f;
                      for (int k = 0; k < partials; ++k) {
                        const float* part = pool.PartialSum(k).data() + j * stride;
                        for (int p = c.first; p <= c.last; ++p) out[p] += part[p];
                      }
                      for (int times = 0; times < weightTimes; ++times)
                        for (int p = c.first; p <= c.last; ++p) out[p] *= (*weight)[static_cast<std::size_t>(p)];
                    }
                  }};
}

JobStage ProjectRowsStage(const kernel& rows, const arofsinglem& values, const std::vector<std::uint8_t>* rowMask,
                          arofsinglem& output) {
  return ProjectRowsStage(rows, VectorBlock{&values}, rowMask, OutputBlock{&output});
}

JobStage ProjectRowsStage(const kernel& rows, const VectorBlock& values, const std::vector<std::uint8_t>* rowMask,
                          const OutputBlock& outputs) {
  assert(values.size() == outputs.size());
  for (arofsinglem* output : outputs) output->resize(rows.size());
  const std::size_t length = values.empty() ? 0 : values[0]->size();
  return JobStage{static_cast<int>(rows.size()), kJobChunks, [&rows, values, rowMask, outputs, length](const JobChunk& c) {
                    std::vector<const float*> data;
                    for (const arofsinglem* v : values) data.push_back(v->data());
                    std::vector<float> dots(values.size(), 0.0f);
                    for (int i = c.first; i <= c.last; ++i) {
                      const auto r = static_cast<std::size_t>(i);
                      const bool used = rowMask == nullptr || (*rowMask)[r] != 0;
                      if (used) DotManyKernel16(length, data.data(), rows[r].data(), dots.data(), data.size());
                      for (std::size_t j = 0; j < values.size(); ++j) (*outputs[j])[r] = used ? dots[j] : 0.0f;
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

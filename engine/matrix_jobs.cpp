#include "engine/matrix_jobs.h"

#include <algorithm>
#include <cassert>

#include "engine/vector_kernels.h"
#include "engine/vector_tiles.h"

namespace engine {
namespace {

constexpr std::size_t kReducePoints = 256;
// The partial sums of the vectors of a block lie one after the other in a chunk's partial vector,
// each starting on a 64-byte line.
constexpr std::size_t kPartialAlign = 16;
// Rows an accumulation adds into the vectors' partial sums per load and store of them.
constexpr std::size_t kRowsPerStep = 8;
// Rows a projection takes the dot products of at once.
constexpr std::size_t kRowsPerTile = 4;
// Vectors a chunk handles at once (more run as further batches over its rows).
constexpr std::size_t kVectorsPerBatch = 16;

std::size_t PartialStride(std::size_t pointCount) { return (pointCount + kPartialAlign - 1) / kPartialAlign * kPartialAlign; }

// Fetches the first points of a row that a tile kernel reads next (the kernel fetches the rest of
// the row ahead of its reads itself).
void PrefetchRowHead(const iparoffloatM& row, std::size_t length) {
  PrefetchPoints(row.data(), 0, std::min(length, kPrefetchPoints));
}

// Fetches the heads of rows first..last (as far as `last` reaches) that any of `batch` vectors
// takes, while the step before them runs.
void PrefetchStepHeads(const kernel& rows, const arofsinglem* const* coefficients, std::size_t batch,
                       std::size_t pointCount, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const auto r = static_cast<std::size_t>(i);
    for (std::size_t b = 0; b < batch; ++b)
      if ((*coefficients[b])[r] != 0.0f) {
        PrefetchRowHead(rows[r], pointCount);
        break;
      }
  }
}

// Adds rows first..last, each times its coefficient, into the partial sums of `batch` vectors,
// skipping a row for every vector whose coefficient is exactly 0. When every vector takes the same
// rows they are added as one tile; otherwise vector by vector.
void AccumulateStep(const kernel& rows, const arofsinglem* const* coefficients, float* const* sums, std::size_t batch,
                    std::size_t pointCount, int first, int last) {
  const float* used[kRowsPerStep];
  float scale[kRowsPerStep * kVectorsPerBatch];
  std::size_t count = 0;
  bool shared = true;
  for (int i = first; i <= last; ++i) {
    const auto r = static_cast<std::size_t>(i);
    std::size_t taking = 0;
    for (std::size_t b = 0; b < batch; ++b) taking += (*coefficients[b])[r] != 0.0f;
    if (taking == 0) continue;
    shared = shared && taking == batch;
    used[count] = rows[r].data();
    for (std::size_t b = 0; b < batch; ++b) scale[count * batch + b] = (*coefficients[b])[r];
    ++count;
  }
  if (count == 0) return;
  if (shared) return AxpyTileKernel16(pointCount, sums, batch, used, scale, count);
  for (std::size_t b = 0; b < batch; ++b) {
    std::size_t taken = 0;
    for (int i = first; i <= last; ++i) {
      const float s = (*coefficients[b])[static_cast<std::size_t>(i)];
      if (s == 0.0f) continue;
      used[taken] = rows[static_cast<std::size_t>(i)].data();
      scale[taken++] = s;
    }
    if (taken > 0) AxpyTileKernel16(pointCount, &sums[b], 1, used, scale, taken);
  }
}

// Collects rows of a projection until a tile is full, then writes the dot products of the tile's
// rows with `batch` vectors into the outputs.
class ProjectionTile {
 public:
  ProjectionTile(const kernel& rows, const float* const* values, arofsinglem* const* outputs, std::size_t batch,
                 std::size_t length)
      : rows_(rows), values_(values), outputs_(outputs), batch_(batch), length_(length) {}

  void Add(std::size_t row) {
    used_[count_] = rows_[row].data();
    at_[count_++] = row;
    if (count_ == kRowsPerTile) Flush();
  }

  void Flush() {
    if (count_ == 0) return;
    DotTileKernel16(length_, values_, batch_, used_, count_, dots_);
    for (std::size_t t = 0; t < count_; ++t)
      for (std::size_t b = 0; b < batch_; ++b) (*outputs_[b])[at_[t]] = dots_[t * batch_ + b];
    count_ = 0;
  }

 private:
  const kernel& rows_;
  const float* const* values_;
  arofsinglem* const* outputs_;
  std::size_t batch_, length_;
  const float* used_[kRowsPerTile];
  std::size_t at_[kRowsPerTile];
  float dots_[kRowsPerTile * kVectorsPerBatch];
  std::size_t count_ = 0;
};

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
  return JobStage{cells, kJobChunks, [&pool, &rows, coefficients, pointCount, stride](const JobChunk& c) {
                    arofsinglem& sum = pool.PartialSum(c.chunk);
                    std::fill(sum.begin(), sum.end(), 0.0f);
                    for (std::size_t j = 0; j < coefficients.size(); j += kVectorsPerBatch) {
                      const std::size_t batch = std::min(kVectorsPerBatch, coefficients.size() - j);
                      float* sums[kVectorsPerBatch];
                      for (std::size_t b = 0; b < batch; ++b) sums[b] = sum.data() + (j + b) * stride;
                      constexpr int step = static_cast<int>(kRowsPerStep);
                      for (int first = c.first; first <= c.last; first += step) {
                        PrefetchStepHeads(rows, &coefficients[j], batch, pointCount, first + step,
                                          std::min(c.last, first + 2 * step - 1));
                        AccumulateStep(rows, &coefficients[j], sums, batch, pointCount, first,
                                       std::min(c.last, first + step - 1));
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
  std::vector<const float*> data;
  for (const arofsinglem* v : values) data.push_back(v->data());
  return JobStage{static_cast<int>(rows.size()), kJobChunks, [&rows, data, rowMask, outputs, length](const JobChunk& c) {
                    for (std::size_t j = 0; j < data.size(); j += kVectorsPerBatch) {
                      const std::size_t batch = std::min(kVectorsPerBatch, data.size() - j);
                      ProjectionTile tile{rows, &data[j], &outputs[j], batch, length};
                      const auto taken = [rowMask](std::size_t r) { return rowMask == nullptr || (*rowMask)[r] != 0; };
                      for (int i = c.first; i <= c.last; ++i) {
                        const auto r = static_cast<std::size_t>(i);
                        // The rows of the next tile, while this one fills and runs.
                        const std::size_t ahead = r + kRowsPerTile;
                        if (ahead <= static_cast<std::size_t>(c.last) && taken(ahead))
                          PrefetchRowHead(rows[ahead], length);
                        if (taken(r))
                          tile.Add(r);
                        else
                          for (std::size_t b = 0; b < batch; ++b) (*outputs[j + b])[r] = 0.0f;
                      }
                      tile.Flush();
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

// Inversion benchmark. Run: build/bench/inversion_bench [iterations]
//  1. The machine's memory read bandwidth (a parallel sum over a large float array, on the
//     engine's pool) and the rate of one pass of a 40 x 40 x 15 / 1,600-point sensitivity matrix
//     through the group-space products, as a fraction of that bandwidth.
//  2. A full inversion (smoothness constrained, gravity) of a block in that model: iterations,
//     passes over the matrix and seconds.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/cell_groups.h"
#include "engine/group_products.h"
#include "engine/group_scaling.h"
#include "engine/inversion_driver.h"
#include "engine/sensitivity_matrix.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNx = 40, kNy = 40, kNz = 15, kPointsPerSide = 40;
constexpr double kCell = 25.0;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Best-of-5 read bandwidth in bytes/s of a parallel sum over `bytes` of floats.
double ReadBandwidth(WorkerPool& pool, std::size_t bytes) {
  const std::size_t n = bytes / sizeof(float);
  arofsinglem data(n, 1.0f);
  std::vector<double> sums(static_cast<std::size_t>(pool.WorkerCount()));
  const int blocks = 4096;
  const std::size_t block = (n + blocks - 1) / blocks;
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    std::fill(sums.begin(), sums.end(), 0.0);
    const auto start = Clock::now();
    pool.RunJob(WorkerJob::JobAccumulateResponse, blocks, [&](const JobChunk& c) {
      double s = 0;
      for (int b = c.first; b <= c.last; ++b) {
        const std::size_t from = static_cast<std::size_t>(b) * block, to = std::min(n, from + block);
        if (from < to) s += NormSqKernel16(to - from, data.data() + from);
      }
      sums[static_cast<std::size_t>(c.worker)] += s;
    });
    best = std::min(best, Seconds(start));
  }
  double total = 0;
  for (double s : sums) total += s;
  if (total < 0) std::printf("impossible\n");
  return static_cast<double>(n * sizeof(float)) / best;
}

// A 40 x 40 x 15 model of 25 m cells with its padding, 1,600 points 1 m above it, one group per
// cell, and a block of density 1 in the middle as the model.
void MakeScene(EngineState& s) {
  s.ActiveField = 1;
  s.OtherField = 0;
  s.TaskMode = 1;
  s.TaskSettings.assign(25, 0.0);
  auto axis = [](int cells) {
    std::vector<double> v{-20000};
    for (int i = 0; i <= cells; ++i) v.push_back(kCell * i);
    v.push_back(kCell * cells + 20000);
    return v;
  };
  std::vector<double> zs;
  for (int k = 0; k <= kNz; ++k) zs.push_back(kCell * k);
  zs.push_back(kCell * kNz + 2000);
  const std::vector<double> xs = axis(kNx), ys = axis(kNy);
  s.MeshNodes.assign(xs.size(), std::vector<std::vector<float3d>>(ys.size(), std::vector<float3d>(zs.size())));
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < ys.size(); ++j)
      for (std::size_t k = 0; k < zs.size(); ++k) s.MeshNodes[i][j][k] = {xs[i], ys[j], zs[k], 0.0, 0};
  s.FieldPoints[1].clear();
  for (int i = 0; i < kPointsPerSide; ++i)
    for (int j = 0; j < kPointsPerSide; ++j) {
      datapoint p;
      p.x = kCell * (i + 0.5);
      p.y = kCell * (j + 0.5);
      p.z = -1;
      p.weight = 1;
      s.FieldPoints[1].push_back(p);
    }
  s.ModelValues[1].assign(kNx, std::vector<std::vector<double>>(kNy, std::vector<double>(kNz, 0.0)));
  for (int i = 17; i < 23; ++i)
    for (int j = 17; j < 23; ++j)
      for (int k = 3; k < 7; ++k) s.ModelValues[1][i][j][k] = 1.0;
  s.CellGroupIds.assign(kNx, std::vector<std::vector<std::int32_t>>(kNy, std::vector<std::int32_t>(kNz)));
  std::int32_t g = 0;
  for (auto& plane : s.CellGroupIds)
    for (auto& column : plane)
      for (auto& id : column) id = g++;
}

void SetInversionItems(EngineState& s, int iterations) {
  s.Method = 0;
  s.NormType = 1;
  s.TermEpsilon = 0.1;
  s.NormedWeights = true;
  s.ResolutionMode = 3;
  s.IterationLimit = iterations;
  s.StopAtLimit = true;
  s.UseLineSearch = true;
  s.ParamLower = {-10, -10};
  s.ParamUpper = {10, 10};
  s.SmoothingStart = 0.001;
  s.SmoothRatio = 1;
  s.LinLogThreshold = {1, 1};
}

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
  using namespace engine;
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  WorkerPool pool(DefaultWorkerCount());
  const int quiet = ::open("/dev/null", O_WRONLY);
  StatusLines status(quiet);
  EngineState state;
  state.WorkerCount = pool.WorkerCount();
  state.ExchangeFolder = std::filesystem::temp_directory_path() / ("pelvanor_inversion_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(state.ExchangeFolder);
  EngineContext context{state, pool, status};
  std::printf("workers: %d\n", pool.WorkerCount());

  const double bandwidth = ReadBandwidth(pool, std::size_t{1} << 30);
  std::printf("memory read bandwidth (parallel float sum, 1 GiB): %.2f GB/s\n", bandwidth / 1e9);

  MakeScene(state);
  auto start = Clock::now();
  if (!ComputeResponse(context, false)) {
    std::printf("the matrix does not fit in memory\n");
    return 1;
  }
  const double buildSeconds = Seconds(start);
  const kernel& G = state.SensitivityMatrix[1];
  const double matrixBytes = static_cast<double>(G.size()) * static_cast<double>(G[0].size()) * sizeof(float);
  std::printf("matrix: %zu rows x %zu points (%.0f MB), built in %.2f s\n", G.size(), G[0].size(), matrixBytes / 1e6,
              buildSeconds);

  // Synthetic observed data: the block's response plus 1 % noise; then the products at a zero model.
  std::mt19937 rng(7);
  double peak = 0;
  for (const datapoint& p : state.FieldPoints[1]) peak = std::max(peak, std::fabs(p.response));
  std::normal_distribution<double> noise(0.0, 0.01 * peak);
  for (datapoint& p : state.FieldPoints[1]) p.value = p.response + noise(rng);
  state.MatrixState[1] = 0;
  for (auto& plane : state.ModelValues[1])
    for (auto& column : plane) std::fill(column.begin(), column.end(), 0.0);
  SetInversionItems(state, iterations);

  BuildGroupMembers(state);
  BuildGroupRows(state);
  ComputeScaleFactors(state, pool);
  ComputeGroupWeights(state, pool);
  ComputeChainFactors(state);
  const auto groups = static_cast<std::size_t>(state.Inversion.GroupCount);
  arofsinglem u(groups, 0.5f), data, back;
  // Only the rows of model cells take part without infinite borders: count the bytes they hold.
  std::size_t groupedRows = 0;
  for (const auto& rows : state.Inversion.GroupRows) groupedRows += rows.size();
  const double passBytes = static_cast<double>(groupedRows) * static_cast<double>(G[0].size()) * sizeof(float);
  const int repeats = 20;
  double forwardSeconds = 1e30, transposeSeconds = 1e30, totalSeconds = 0;
  for (int i = 0; i < repeats; ++i) {
    arofsinglem scratch = u;
    start = Clock::now();
    PoolMatrixTimesVector(state, pool, data, scratch);
    const double forward = Seconds(start);
    start = Clock::now();
    PoolMatrixTransposeTimes(state, pool, back, data);
    const double transpose = Seconds(start);
    forwardSeconds = std::min(forwardSeconds, forward);
    transposeSeconds = std::min(transposeSeconds, transpose);
    totalSeconds += forward + transpose;
  }
  const double meanPass = totalSeconds / (2 * repeats);
  const double perPass = 0.5 * (forwardSeconds + transposeSeconds);
  std::printf("G v (job 1): %.2f ms = %.2f GB/s; G^T d (job 2): %.2f ms = %.2f GB/s (grouped rows, %.0f MB)\n",
              forwardSeconds * 1e3, passBytes / forwardSeconds / 1e9, transposeSeconds * 1e3,
              passBytes / transposeSeconds / 1e9, passBytes / 1e6);
  std::printf("one pass, best of %d: %.2f ms, %.2f GB/s = %.2f of the read bandwidth\n", repeats, perPass * 1e3,
              passBytes / perPass / 1e9, passBytes / perPass / bandwidth);
  std::printf("one pass, mean of %d: %.2f ms, %.2f GB/s = %.2f of the read bandwidth\n", repeats, meanPass * 1e3,
              passBytes / meanPass / 1e9, passBytes / meanPass / bandwidth);

  start = Clock::now();
  RunInversion(context);
  const double inversionSeconds = Seconds(start);
  const InversionRunState& run = state.InversionRun;
  std::printf("inversion (smoothness constrained, limit %d): %d iterations, %lld passes over the matrix, %.1f s, misfit %.3g\n",
              iterations, run.IterationNumber, static_cast<long long>(run.MatrixPasses), inversionSeconds, run.Misfit);
  std::filesystem::remove_all(state.ExchangeFolder);
  return 0;
}

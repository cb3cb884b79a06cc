// Rates of the single-precision vector kernels (SSE and, where the processor has it, AVX2) and of
// the two pooled matrix products. Run: build/bench/vector_kernels_bench
// The bytes/s column counts the floats each call reads (and writes, for the scaled add).

#include <benchmark/benchmark.h>

#include <random>

#include "engine/matrix_jobs.h"
#include "engine/vector_kernel_paths.h"
#include "engine/worker_pool.h"

namespace engine {
namespace {

// A fixed seed gives each run the same data. Values lie in [-1, 1).
arofsinglem RandomVector(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  arofsinglem v(n);
  for (float& x : v) x = u(rng);
  return v;
}

// Callers that ask for AVX2 have already checked Avx2Supported, so the AVX2 table is used only on
// processors that have it.
const VectorKernelTable* Table(bool avx2) {
  return avx2 ? &Avx2KernelTable() : &SseKernelTable();
}

void BM_DotKernel16(benchmark::State& state, bool avx2) {
  // Reports the case as skipped instead of running instructions the processor lacks.
  if (avx2 && !Avx2Supported()) return state.SkipWithError("no AVX2 on this processor");
  const auto n = static_cast<std::size_t>(state.range(0));
  const arofsinglem a = RandomVector(n, 1), b = RandomVector(n, 2);
  const VectorKernelTable* table = Table(avx2);
  // DoNotOptimize keeps the result alive, so the call is not removed as dead code.
  for (auto _ : state) benchmark::DoNotOptimize(table->DotKernel16(n, a.data(), b.data()));
  // Two input vectors of n floats are read per call. At n = 1 << 20 that is 8 MiB per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 2 * sizeof(float)));
}

void BM_AxpyKernel16(benchmark::State& state, bool avx2) {
  if (avx2 && !Avx2Supported()) return state.SkipWithError("no AVX2 on this processor");
  const auto n = static_cast<std::size_t>(state.range(0));
  arofsinglem a = RandomVector(n, 3);
  const arofsinglem b = RandomVector(n, 4);
  const VectorKernelTable* table = Table(avx2);
  for (auto _ : state) {
    // a is updated in place on every iteration. ClobberMemory makes its writes count as
    // observable, so the loop cannot be dropped.
    table->AxpyKernel16(n, a.data(), b.data(), 1e-7f);
    benchmark::ClobberMemory();
  }
  // Three floats per element: a and b are read, and a is written back.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 3 * sizeof(float)));
}

void BM_DotKernel4(benchmark::State& state, bool avx2) {
  if (avx2 && !Avx2Supported()) return state.SkipWithError("no AVX2 on this processor");
  const auto n = static_cast<std::size_t>(state.range(0));
  const arofsinglem a = RandomVector(n, 5), b = RandomVector(n, 6);
  const VectorKernelTable* table = Table(avx2);
  for (auto _ : state) benchmark::DoNotOptimize(table->DotKernel4(n, a.data(), b.data()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 2 * sizeof(float)));
}

// Pooled products over a matrix of 4000 cells x range(0) points (the two inner loops of an
// inversion), with the pool size of this machine.
void BM_PooledProducts(benchmark::State& state, bool transpose) {
  const auto points = static_cast<std::size_t>(state.range(0));
  const std::size_t cells = 4000;
  // One row of `points` floats for each of the 4000 cells, each row seeded by its index so the
  // rows differ.
  kernel rows(cells);
  for (std::size_t i = 0; i < cells; ++i) rows[i] = RandomVector(points, static_cast<unsigned>(i));
  const arofsinglem cellValues = RandomVector(cells, 7), pointValues = RandomVector(points, 8);
  // The pool is built outside the timed loop, so starting its threads is not timed.
  WorkerPool pool(DefaultWorkerCount());
  arofsinglem out;
  for (auto _ : state) {
    // transpose picks the projection, which takes one value per point; otherwise the response
    // product runs, which takes one value per cell.
    if (transpose)
      RunProjectResidual(pool, true, rows, pointValues, out);
    else
      RunAccumulateResponse(pool, true, rows, cellValues, points, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the matrix floats touched per call: 4000 × 8192 × 4 bytes is about 131 MB at the larger
  // size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cells * points * sizeof(float)));
  state.counters["workers"] = pool.WorkerCount();
}

// Multiplier 16 from 1 << 10 to 1 << 22 gives four sizes: 1024, 16384, 262144 and 4194304.
BENCHMARK_CAPTURE(BM_DotKernel16, sse, false)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK_CAPTURE(BM_DotKernel16, avx2, true)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK_CAPTURE(BM_AxpyKernel16, sse, false)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK_CAPTURE(BM_AxpyKernel16, avx2, true)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK_CAPTURE(BM_DotKernel4, sse, false)->Arg(1 << 14);
// The work runs on pool threads, so wall time is measured; the main thread's CPU time would show
// little of it.
BENCHMARK_CAPTURE(BM_PooledProducts, response, false)->Arg(1024)->Arg(8192)->UseRealTime();
BENCHMARK_CAPTURE(BM_PooledProducts, projection, true)->Arg(1024)->Arg(8192)->UseRealTime();

}  // namespace
}  // namespace engine

#include "engine/worker_pool.h"

#include <immintrin.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kMaxWorkers = 12;
// How long an idle worker spins before it sleeps, and the pause instructions a thread waiting for
// chunks to finish spins before it sleeps.
constexpr auto kIdleSpinTime = std::chrono::microseconds(100);
constexpr int kWaitSpins = 2000;

std::uint64_t PackChunk(std::uint32_t total, std::uint32_t next) {
  return (static_cast<std::uint64_t>(total) << 32) | next;
}
std::uint32_t TotalOf(std::uint64_t packed) { return static_cast<std::uint32_t>(packed >> 32); }
std::uint32_t NextOf(std::uint64_t packed) { return static_cast<std::uint32_t>(packed); }

}  // namespace

int StageChunkCount(int items, int chunks) {
  return std::max(std::min(items, chunks), 0);
}

int DefaultWorkerCount() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  const int processors = sched_getaffinity(0, sizeof(mask), &mask) == 0
                             ? CPU_COUNT(&mask)
                             : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(processors, 1, kMaxWorkers);
}

WorkerPool::WorkerPool(int workerCount) : partialSums_(kJobChunks) {
  const int threads = std::max(workerCount, 1) - 1;
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 1; i <= threads; ++i) threads_.emplace_back([this, i] { WorkerLoop(i); });
}

WorkerPool::~WorkerPool() {
  stopping_.store(true);
  wakeCount_.fetch_add(1);
  wakeCount_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::RunJob(WorkerJob job, int itemCount, const ChunkBody& body) {
  const JobStage stage{itemCount, kJobChunks, body};
  RunJob(job, std::span<const JobStage>(&stage, 1));
}

void WorkerPool::RunJob(WorkerJob job, std::span<const JobStage> stages, bool parallel) {
  if (stages.size() > static_cast<std::size_t>(kMaxJobStages)) throw std::invalid_argument("too many job stages");
  job_ = job;
  stageCount_ = static_cast<int>(stages.size());
  int total = 0;
  for (std::size_t s = 0; s < stages.size(); ++s) {
    const int items = std::max(stages[s].items, 0);
    stages_[s] = StageSlot{items, StageChunkCount(items, stages[s].chunks), total, &stages[s].body};
    total += stages_[s].chunks;
  }
  firstError_ = nullptr;
  const auto totalChunks = static_cast<std::uint32_t>(total);
  if (!parallel || threads_.empty()) {
    for (std::uint32_t c = 0; c < totalChunks; ++c) RunChunk(static_cast<int>(c), 0, totalChunks, false);
  } else if (totalChunks > 0) {
    doneChunks_.store(0, std::memory_order_relaxed);
    nextChunk_.store(PackChunk(totalChunks, 0), std::memory_order_release);  // opens the job
    wakeCount_.fetch_add(1, std::memory_order_release);
    wakeCount_.notify_all();
    TakeChunks(0);
    WaitForDone(totalChunks);
  }
  for (int s = 0; s < stageCount_; ++s) stages_[s].body = nullptr;
  if (firstError_) {
    std::exception_ptr error = firstError_;
    firstError_ = nullptr;
    std::rethrow_exception(error);
  }
}

bool WorkerPool::ChunkAvailable() const {
  const std::uint64_t packed = nextChunk_.load(std::memory_order_acquire);
  return NextOf(packed) < TotalOf(packed);
}

// Spins for a short while (or until a chunk appears or the pool stops), so that the next job of a
// busy coordinator finds the worker awake.
void WorkerPool::SpinWhileIdle() const {
  const auto until = std::chrono::steady_clock::now() + kIdleSpinTime;
  for (int spin = 1; !ChunkAvailable() && !stopping_.load(std::memory_order_relaxed); ++spin) {
    _mm_pause();
    if (spin % 32 == 0 && std::chrono::steady_clock::now() > until) return;
  }
}

void WorkerPool::WorkerLoop(int workerIndex) {
  for (;;) {
    TakeChunks(workerIndex);
    SpinWhileIdle();
    if (ChunkAvailable()) continue;
    // Read the wake count before the last look for a chunk: a job published after that look
    // raises the count, so the wait below returns at once.
    const std::uint32_t seen = wakeCount_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) return;
    if (ChunkAvailable()) continue;
    wakeCount_.wait(seen, std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) return;
  }
}

// Takes chunks of the open job until none is left. A chunk that is taken keeps the job open (its
// done count is missing), so the job's descriptor stays valid while the chunk runs.
void WorkerPool::TakeChunks(int workerIndex) {
  std::uint64_t packed = nextChunk_.load(std::memory_order_acquire);
  while (NextOf(packed) < TotalOf(packed)) {
    if (!nextChunk_.compare_exchange_weak(packed, packed + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      continue;
    RunChunk(static_cast<int>(NextOf(packed)), workerIndex, TotalOf(packed), true);
    packed = nextChunk_.load(std::memory_order_acquire);
  }
}

void WorkerPool::RunChunk(int jobChunk, int workerIndex, std::uint32_t totalChunks, bool pooled) {
  int s = 0;
  while (s + 1 < stageCount_ && jobChunk >= stages_[s + 1].firstChunk) ++s;
  const StageSlot& stage = stages_[s];
  // A chunk of a later stage waits for every chunk of the earlier ones. Chunks are taken in
  // order, so those are all running or done; and no later chunk counts done before them.
  if (pooled && stage.firstChunk > 0) WaitForDone(static_cast<std::uint32_t>(stage.firstChunk));
  const int k = jobChunk - stage.firstChunk;
  const auto first = static_cast<int>(static_cast<std::int64_t>(k) * stage.items / stage.chunks);
  const auto end = static_cast<int>(static_cast<std::int64_t>(k + 1) * stage.items / stage.chunks);
  if (first < end) {
    try {
      (*stage.body)(JobChunk{first, end - 1, k, workerIndex, job_});
    } catch (...) {
      std::lock_guard lock(errorMutex_);
      if (!firstError_) firstError_ = std::current_exception();
    }
  }
  if (!pooled) return;
  // Whoever completes a stage wakes the threads waiting for it (a cheap call when none waits).
  std::uint32_t stageEnds[kMaxJobStages];
  for (int t = 0; t < stageCount_; ++t)
    stageEnds[t] = t + 1 < stageCount_ ? static_cast<std::uint32_t>(stages_[t + 1].firstChunk) : totalChunks;
  const int stages = stageCount_;  // read while the chunk still keeps the job open
  const std::uint32_t done = doneChunks_.fetch_add(1, std::memory_order_acq_rel) + 1;
  for (int t = 0; t < stages; ++t)
    if (done == stageEnds[t]) doneChunks_.notify_all();
}

// Waits until `count` chunks of the open job are done: a short spin, then a sleep on the counter.
void WorkerPool::WaitForDone(std::uint32_t count) {
  for (int spin = 0; spin < kWaitSpins; ++spin) {
    if (doneChunks_.load(std::memory_order_acquire) >= count) return;
    _mm_pause();
  }
  for (std::uint32_t done; (done = doneChunks_.load(std::memory_order_acquire)) < count;)
    doneChunks_.wait(done, std::memory_order_acquire);
}

}  // namespace engine

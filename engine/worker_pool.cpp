#include "engine/worker_pool.h"

#include <sched.h>

#include <algorithm>

namespace engine {
namespace {

constexpr int kMaxWorkers = 12;
constexpr int kAffinityBits = 32;

std::uint64_t PackChunk(std::uint32_t generation, std::uint32_t chunk) {
  return (static_cast<std::uint64_t>(generation) << 32) | chunk;
}

}  // namespace

int DefaultWorkerCount() {
  int processors = 0;
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
    for (int cpu = 0; cpu < kAffinityBits; ++cpu)
      if (CPU_ISSET(cpu, &mask)) ++processors;
  } else {
    processors = static_cast<int>(std::thread::hardware_concurrency());
  }
  return std::clamp(processors, 1, kMaxWorkers);
}

WorkerPool::WorkerPool(int workerCount) : partialSums_(static_cast<std::size_t>(std::max(workerCount, 1))) {
  const int count = std::max(workerCount, 1);
  workers_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this, i] { WorkerLoop(i); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobPublished_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void WorkerPool::RunJob(WorkerJob job, int itemCount, const ChunkBody& body) {
  const int chunkCount = WorkerCount();
  const int items = std::max(itemCount, 0);
  std::uint32_t generation;
  {
    std::lock_guard lock(mutex_);
    poolJob_ = job;
    itemCount_ = items;
    chunkSize_ = static_cast<int>((std::int64_t{items} + chunkCount - 1) / chunkCount);  // this job's own count
    body_ = &body;
    firstError_ = nullptr;
    doneChunks_.store(0, std::memory_order_relaxed);
    generation = ++generation_;
    nextChunk_.store(PackChunk(generation, 0), std::memory_order_release);
  }
  jobPublished_.notify_all();
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex_);
    jobDone_.wait(lock, [&] { return doneChunks_.load(std::memory_order_acquire) == chunkCount; });
    body_ = nullptr;
    error = firstError_;
    firstError_ = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

void WorkerPool::WorkerLoop(int workerIndex) {
  std::uint32_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      jobPublished_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    RunChunks(workerIndex, seen);
  }
}

// Takes chunks of the job of the given generation until none is left. The descriptor fields are
// stable while chunks of that generation remain uncounted, because the coordinator waits for them.
void WorkerPool::RunChunks(int workerIndex, std::uint32_t generation) {
  const auto chunkCount = static_cast<std::uint32_t>(WorkerCount());
  std::uint64_t next = nextChunk_.load(std::memory_order_acquire);
  for (;;) {
    if (static_cast<std::uint32_t>(next >> 32) != generation) return;
    const auto chunk = static_cast<std::uint32_t>(next);
    if (chunk >= chunkCount) return;
    if (!nextChunk_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      continue;
    const auto k = static_cast<std::int64_t>(chunk);
    const std::int64_t first = k * chunkSize_, end = std::min((k + 1) * chunkSize_, std::int64_t{itemCount_});
    if (first < end) {
      try {
        (*body_)(JobChunk{static_cast<int>(first), static_cast<int>(end - 1), static_cast<int>(k), workerIndex, poolJob_});
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!firstError_) firstError_ = std::current_exception();
      }
    }
    if (doneChunks_.fetch_add(1, std::memory_order_acq_rel) + 1 == static_cast<int>(chunkCount)) {
      std::lock_guard lock(mutex_);  // pairs with the coordinator's predicate check
      jobDone_.notify_all();
    }
    next = nextChunk_.load(std::memory_order_acquire);
  }
}

}  // namespace engine

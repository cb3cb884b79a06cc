/*
 * Runs each PoolWorker's Job on its own thread once per Run. Run bumps generation_ under the mutex
 * and waits until running_ reaches zero; each thread wakes on a new generation, runs Job outside
 * the lock and then counts itself off.
 */
#include "numerics/worker_pool.h"

#include <algorithm>

namespace pelvanor {

WorkerPool::WorkerPool(std::vector<std::unique_ptr<PoolWorker>> workers) : workers_(std::move(workers)) {
  threads_.reserve(workers_.size());
  for (auto& worker : workers_) threads_.emplace_back([this, w = worker.get()] { Execute(*w); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::Run() {
  std::unique_lock lock(mutex_);
  // running_ is set under the same lock as the generation bump, so no worker can count off before
  // it is set. With no workers, Run returns at once.
  running_ = Size();
  ++generation_;
  wake_.notify_all();
  finished_.wait(lock, [this] { return running_ == 0; });
}

void WorkerPool::Execute(PoolWorker& worker) {
  uint64_t seen = 0;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    worker.Job();
    std::lock_guard lock(mutex_);
    if (--running_ == 0) finished_.notify_one();
  }
}

int DefaultWorkerCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the count is unknown, and the clamp turns that into 1.
  return std::clamp(static_cast<int>(processors), 1, 20);
}

}  // namespace pelvanor

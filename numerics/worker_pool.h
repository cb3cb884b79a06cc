#pragma once
// A fixed set of worker threads that run one job each per hand-out. The solvers' pools are
// built on it. Threads start with the pool, sleep between hand-outs and are joined when the pool
// is destroyed. Run is called from one thread at a time.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pelvanor {

// One worker: Job runs on the worker's own thread once per hand-out.
class PoolWorker {
 public:
  explicit PoolWorker(int index) : Index(index) {}
  virtual ~PoolWorker() = default;
  virtual void Job() = 0;
  const int Index;  // 0 .. worker count - 1
};

class WorkerPool {
 public:
  explicit WorkerPool(std::vector<std::unique_ptr<PoolWorker>> workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Size() const { return static_cast<int>(workers_.size()); }
  PoolWorker& Worker(int index) { return *workers_[index]; }

  // Every worker runs its Job once, concurrently; returns when all have finished.
  void Run();

 private:
  void Execute(PoolWorker& worker);

  std::vector<std::unique_ptr<PoolWorker>> workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  uint64_t generation_ = 0;
  int running_ = 0;
  bool stop_ = false;
};

// The solvers' default worker count: min(20, processors of the system); 1 when unknown.
int DefaultWorkerCount();

}  // namespace pelvanor

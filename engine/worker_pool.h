#pragma once
// The engine's fixed pool of worker threads, running one job at a time.
//
// A job covers ItemCount items split into WorkerCount chunks of ChunkSize = ceil(ItemCount /
// WorkerCount) items; chunk k holds items k * ChunkSize .. min((k + 1) * ChunkSize, ItemCount) - 1
// and may be empty. Workers pull chunk numbers from a shared atomic counter, so a fast worker may
// run several chunks; the job is complete when all WorkerCount chunks are counted done. The
// coordinator (the thread calling RunJob) publishes the job under a mutex, wakes the workers
// through a condition variable and sleeps on a second one until the last chunk is counted; the
// chunk counter carries the job's generation, so no worker can take a chunk of a job it has not
// seen published, and no wake-up can be lost.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/aligned_array.h"

namespace engine {

// The jobs the engine runs on its pool.
enum class WorkerJob : int {
  JobAccumulateResponse = 1,  // items: cells; per-chunk partial responses
  JobProjectResidual = 2,     // items: cells; one output value per cell
  JobBuildColumns = 3,        // items: cell columns of the mesh
};

// The items of one chunk: first..last inclusive (empty chunks are never passed to a chunk body),
// its chunk number, the worker running it and the job it belongs to.
struct JobChunk {
  int first = 0;
  int last = -1;
  int chunk = 0;
  int worker = 0;
  WorkerJob job = WorkerJob::JobAccumulateResponse;
};

// The pool size for this process: min(number of processors among 0..31 in the affinity mask, 12),
// falling back to the system's processor count when the mask cannot be read; at least 1.
int DefaultWorkerCount();

class WorkerPool {
 public:
  using ChunkBody = std::function<void(const JobChunk&)>;

  // CreateWorkerPool: starts workerCount (at least 1) workers, which park until a job arrives.
  explicit WorkerPool(int workerCount);
  // FreeWorkerPool: asks the workers to stop and joins them. Must not run while a job is open.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int WorkerCount() const { return static_cast<int>(workers_.size()); }

  // Runs one job: body is called once for every non-empty chunk, on the pool's threads, and RunJob
  // returns when all chunks are done. Chunks of one job run concurrently, so body must only write
  // data of its own chunk (or use atomics). When a chunk body throws, the remaining chunks still
  // run and the first exception is rethrown here. Only one thread may coordinate jobs at a time;
  // a negative item count counts as 0.
  void RunJob(WorkerJob job, int itemCount, const ChunkBody& body);

  // The partial-result vector of chunk k (0 <= k < WorkerCount), kept between jobs so that job 1
  // allocates nothing while it runs. Chunk k's body may write vector k; the coordinator sizes them
  // before a job and reads them after it.
  arofsinglem& PartialSum(int chunk) { return partialSums_[static_cast<std::size_t>(chunk)]; }

 private:
  void WorkerLoop(int workerIndex);
  void RunChunks(int workerIndex, std::uint32_t generation);

  std::vector<std::thread> workers_;
  std::vector<arofsinglem> partialSums_;

  std::mutex mutex_;
  std::condition_variable jobPublished_;
  std::condition_variable jobDone_;
  // Written by the coordinator under mutex_ while no job is open.
  std::uint32_t generation_ = 0;
  bool stopping_ = false;
  WorkerJob poolJob_ = WorkerJob::JobAccumulateResponse;
  int itemCount_ = 0;
  int chunkSize_ = 0;
  const ChunkBody* body_ = nullptr;
  std::exception_ptr firstError_;
  // High 32 bits: the generation of the open job; low 32 bits: the next chunk number.
  std::atomic<std::uint64_t> nextChunk_{0};
  std::atomic<int> doneChunks_{0};
};

}  // namespace engine

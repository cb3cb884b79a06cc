#pragma once
// The engine's fixed pool of worker threads, running one job at a time.
//
// A job is a short list of stages run one after the other. The items of a stage are cut into a
// grid of chunks that depends on the stage's item and chunk counts only, never on the number of
// workers: chunk k of n chunks over `items` items holds items k * items / n .. (k + 1) * items / n
// - 1. Per-chunk partial results can so be reduced in chunk order to the same sums on any pool,
// and with many more chunks than workers (kJobChunks) a slow or busy core does not hold a job up.
//
// The coordinator (the thread calling RunJob) publishes the job with one wake-up of the workers and
// then takes chunks itself like a worker (it is worker 0; the pool starts WorkerCount - 1 threads).
// Workers pull chunk numbers from one atomic counter; a chunk of a later stage starts only when
// every chunk of the earlier stages is done, so a job can carry a product and its reduction. A
// worker that finds no chunk spins briefly before it sleeps, so back-to-back jobs find it awake.
// The chunk counter carries the job's chunk total, so a worker can never take a chunk of a job it
// has not seen published, and no wake-up can be lost.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/aligned_array.h"

namespace engine {

// The jobs the engine runs on its pool.
enum class WorkerJob : int {
  JobAccumulateResponse = 1,  // items: cells; per-chunk partial responses
  JobProjectResidual = 2,     // items: cells; one output value per cell
  JobBuildColumns = 3,        // items: cell columns of the mesh
  JobSmoothingOperator = 4,   // items: groups; the smoothing term of the inversion
};

// The chunks a stage is cut into at most (fewer when it has fewer items): many more than the
// largest pool, and a multiple of the pool sizes 1 to 4, 6, 8 and 12.
inline constexpr int kJobChunks = 96;
// The stages one job may carry.
inline constexpr int kMaxJobStages = 4;

// The items of one chunk: first..last inclusive (empty chunks are never passed to a chunk body),
// its chunk number within its stage, the worker running it (0 = the coordinator) and its job.
struct JobChunk {
  int first = 0;
  int last = -1;
  int chunk = 0;
  int worker = 0;
  WorkerJob job = WorkerJob::JobAccumulateResponse;
};

using ChunkBody = std::function<void(const JobChunk&)>;

// One stage of a job: `items` items cut into min(items, chunks) chunks, body run on each.
struct JobStage {
  int items = 0;
  int chunks = kJobChunks;
  ChunkBody body;
};

// The number of chunks of a stage of `items` items and at most `chunks` chunks (0 without items).
int StageChunkCount(int items, int chunks = kJobChunks);

// The pool size for this process: min(number of processors in the affinity mask, 12), falling
// back to the system's processor count when the mask cannot be read; at least 1.
int DefaultWorkerCount();

class WorkerPool {
 public:
  // CreateWorkerPool: a pool of workerCount (at least 1) workers, the coordinator being one of
  // them; the other workers start at once and park until a job arrives.
  explicit WorkerPool(int workerCount);
  // FreeWorkerPool: asks the workers to stop and joins them. Must not run while a job is open.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int WorkerCount() const { return static_cast<int>(threads_.size()) + 1; }

  // Runs the stages of one job in order: each stage's body is called once for every non-empty
  // chunk, on the pool's threads and the calling one (only the calling one when parallel is false
  // or the pool has one worker), and RunJob returns when all chunks are done. Chunks of one stage
  // run concurrently, so a body must only write data of its own chunk (or use atomics); it may
  // read everything earlier stages wrote. When a chunk body throws, the remaining chunks still run
  // and the first exception is rethrown here. Only one thread may coordinate jobs at a time; at
  // most kMaxJobStages stages (std::invalid_argument otherwise); negative item counts count as 0.
  void RunJob(WorkerJob job, std::span<const JobStage> stages, bool parallel = true);
  // A job of one stage of itemCount items in kJobChunks chunks.
  void RunJob(WorkerJob job, int itemCount, const ChunkBody& body);

  // The partial-result vector of chunk k (0 <= k < kJobChunks), kept between jobs so that jobs
  // allocate nothing while they run. Chunk k's body may write vector k; the coordinator sizes them
  // before a job and reads them after it.
  arofsinglem& PartialSum(int chunk) { return partialSums_[static_cast<std::size_t>(chunk)]; }

 private:
  struct StageSlot {
    int items = 0;
    int chunks = 0;
    int firstChunk = 0;  // the job-wide number of its chunk 0
    const ChunkBody* body = nullptr;
  };

  void WorkerLoop(int workerIndex);
  bool ChunkAvailable() const;
  void SpinWhileIdle() const;
  void TakeChunks(int workerIndex);
  void RunChunk(int jobChunk, int workerIndex, std::uint32_t totalChunks, bool pooled);
  void WaitForDone(std::uint32_t count);

  std::vector<std::thread> threads_;
  std::vector<arofsinglem> partialSums_;

  // Written by the coordinator while no job is open; read by whoever holds a chunk of the job.
  WorkerJob job_ = WorkerJob::JobAccumulateResponse;
  StageSlot stages_[kMaxJobStages];
  int stageCount_ = 0;

  std::mutex errorMutex_;
  std::exception_ptr firstError_;
  // High 32 bits: the chunk total of the open job (0 before the first); low 32 bits: the next
  // job-wide chunk number. A chunk is available while next < total.
  std::atomic<std::uint64_t> nextChunk_{0};
  std::atomic<std::uint32_t> doneChunks_{0};
  std::atomic<std::uint32_t> wakeCount_{0};  // raised once per published job; sleepers wait on it
  std::atomic<bool> stopping_{false};
};

}  // namespace engine

#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

// Runs one job and checks that every item ran exactly once and every chunk covers the items its
// number gives it: chunk k holds k * ceil(items / workers) up to the next chunk's first item.
void ExpectEveryItemOnce(WorkerPool& pool, int items) {
  SCOPED_TRACE(testing::Message() << "workers " << pool.WorkerCount() << ", items " << items);
  const auto counts = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(items) + 1);
  const int chunkSize = (items + pool.WorkerCount() - 1) / pool.WorkerCount();
  std::atomic<int> badChunks{0};
  pool.RunJob(WorkerJob::JobBuildColumns, items, [&](const JobChunk& c) {
    if (c.first != c.chunk * chunkSize || c.last != std::min((c.chunk + 1) * chunkSize, items) - 1) ++badChunks;
    if (c.worker < 0 || c.worker >= pool.WorkerCount() || c.job != WorkerJob::JobBuildColumns) ++badChunks;
    for (int i = c.first; i <= c.last; ++i) counts[static_cast<std::size_t>(i)].fetch_add(1);
  });
  EXPECT_EQ(badChunks.load(), 0);
  for (int i = 0; i < items; ++i) ASSERT_EQ(counts[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
}

TEST(WorkerPoolTest, EveryItemRunsOnceAroundChunkBoundaries) {
  for (int workers : {1, 2, 12}) {
    WorkerPool pool(workers);
    ASSERT_EQ(pool.WorkerCount(), workers);
    for (int items : {0, 1, workers - 1, workers, workers + 1, 2 * workers - 1, 2 * workers, 2 * workers + 1, 97, 1000})
      if (items >= 0) ExpectEveryItemOnce(pool, items);
  }
}

TEST(WorkerPoolTest, ChunkSizeFollowsEachJobsOwnItemCount) {
  // A small job then a larger one: items past workers x the old chunk size must still run.
  WorkerPool pool(4);
  ExpectEveryItemOnce(pool, 5);
  ExpectEveryItemOnce(pool, 400);
  ExpectEveryItemOnce(pool, 3);
}

TEST(WorkerPoolTest, ManyJobsInARowAllComplete) {
  for (int workers : {2, 12}) {
    WorkerPool pool(workers);
    std::atomic<long> total{0};
    long expected = 0;
    for (int job = 0; job < 2000; ++job) {
      const int items = job % 29;
      expected += items;
      pool.RunJob(WorkerJob::JobProjectResidual, items, [&](const JobChunk& c) { total += c.last - c.first + 1; });
      ASSERT_EQ(total.load(), expected) << "job " << job;
    }
  }
}

TEST(WorkerPoolTest, AChunkFailureIsRethrownAfterTheWholeJob) {
  WorkerPool pool(3);
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.RunJob(WorkerJob::JobBuildColumns, 30,
                           [&](const JobChunk& c) {
                             ran += c.last - c.first + 1;
                             if (c.chunk == 1) throw std::runtime_error("chunk failed");
                           }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 30);
  ExpectEveryItemOnce(pool, 10);  // the pool stays usable
}

TEST(WorkerPoolTest, NonPositiveWorkerCountGivesOneWorker) {
  WorkerPool pool(0);
  EXPECT_EQ(pool.WorkerCount(), 1);
  ExpectEveryItemOnce(pool, 7);
}

// The pool follows the processors this thread may run on: the test narrows its affinity mask to
// one, then two of its processors (when it has two) and restores it afterwards.
TEST(WorkerPoolTest, DefaultWorkerCountFollowsTheAffinityMask) {
  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < 32; ++cpu)
    if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(DefaultWorkerCount(), std::min<int>(static_cast<int>(allowed.size()), 12));
  for (std::size_t count = 1; count <= std::min<std::size_t>(2, allowed.size()); ++count) {
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (std::size_t k = 0; k < count; ++k) CPU_SET(allowed[k], &narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof(narrow), &narrow), 0);
    EXPECT_EQ(DefaultWorkerCount(), static_cast<int>(count));
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
}

}  // namespace
}  // namespace engine

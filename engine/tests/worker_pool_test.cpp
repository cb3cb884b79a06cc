#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Runs one job and checks that every item ran exactly once and every chunk covers the items its
// number gives it, whatever the pool size: with n = min(items, 96) chunks, chunk k holds items
// floor(k items / n) up to the next chunk's first item.
void ExpectEveryItemOnce(WorkerPool& pool, int items) {
  SCOPED_TRACE(testing::Message() << "workers " << pool.WorkerCount() << ", items " << items);
  const auto counts = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(items) + 1);
  const long n = std::min(items, 96);
  std::atomic<int> badChunks{0};
  pool.RunJob(WorkerJob::JobBuildColumns, items, [&](const JobChunk& c) {
    if (c.first != c.chunk * items / n || c.last != (c.chunk + 1) * items / n - 1) ++badChunks;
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

TEST(WorkerPoolTest, LaterStagesSeeEveryResultOfTheEarlierOnes) {
  // Stage 1 writes one value per item, stage 2 sums a window that crosses chunks of stage 1, and
  // stage 3 checks stage 2: a stage that started before its predecessor ended would see zeros.
  for (int workers : {1, 3, 8}) {
    WorkerPool pool(workers);
    for (int round = 0; round < 50; ++round) {
      const int items = 500 + round;
      std::vector<int> a(static_cast<std::size_t>(items), 0), b(a.size(), 0);
      std::atomic<int> wrong{0};
      const JobStage stages[] = {
          {items, kJobChunks, [&](const JobChunk& c) { for (int i = c.first; i <= c.last; ++i) a[i] = i + 1; }},
          {items, 7, [&](const JobChunk& c) { for (int i = c.first; i <= c.last; ++i) b[i] = a[i] + a[items - 1 - i]; }},
          {items, kJobChunks, [&](const JobChunk& c) { for (int i = c.first; i <= c.last; ++i) wrong += b[i] != items + 1; }}};
      pool.RunJob(WorkerJob::JobAccumulateResponse, stages, round % 2 == 0);
      ASSERT_EQ(wrong.load(), 0) << workers << " workers, round " << round;
    }
  }
}

TEST(WorkerPoolTest, WorkerCountFollowsTheAffinityMask) {
  // All processors of the mask, at most 12; a thread restricted to the first one and two of its processors (as taskset does for the
  // engine) counts only those.
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &mask)) allowed.push_back(cpu);
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(DefaultWorkerCount(), std::min<int>(static_cast<int>(allowed.size()), 12));
  for (std::size_t take = 1; take <= std::min<std::size_t>(2, allowed.size()); ++take) {
    int counted = 0;
    std::thread([&] {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (std::size_t i = 0; i < take; ++i) CPU_SET(allowed[i], &some);
      if (sched_setaffinity(0, sizeof(some), &some) == 0) counted = DefaultWorkerCount();
    }).join();
    EXPECT_EQ(counted, static_cast<int>(take));
  }
}

}  // namespace
}  // namespace engine

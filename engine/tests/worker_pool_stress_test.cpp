// Stress run of the worker pool, built with ThreadSanitizer: many short jobs back to back (some of
// several stages), with chunk bodies that write shared per-item data, so that a lost wake-up hangs
// the run and a missing happens-before edge is reported as a data race.

#include <gtest/gtest.h>

#include <vector>

#include "engine/worker_pool.h"

namespace engine {
namespace {

TEST(WorkerPoolStressTest, ManyShortJobsRunEveryItemOnceWithoutRaces) {
  for (int workers : {1, 2, 5, 12}) {
    WorkerPool pool(workers);
    std::vector<int> hits(64, 0);  // plain ints: each item is written by one chunk per job
    for (int job = 0; job < 20000; ++job) {
      const int items = job % 65;
      pool.RunJob(WorkerJob::JobAccumulateResponse, items, [&](const JobChunk& c) {
        for (int i = c.first; i <= c.last; ++i) ++hits[static_cast<std::size_t>(i)];
      });
      for (int i = 0; i < items; ++i) ASSERT_EQ(hits[static_cast<std::size_t>(i)], 1) << "job " << job << " item " << i;
      std::fill(hits.begin(), hits.end(), 0);
    }
  }
}

TEST(WorkerPoolStressTest, StagesOfOneJobSeeEachOthersPlainWrites) {
  // Stage 2 reads what other chunks of stage 1 wrote, stage 3 what stage 2 wrote, in plain ints:
  // a stage barrier without a happens-before edge is reported as a race.
  for (int workers : {2, 5, 8}) {
    WorkerPool pool(workers);
    for (int job = 0; job < 5000; ++job) {
      const int items = 1 + job % 200;
      std::vector<int> a(static_cast<std::size_t>(items)), b(a.size());
      int sum = 0;
      const JobStage stages[] = {
          {items, kJobChunks, [&](const JobChunk& c) { for (int i = c.first; i <= c.last; ++i) a[i] = i; }},
          {items, 5, [&](const JobChunk& c) { for (int i = c.first; i <= c.last; ++i) b[i] = a[items - 1 - i] + 1; }},
          {1, 1, [&](const JobChunk&) { for (int v : b) sum += v; }}};
      pool.RunJob(WorkerJob::JobAccumulateResponse, stages);
      ASSERT_EQ(sum, items * (items + 1) / 2) << "job " << job;
    }
  }
}

TEST(WorkerPoolStressTest, PoolsAreCreatedAndFreedRepeatedly) {
  for (int round = 0; round < 200; ++round) {
    WorkerPool pool(1 + round % 12);
    int sum = 0;
    pool.RunJob(WorkerJob::JobBuildColumns, 1, [&](const JobChunk& c) { sum += c.last - c.first + 1; });
    ASSERT_EQ(sum, 1);
  }
}

}  // namespace
}  // namespace engine

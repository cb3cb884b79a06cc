#include "engine/matrix_jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace engine {
namespace {

struct Problem {
  kernel rows;
  arofsinglem cellValues;
  arofsinglem pointValues;
};

Problem RandomProblem(std::size_t cells, std::size_t points, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Problem p;
  p.rows.assign(cells, iparoffloatM(points));
  for (auto& row : p.rows)
    for (float& v : row) v = u(rng);
  p.cellValues.resize(cells);
  for (float& v : p.cellValues) v = u(rng);
  p.pointValues.resize(points);
  for (float& v : p.pointValues) v = u(rng);
  return p;
}

TEST(MatrixJobsTest, ProductsMatchDoublePrecisionSumsForEveryPoolSize) {
  for (auto [cells, points] : {std::pair<std::size_t, std::size_t>{1, 1}, {13, 37}, {101, 50}, {7, 16}}) {
    const Problem p = RandomProblem(cells, points, static_cast<unsigned>(cells * 31 + points));
    for (int workers : {1, 2, 12}) {
      SCOPED_TRACE(testing::Message() << cells << " cells, " << points << " points, " << workers << " workers");
      WorkerPool pool(workers);
      arofsinglem response, serialResponse, projection, serialProjection;
      RunAccumulateResponse(pool, true, p.rows, p.cellValues, points, response);
      RunAccumulateResponse(pool, false, p.rows, p.cellValues, points, serialResponse);
      RunProjectResidual(pool, true, p.rows, p.pointValues, projection);
      RunProjectResidual(pool, false, p.rows, p.pointValues, serialProjection);
      ASSERT_EQ(response.size(), points);
      ASSERT_EQ(projection.size(), cells);
      for (std::size_t j = 0; j < points; ++j) {
        double exact = 0.0;
        for (std::size_t i = 0; i < cells; ++i) exact += static_cast<double>(p.cellValues[i]) * p.rows[i][j];
        EXPECT_NEAR(response[j], exact, 1e-5 * static_cast<double>(cells));
        EXPECT_NEAR(serialResponse[j], exact, 1e-5 * static_cast<double>(cells));
      }
      for (std::size_t i = 0; i < cells; ++i) {
        double exact = 0.0;
        for (std::size_t j = 0; j < points; ++j) exact += static_cast<double>(p.pointValues[j]) * p.rows[i][j];
        EXPECT_NEAR(projection[i], exact, 1e-5 * static_cast<double>(points));
      }
      // Each projection is one row's dot product, whoever computes it, and the response sums the
      // same chunks in the same order on every pool.
      EXPECT_EQ(projection, serialProjection);
      EXPECT_EQ(response, serialResponse);
    }
  }
}

TEST(MatrixJobsTest, ResponseIsTheSameOnEveryRunAndPoolSize) {
  const Problem p = RandomProblem(500, 64, 11);
  WorkerPool one(1);
  arofsinglem first, again;
  RunAccumulateResponse(one, true, p.rows, p.cellValues, 64, first);
  for (int workers : {2, 3, 8, 12}) {
    WorkerPool pool(workers);
    for (int run = 0; run < 10; ++run) {
      RunAccumulateResponse(pool, true, p.rows, p.cellValues, 64, again);
      ASSERT_EQ(again, first) << workers << " workers, run " << run;
    }
  }
}

}  // namespace
}  // namespace engine

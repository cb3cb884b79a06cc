// The sensitivity products at the sizes of real meshes, against plain double sums: thousands of
// rows, so that every one of the pool's chunks holds several of the accumulation's 8-row steps and
// a remainder, and a few dozen points, so that the 16-wide kernels run whole blocks and a tail.
// Small shapes put about one row in a chunk and never reach the steps' seams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/cell_groups.h"
#include "engine/group_products.h"
#include "engine/matrix_jobs.h"
#include "engine/tests/inversion_fixture.h"

namespace engine {
namespace {

using namespace testing_support;

constexpr int kWorkerCounts[] = {1, 3, 8};

// 3500 rows: chunks of 36 or 37 rows, 4 steps and a remainder of 4 or 5 rows each.
constexpr std::size_t kRows = 3500;
constexpr std::size_t kPoints = 53;

// Whether every actual value lies within bound[i] of exact[i]; names the first that does not and
// counts them.
testing::AssertionResult Within(const arofsinglem& actual, const std::vector<double>& exact,
                                const std::vector<double>& bound) {
  if (actual.size() != exact.size()) return testing::AssertionFailure() << actual.size() << " values, not " << exact.size();
  std::size_t wrong = 0, first = 0;
  for (std::size_t i = 0; i < exact.size(); ++i)
    if (!(std::fabs(actual[i] - exact[i]) <= bound[i]) && wrong++ == 0) first = i;
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " of " << exact.size() << " values off, the first at " << first << ": "
                                     << actual[first] << " instead of " << exact[first] << " +- " << bound[first];
}

// J x and J^T r of a random row matrix: each entry within 1e-5 of the sum of its terms' magnitudes
// (single-precision rounding of a few thousand terms stays far below that, one term too many or
// too few far above it).
TEST(MatrixProductsAtScale, RowSumsAndProjectionsMatchDoubleSums) {
  kernel rows(kRows, iparoffloatM(kPoints));
  for (std::size_t i = 0; i < kRows; ++i) {
    const arofsinglem values = RandomVector(kPoints, 100 + static_cast<unsigned>(i));
    std::copy(values.begin(), values.end(), rows[i].begin());
  }
  arofsinglem coefficients = RandomVector(kRows, 6), residual = RandomVector(kPoints, 7);
  for (std::size_t i = 0; i < kRows; i += 11) coefficients[i] = 0.0f;  // skipped rows inside the steps

  std::vector<double> jx(kPoints), jxBound(kPoints), jtr(kRows), jtrBound(kRows);
  for (std::size_t i = 0; i < kRows; ++i)
    for (std::size_t p = 0; p < kPoints; ++p) {
      const double a = static_cast<double>(coefficients[i]) * rows[i][p], b = static_cast<double>(residual[p]) * rows[i][p];
      jx[p] += a;
      jxBound[p] += 1e-5 * std::fabs(a);
      jtr[i] += b;
      jtrBound[i] += 1e-5 * std::fabs(b);
    }
  for (int workers : kWorkerCounts) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    WorkerPool pool(workers);
    arofsinglem response, projection;
    RunAccumulateResponse(pool, true, rows, coefficients, kPoints, response);
    RunProjectResidual(pool, true, rows, residual, projection);
    EXPECT_TRUE(Within(response, jx, jxBound)) << "J x";
    EXPECT_TRUE(Within(projection, jtr, jtrBound)) << "J^T r";
  }
}

// A 15 x 14 x 12 model with infinite borders, one group per cell in shuffled numbers: 3536 mesh
// rows (chunks of 36 or 37 rows) in 2520 groups, random chain factors and point weights.
EngineState LargeGroupState() {
  EngineState s = GridState(ShuffledNumbers(CellPerGroup(15, 14, 12), 3));
  s.InfiniteBorders = true;
  RandomMatrixAndPoints(s, static_cast<int>(kPoints), 8);
  BuildGroupMembers(s);
  BuildGroupRows(s);
  s.Inversion.GroupChainFactor[0] = RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 9, 0.5, 2.0);
  s.Inversion.PointWeight[0] = RandomVector(kPoints, 10, 0.1, 1.5);
  s.UsePool = true;
  return s;
}

// M^T M u in double precision, M the dense group-space matrix.
std::vector<double> DenseNormalProduct(const std::vector<std::vector<double>>& m, const arofsinglem& u) {
  std::vector<double> out(u.size(), 0.0);
  for (const auto& row : m) {
    double mu = 0.0;
    for (std::size_t g = 0; g < u.size(); ++g) mu += row[g] * u[g];
    for (std::size_t g = 0; g < u.size(); ++g) out[g] += row[g] * mu;
  }
  return out;
}

// The normal product c o Ggr^T W^2 Ggr (c o u) of one vector and of a block of four in one pass
// (two of them with zero entries, which skip rows for those vectors only): every entry within 1e-4
// of the largest one of the double product.
TEST(MatrixProductsAtScale, NormalProductsOfOneAndOfABlockOfVectorsMatchDoubleSums) {
  EngineState s = LargeGroupState();
  ASSERT_EQ(MeshRowCount(s), 3536u);
  const auto groups = static_cast<std::size_t>(s.Inversion.GroupCount);
  const auto dense = DenseGroupMatrix(s);
  std::vector<arofsinglem> us;
  std::vector<std::vector<double>> exact, bound;
  for (unsigned j = 0; j < 4; ++j) {
    us.push_back(RandomVector(groups, 20 + j));
    if (j % 2 == 1)
      for (std::size_t g = j; g < groups; g += 5) us.back()[g] = 0.0f;
    exact.push_back(DenseNormalProduct(dense, us.back()));
    const double largest = std::fabs(*std::max_element(exact.back().begin(), exact.back().end(),
                                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
    bound.emplace_back(groups, 1e-4 * largest);
  }
  for (int workers : kWorkerCounts) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    WorkerPool pool(workers);
    arofsinglem single, u = us[0];
    PoolNormalProduct(s, pool, single, u);
    EXPECT_TRUE(Within(single, exact[0], bound[0])) << "one vector";
    std::vector<arofsinglem> scratch = us, outs(us.size());
    std::vector<arofsinglem*> in, out;
    for (std::size_t j = 0; j < us.size(); ++j) {
      in.push_back(&scratch[j]);
      out.push_back(&outs[j]);
    }
    PoolNormalProducts(s, pool, out, in);
    for (std::size_t j = 0; j < us.size(); ++j)
      EXPECT_TRUE(Within(outs[j], exact[j], bound[j])) << "vector " << j << " of the block";
  }
}

}  // namespace
}  // namespace engine

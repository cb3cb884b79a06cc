/*
 * Checks the pooled products of the group matrix built from a random sensitivity matrix against a
 * dense copy from DenseGroupMatrix. Each product must match the dense sum to float accuracy, meet
 * the adjoint identity, and give the same bits serially and on any pool size. PoolNormalProduct
 * must equal the transpose product of the forward product, and a block of vectors must give each
 * its own product's bits. The input vectors are modified in place, so every call gets a scratch
 * copy. Also covered: ComputeGradient and a point weight length that does not fit the matrix.
 */
#include "engine/group_products.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/cell_groups.h"
#include "engine/tests/inversion_fixture.h"

namespace engine {
namespace {

using namespace testing_support;

// A 4 x 3 x 3 model in blocks of up to 2 x 2 x 1 cells with shuffled group numbers, a few cells
// not inverted, 37 points (not a multiple of the kernels' block lengths) and random chain factors
// and point weights, one of them 0.
EngineState ProductState(bool infiniteBorders) {
  // Blocks of ix/2 and iy/2 with one group per layer give ids 0..11 before shuffling; the two -1
  // cells are left out of every group.
  auto ids = GroupGrid(4, 3, 3, [](int ix, int iy, int iz) { return ((ix / 2) * 2 + iy / 2) * 3 + iz; });
  ids[3][2][2] = -1;
  ids[0][1][0] = -1;
  EngineState s = GridState(ShuffledNumbers(ids, 7));
  s.InfiniteBorders = infiniteBorders;
  RandomMatrixAndPoints(s, 37, 11);
  // Group members must exist before BuildGroupRows, which reads them.
  BuildGroupMembers(s);
  BuildGroupRows(s);
  const auto groups = static_cast<std::size_t>(s.Inversion.GroupCount);
  s.Inversion.GroupChainFactor[0] = RandomVector(groups, 3, 0.5, 2.0);
  s.Inversion.PointWeight[0] = RandomVector(37, 4, 0.1, 1.5);
  // Point 5 gets weight 0, so its row of the forward product must come out exactly 0.
  s.Inversion.PointWeight[0][5] = 0.0f;
  return s;
}

double Dot(const arofsinglem& a, const arofsinglem& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

struct PoolCase {
  bool usePool;
  int workers;
  bool infiniteBorders;
};

void PrintTo(const PoolCase& c, std::ostream* os) {
  *os << (c.usePool ? "pool of " : "serial, ") << c.workers << (c.infiniteBorders ? ", infinite borders" : "");
}

class GroupProductsTest : public ::testing::TestWithParam<PoolCase> {};

TEST_P(GroupProductsTest, MatchDenseProductsAndSatisfyTheAdjointIdentity) {
  const PoolCase c = GetParam();
  EngineState s = ProductState(c.infiniteBorders);
  s.UsePool = c.usePool;
  WorkerPool pool(c.workers);
  const auto dense = DenseGroupMatrix(s);
  const auto groups = static_cast<std::size_t>(s.Inversion.GroupCount);
  const arofsinglem x = RandomVector(groups, 21), y = RandomVector(37, 22);

  // The products change their input vectors, so copies of x and y go in and x, y stay intact for
  // the dense sums.
  arofsinglem jx, jty, scratchX = x, scratchY = y;
  PoolMatrixTimesVector(s, pool, jx, scratchX);
  PoolMatrixTransposeTimes(s, pool, jty, scratchY);
  ASSERT_EQ(jx.size(), 37u);
  ASSERT_EQ(jty.size(), groups);
  for (std::size_t p = 0; p < 37; ++p) {
    double expected = 0.0;
    for (std::size_t g = 0; g < groups; ++g) expected += dense[p][g] * x[g];
    EXPECT_NEAR(jx[p], expected, 1e-4) << "point " << p;
  }
  for (std::size_t g = 0; g < groups; ++g) {
    double expected = 0.0;
    for (std::size_t p = 0; p < 37; ++p) expected += dense[p][g] * y[p];
    EXPECT_NEAR(jty[g], expected, 1e-4) << "group " << g;
  }
  EXPECT_EQ(jx[5], 0.0f) << "a point of weight 0 takes no part";
  // For any x and y, Jx·y equals x·Jᵀy; the tolerance is relative to the size of both sides.
  const double left = Dot(jx, y), right = Dot(x, jty);
  EXPECT_NEAR(left, right, 1e-5 * (std::fabs(left) + std::fabs(right)));
}

// The cases cover serial runs, a pool of one, several pool sizes, and infinite borders, both
// serially and pooled.
INSTANTIATE_TEST_SUITE_P(SerialAndPooled, GroupProductsTest,
                         ::testing::Values(PoolCase{false, 1, false}, PoolCase{true, 1, false},
                                           PoolCase{true, 3, false}, PoolCase{true, 8, false},
                                           PoolCase{false, 1, true}, PoolCase{true, 5, true}));

// Both products, and the normal product that runs them in one job, give the same bits serially and
// on every pool size; the normal product equals the two products one after the other.
TEST(GroupProductsTest, EveryPoolSizeAndTheNormalProductGiveTheSameBits) {
  EngineState s = ProductState(false);
  const arofsinglem x = RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 31), y = RandomVector(37, 32);
  arofsinglem reference[2];
  for (const auto& [usePool, workers] : {std::pair{false, 1}, std::pair{true, 1}, std::pair{true, 2}, std::pair{true, 3},
                                        std::pair{true, 8}}) {
    SCOPED_TRACE(testing::Message() << (usePool ? "pool of " : "serial, ") << workers);
    s.UsePool = usePool;
    WorkerPool pool(workers);
    arofsinglem forward, back, normal, a = x, b = y, c = x;
    PoolMatrixTimesVector(s, pool, forward, a);
    PoolMatrixTransposeTimes(s, pool, back, b);
    // The first run, the serial one, sets the reference; every later pool size must match it bit
    // for bit.
    if (reference[0].empty()) {
      reference[0] = forward;
      reference[1] = back;
    }
    EXPECT_EQ(forward, reference[0]);
    EXPECT_EQ(back, reference[1]);
    arofsinglem twoJobs;
    // forward has already been compared, so it can serve as the scratch input of the transpose
    // product that gives Jᵀ(Jx).
    PoolMatrixTransposeTimes(s, pool, twoJobs, forward);
    PoolNormalProduct(s, pool, normal, c);
    EXPECT_EQ(normal, twoJobs);
  }
}

// The normal product of a block of vectors in one job gives each vector the bits of its own
// product, for blocks of several sizes (with zero entries that skip rows for some vectors only),
// serially and on every pool size.
TEST(GroupProductsTest, BlockOfVectorsGivesTheBitsOfSeparateProducts) {
  EngineState s = ProductState(false);
  const auto groups = static_cast<std::size_t>(s.Inversion.GroupCount);
  for (const auto& [usePool, workers] : {std::pair{false, 1}, std::pair{true, 1}, std::pair{true, 3}, std::pair{true, 8}})
    for (const std::size_t count : {1u, 2u, 5u, 10u}) {
      SCOPED_TRACE(testing::Message() << (usePool ? "pool of " : "serial, ") << workers << ", " << count << " vectors");
      s.UsePool = usePool;
      WorkerPool pool(workers);
      std::vector<arofsinglem> us(count), outs(count);
      std::vector<arofsinglem*> inPointers, outPointers;
      for (std::size_t j = 0; j < count; ++j) {
        us[j] = RandomVector(groups, 50 + static_cast<int>(j));
        // Every third entry from offset j is zeroed, so each vector skips a different set of rows.
        for (std::size_t g = j; g < groups; g += 3) us[j][g] = 0.0f;
        inPointers.push_back(&us[j]);
        outPointers.push_back(&outs[j]);
      }
      const std::vector<arofsinglem> given = us;
      PoolNormalProducts(s, pool, outPointers, inPointers);
      for (std::size_t j = 0; j < count; ++j) {
        arofsinglem alone, u = given[j];
        PoolNormalProduct(s, pool, alone, u);
        EXPECT_EQ(outs[j], alone) << "vector " << j;
        // The block call and the single call must leave their inputs scaled in the same way.
        EXPECT_EQ(us[j], u) << "vector " << j << " is scaled by the chain factors in place";
      }
    }
}

TEST(GroupProductsTest, ZeroGroupVectorGivesZeroData) {
  EngineState s = ProductState(true);
  WorkerPool pool(4);
  arofsinglem out, u(static_cast<std::size_t>(s.Inversion.GroupCount), 0.0f);
  PoolMatrixTimesVector(s, pool, out, u);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(GroupProductsTest, GradientProjectsTheResidualAndKeepsIt) {
  EngineState s = ProductState(false);
  WorkerPool pool(3);
  s.Inversion.WeightedResidual[0] = RandomVector(37, 41);
  const arofsinglem residual = s.Inversion.WeightedResidual[0];
  ComputeGradient(s, pool);
  // ComputeGradient works on a copy: the weighted residual must stay unchanged.
  EXPECT_EQ(s.Inversion.WeightedResidual[0], residual);
  arofsinglem expected, scratch = residual;
  PoolMatrixTransposeTimes(s, pool, expected, scratch);
  EXPECT_EQ(s.Inversion.DataGradient[0], expected);
}

TEST(GroupProductsTest, MatrixThatDoesNotFitThePointsIsRejected) {
  EngineState s = ProductState(false);
  WorkerPool pool(2);
  // The matrix was built for 37 points, so 40 weights no longer fit. The product must throw before
  // it touches u.
  s.Inversion.PointWeight[0].resize(40, 1.0f);
  arofsinglem out, u(static_cast<std::size_t>(s.Inversion.GroupCount), 1.0f);
  const arofsinglem before = u;
  EXPECT_THROW(PoolMatrixTimesVector(s, pool, out, u), std::invalid_argument);
  EXPECT_EQ(u, before);
}

}  // namespace
}  // namespace engine

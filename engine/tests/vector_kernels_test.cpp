#include "engine/vector_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/vector_kernel_paths.h"

namespace engine {
namespace {

const std::size_t kLengths[] = {0, 1, 3, 4, 7, 8, 9, 13, 15, 16, 17, 20, 31, 33, 67, 1001};

// Values spanning many magnitudes, so that a different order of additions changes the sum.
arofsinglem MixedValues(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-8, 8);
  arofsinglem v(n);
  for (float& x : v) x = std::ldexp(mantissa(rng), exponent(rng));
  return v;
}

// The documented order of the 16-wide dot product: four 4-lane accumulators, lane-wise sum of the
// four, (l0 + l1) + (l2 + l3), then the tail one by one.
float ReferenceDot16(std::size_t n, const float* a, const float* b) {
  float acc[4][4] = {};
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16)
    for (int q = 0; q < 4; ++q)
      for (int l = 0; l < 4; ++l) acc[q][l] += a[i + 4 * q + l] * b[i + 4 * q + l];
  float lane[4];
  for (int l = 0; l < 4; ++l) lane[l] = ((acc[0][l] + acc[1][l]) + acc[2][l]) + acc[3][l];
  float sum = (lane[0] + lane[1]) + (lane[2] + lane[3]);
  for (; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

// The documented order of VecDot: one 4-lane accumulator over the blocks of 4, lanes added in
// order, then the tail one by one.
float ReferenceVecDot(const arofsinglem& a, const arofsinglem& b) {
  const std::size_t n = a.size(), m = n - n % 4;
  float acc[4] = {};
  for (std::size_t i = 0; i < m; i += 4)
    for (int l = 0; l < 4; ++l) acc[l] += a[i + l] * b[i + l];
  float sum = ((acc[0] + acc[1]) + acc[2]) + acc[3];
  for (std::size_t i = m; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

double DoubleDot(std::size_t n, const float* a, const float* b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

TEST(VectorKernelsTest, ElementWiseRoutinesMatchPlainLoops) {
  for (std::size_t n : kLengths) {
    SCOPED_TRACE(n);
    const arofsinglem a = MixedValues(n, 1), b = MixedValues(n + 3, 2);
    const float s = 0.3f;
    arofsinglem add = a, mul = a, scale = a, axpy = a;
    VecAdd(add, b);
    VecMul(mul, b);
    VecScale(scale, s);
    VecAxpy(axpy, b, s);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(add[i], a[i] + b[i]);
      ASSERT_EQ(mul[i], a[i] * b[i]);
      ASSERT_EQ(scale[i], a[i] * s);
      ASSERT_EQ(axpy[i], a[i] + b[i] * s);
    }
  }
}

TEST(VectorKernelsTest, DotAndNormKeepTheirOrderOfAdditions) {
  for (std::size_t n : kLengths) {
    SCOPED_TRACE(n);
    const arofsinglem a = MixedValues(n, 3), b = MixedValues(n, 4);
    EXPECT_EQ(VecDot(a, b), ReferenceVecDot(a, b));
    EXPECT_EQ(VecNormSq(a), ReferenceVecDot(a, a));
    const double exact = DoubleDot(n, a.data(), b.data());
    EXPECT_NEAR(VecDot(a, b), exact, 1e-4 * (1.0 + std::fabs(exact)) * std::sqrt(static_cast<double>(n) + 1));
  }
}

TEST(VectorKernelsTest, RawKernelsOfBothPathsFollowTheDocumentedOrder) {
  std::vector<const VectorKernelTable*> tables{&SseKernelTable()};
  if (Avx2Supported()) tables.push_back(&Avx2KernelTable());
  for (const VectorKernelTable* table : tables) {
    for (std::size_t n : kLengths) {
      SCOPED_TRACE(n);
      const arofsinglem a = MixedValues(n, 5), b = MixedValues(n, 6);
      EXPECT_EQ(table->DotKernel16(n, a.data(), b.data()), ReferenceDot16(n, a.data(), b.data()));
      EXPECT_EQ(table->NormSqKernel16(n, a.data()), ReferenceDot16(n, a.data(), a.data()));
      arofsinglem y = a;
      table->AxpyKernel16(n, y.data(), b.data(), -1.75f);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(y[i], a[i] + b[i] * -1.75f);
    }
  }
}

// The tile kernels of every path: several rows added into several vectors, each vector taking the
// rows in row order, and the dot products of several rows with several vectors, each in the
// documented order of the single kernel. The counts cross the tile sizes of the paths (up to 8
// vectors a tile, evened out beyond; up to 4 rows) and the lengths their 64-, 32- and 16-wide steps.
TEST(VectorKernelsTest, TileKernelsOfEveryPathGiveTheBitsOfTheSingleKernels) {
  std::vector<const VectorKernelTable*> tables{&SseKernelTable()};
  if (Avx2Supported()) tables.push_back(&Avx2KernelTable());
  if (Avx512Supported()) tables.push_back(&Avx512KernelTable());
  std::vector<std::size_t> lengths(std::begin(kLengths), std::end(kLengths));
  lengths.insert(lengths.end(), {48, 80, 112});
  for (const VectorKernelTable* table : tables)
    for (std::size_t n : lengths)
      for (std::size_t vectors : {0u, 1u, 2u, 3u, 5u, 8u, 9u, 11u, 17u})
        for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u}) {
          SCOPED_TRACE(testing::Message() << "n " << n << ", " << vectors << " vectors, " << count << " rows");
          std::vector<arofsinglem> rows, sums;
          std::vector<const float*> rowPointers, vectorPointers;
          std::vector<float*> sumPointers;
          for (std::size_t r = 0; r < count; ++r) rows.push_back(MixedValues(n, 100 + static_cast<unsigned>(r)));
          for (std::size_t j = 0; j < vectors; ++j) sums.push_back(MixedValues(n, 200 + static_cast<unsigned>(j)));
          for (const arofsinglem& row : rows) rowPointers.push_back(row.data());
          for (arofsinglem& sum : sums) {
            vectorPointers.push_back(sum.data());
            sumPointers.push_back(sum.data());
          }
          const arofsinglem scales = MixedValues(count * vectors, 300);

          std::vector<float> dots(count * vectors + 1, -1.0f);
          table->DotTileKernel16(n, vectorPointers.data(), vectors, rowPointers.data(), count, dots.data());
          for (std::size_t r = 0; r < count; ++r)
            for (std::size_t j = 0; j < vectors; ++j)
              ASSERT_EQ(dots[r * vectors + j], ReferenceDot16(n, sums[j].data(), rows[r].data())) << r << ", " << j;
          ASSERT_EQ(dots[count * vectors], -1.0f) << "wrote past the last result";

          std::vector<arofsinglem> expected = sums;
          for (std::size_t j = 0; j < vectors; ++j)
            for (std::size_t r = 0; r < count; ++r)
              for (std::size_t i = 0; i < n; ++i) expected[j][i] = expected[j][i] + rows[r][i] * scales[r * vectors + j];
          table->AxpyTileKernel16(n, sumPointers.data(), vectors, rowPointers.data(), scales.data(), count);
          ASSERT_EQ(sums, expected);
        }
}

TEST(VectorKernelsTest, DispatchedRawKernelsAgreeWithThePathInUse) {
  const VectorKernelTable& used = VectorKernelsUseAvx2() ? Avx2KernelTable() : SseKernelTable();
  EXPECT_EQ(VectorKernelsUseAvx2(), Avx2Supported());
  const arofsinglem a = MixedValues(37, 7), b = MixedValues(37, 8);
  EXPECT_EQ(DotKernel16(a.size(), a.data(), b.data()), used.DotKernel16(a.size(), a.data(), b.data()));
  EXPECT_EQ(NormSqKernel16(a.size(), a.data()), used.NormSqKernel16(a.size(), a.data()));
}

TEST(VectorKernelsTest, OrderMattersCaseGivesTheDocumentedSum) {
  // 1e8 and -1e8 share lane 0 (quarters one and two) and cancel there, so the 1 of lane 1 survives.
  // A running sum in index order would lose the 1 in 1e8 + 1 and give 0.
  arofsinglem a(16, 0.0f), ones(16, 1.0f);
  a[0] = 1e8f;
  a[1] = 1.0f;
  a[4] = -1e8f;
  EXPECT_EQ(DotKernel16(16, a.data(), ones.data()), 1.0f);
}

TEST(VectorKernelsTest, ArraysAreAligned) {
  for (std::size_t n : {1, 3, 17, 1000}) {
    arofsinglem v(n);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 16, 0u);
  }
}

TEST(VectorKernelsTest, SmallHelpers) {
  EXPECT_EQ(SignValue(0.0), 1.0);
  EXPECT_EQ(SignValue(-0.5), -1.0);
  EXPECT_EQ(SignValue(-0.0), 1.0);
  EXPECT_EQ(SignValue(std::nan("")), 1.0);
  std::vector<double> d{-0.0, 5.0, -3.0};
  FillDoubleArray(d, 0.0);
  for (double x : d) EXPECT_FALSE(std::signbit(x));
  FillDoubleArray(d, 2.5);
  EXPECT_EQ(d, (std::vector<double>{2.5, 2.5, 2.5}));
  arofsinglem s(5);
  FillSingles(s, 1.5f);
  for (float x : s) EXPECT_EQ(x, 1.5f);
  std::vector<std::uint8_t> bytes(7);
  FillBytes(bytes, 9);
  for (auto x : bytes) EXPECT_EQ(x, 9);
  int p = 1, q = 2;
  SwapInt(p, q);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(q, 1);
}

}  // namespace
}  // namespace engine

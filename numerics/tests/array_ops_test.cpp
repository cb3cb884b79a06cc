/*
 * Tests the array helpers. It covers insert and delete with clamped indices and a keep marker,
 * output into the source variable itself, and conversions between flat doubles and points. It also
 * covers deep 2D copies and 3D fills over ragged arrays, plus basic plane-vector arithmetic.
 */
#include "numerics/array_ops.h"

#include <gtest/gtest.h>

#include "numerics/complex_ops.h"

namespace pelvanor {
namespace {

TEST(ArrayOps, InsertIntCases) {
  struct Case {
    int index;
    int32_t value;
    arofintM expected;
  };
  const arofintM src{1, 2, 3};
  // The keep marker copies the element at the index, so {1, keep} inserts 2. Past the end there is
  // no such element, so 0 goes in, while index 7 clamps to an append.
  const Case cases[] = {
      {1, 9, {1, 9, 2, 3}},
      {1, InsertKeepInt, {1, 2, 2, 3}},
      {7, 9, {1, 2, 3, 9}},
      {3, InsertKeepInt, {1, 2, 3, 0}},
      {0, 5, {5, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // dst starts non-empty, so each case checks that it is replaced, not appended to.
    arofintM dst{42};
    InsertInt(src, c.index, c.value, dst);
    EXPECT_EQ(dst, c.expected);
  }
}

TEST(ArrayOps, InsertDoubleKeepsWithMissingValueAndClampsIndex) {
  arofdoubleM dst;
  InsertDouble({1, 2}, 0, MissingValue, dst);
  EXPECT_EQ(dst, (arofdoubleM{1, 1, 2}));
  InsertDouble({1, 2}, 5, 4, dst);
  EXPECT_EQ(dst, (arofdoubleM{1, 2, 4}));
}

TEST(ArrayOps, OutputMayBeTheSourceVariable) {
  arofdoubleM v{1, 2, 3};
  InsertDouble(v, 1, 7, v);
  EXPECT_EQ(v, (arofdoubleM{1, 7, 2, 3}));
  arofintM ints{1, 2, 3};
  DeleteInt(ints, 0, ints);
  EXPECT_EQ(ints, (arofintM{2, 3}));
}

TEST(ArrayOps, DeleteClampsIndexAndEmptiesOneElementArrays) {
  arofintM ints;
  // Index 9 clamps to the last element.
  DeleteInt({1, 2, 3}, 9, ints);
  EXPECT_EQ(ints, (arofintM{1, 2}));
  DeleteInt({}, 0, ints);
  EXPECT_TRUE(ints.empty());
  arofcomplexM points{{1, 1}};
  DeleteComplex(arofcomplexM{{5, 6}}, 0, points);
  EXPECT_TRUE(points.empty());
}

TEST(ArrayOps, ConversionsBetweenDoublesAndPoints) {
  arofcomplexM points;
  // Five doubles give two points; the odd last value is dropped.
  DoublesToComplex({1, 2, 3, 4, 5}, points);
  EXPECT_EQ(points, (arofcomplexM{{1, 2}, {3, 4}}));
  arofdoubleM doubles{9};
  ComplexToDoubles({}, doubles);
  EXPECT_TRUE(doubles.empty());
  ComplexToDoubles(points, doubles);
  EXPECT_EQ(doubles, (arofdoubleM{1, 2, 3, 4}));
}

TEST(ArrayOps, CopiesAreDeepAndKeepRaggedRows) {
  const ararofdoubleM src{{1}, {2, 3, 4}, {}};
  ararofdoubleM copy;
  CopyDoubles2D(src, copy);
  // Changing the copy afterwards shows that no row is shared with src.
  copy[1][0] = 99;
  EXPECT_EQ(src[1][0], 2);
  EXPECT_EQ(copy[1].size(), 3u);
  EXPECT_TRUE(copy[2].empty());
}

TEST(ArrayOps, FillReachesEveryElementOfRaggedArrays) {
  arararofdoubleM cube{{{1, 2}, {3}}, {{}, {4, 5, 6}}};
  FillDoubles3D(cube, MissingValue);
  for (const auto& plane : cube)
    for (const auto& row : plane)
      for (double v : row) EXPECT_EQ(v, MissingValue);
  EXPECT_EQ(cube[1][1].size(), 3u);
}

TEST(ComplexOps, PlaneVectorArithmetic) {
  const complexM a = MakeComplex(3, 4);
  EXPECT_DOUBLE_EQ(ComplexAbs(a), 5.0);
  EXPECT_EQ(AddComplex(a, {1, 1}), (complexM{4, 5}));
  EXPECT_EQ(SubComplex(a, {1, 1}), (complexM{2, 3}));
  EXPECT_EQ(ScaleComplex(a, 2), MulComplexReal(a, 2));
}

}  // namespace
}  // namespace pelvanor

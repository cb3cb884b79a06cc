#include "mesh/exact_predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pelvanor::mesh {
namespace {

// Points a hair off a line or a circle, where the plain double determinant can take either
// sign; each expected sign follows from the construction.
TEST(ExactPredicates, OrientationOfNearlyCollinearPoints) {
  struct Case {
    std::string name;
    PlanXY a, b, c;
    int sign;
  };
  const double u = std::ldexp(1.0, -53);  // half an ulp of 1
  // a on the line y = x, then moved right by d: the orientation is the sign of -d.
  const Case cases[] = {
      {"on the line", {0.5, 0.5}, {12, 12}, {24, 24}, 0},
      {"one ulp right", {0.5 + u, 0.5}, {12, 12}, {24, 24}, -1},
      {"one ulp left", {0.5 - u / 2, 0.5}, {12, 12}, {24, 24}, 1},
      {"large offsets, on the line", {1e15, 1e15 + 2}, {1e15 + 4, 1e15 + 6}, {1e15 + 8, 1e15 + 10}, 0},
      {"large offsets, c raised by 0.25", {1e9, 1e9 + 2}, {1e9 + 4, 1e9 + 6}, {1e9 + 8, 1e9 + 10.25}, 1},
      {"turn left", {0, 0}, {1, 0}, {0, 1}, 1},
      {"turn right", {0, 0}, {0, 1}, {1, 0}, -1},
      {"repeated corner", {3, 4}, {3, 4}, {7, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Orientation(c.a, c.b, c.c), c.sign);
    EXPECT_EQ(Orientation(c.b, c.c, c.a), c.sign);
    EXPECT_EQ(Orientation(c.b, c.a, c.c), -c.sign);
  }
}

TEST(ExactPredicates, InCircleOnAndNearExactCircles) {
  struct Case {
    std::string name;
    PlanXY a, b, c, d;
    int sign;
  };
  const double big = 1e8;                       // offsets where an ulp is 2^-26
  const double ulp = std::ldexp(1.0, -26);
  const Case cases[] = {
      {"unit circle, on", {1, 0}, {0, 1}, {-1, 0}, {0, -1}, 0},
      {"unit circle, centre", {1, 0}, {0, 1}, {-1, 0}, {0, 0}, 1},
      {"unit circle, far", {1, 0}, {0, 1}, {-1, 0}, {3, 3}, -1},
      {"3-4-5 circle, on", {5, 0}, {3, 4}, {-4, 3}, {-3, -4}, 0},
      {"offset circle, on", {big + 5, big}, {big + 3, big + 4}, {big - 4, big + 3}, {big - 3, big - 4}, 0},
      {"offset circle, one ulp in", {big + 5, big}, {big + 3, big + 4}, {big - 4, big + 3}, {big, big - 5 + 8 * ulp}, 1},
      {"offset circle, one ulp out", {big + 5, big}, {big + 3, big + 4}, {big - 4, big + 3}, {big, big - 5 - 8 * ulp}, -1},
      {"clockwise corners reverse the sign", {0, 1}, {1, 0}, {-1, 0}, {0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InCircle(c.a, c.b, c.c, c.d), c.sign);
    EXPECT_EQ(InCircle(c.b, c.c, c.a, c.d), c.sign);
  }
}

// On a circle the perturbed test must answer, and consistently: of the two triangulations of
// four co-circular points exactly one is Delaunay under the perturbation.
TEST(ExactPredicates, PerturbedInCircleBreaksTiesConsistently) {
  const PlanXY quads[][4] = {
      {{5, 0}, {3, 4}, {-4, 3}, {-3, -4}},
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
      {{1e8, 1e8}, {1e8 + 10, 1e8}, {1e8 + 10, 1e8 + 10}, {1e8, 1e8 + 10}},
  };
  for (const auto& q : quads) {
    // q[0..3] counter-clockwise around the circle. Diagonal q0-q2: triangles (q0,q1,q2) and
    // (q0,q2,q3); it is legal when q3 is outside the first and q1 outside the second.
    ASSERT_EQ(InCircle(q[0], q[1], q[2], q[3]), 0);
    const int first = InCirclePerturbed(q[0], q[1], q[2], q[3]);
    const int second = InCirclePerturbed(q[0], q[2], q[3], q[1]);
    const int third = InCirclePerturbed(q[1], q[2], q[3], q[0]);
    const int fourth = InCirclePerturbed(q[1], q[3], q[0], q[2]);
    EXPECT_NE(first, 0);
    EXPECT_EQ(first, second);   // both triangles of one diagonal agree
    EXPECT_EQ(third, fourth);
    EXPECT_EQ(first, -third);   // and exactly one diagonal is legal
    // The answer does not depend on the order in which the triangle's corners are given.
    EXPECT_EQ(first, InCirclePerturbed(q[1], q[2], q[0], q[3]));
    EXPECT_EQ(first, InCirclePerturbed(q[2], q[0], q[1], q[3]));
  }
}

}  // namespace
}  // namespace pelvanor::mesh

/*
 * Tests plane geometry for survey lines: projecting marked stations onto a polyline, the distance
 * from a point to a single segment, the selection band built around a polyline, and the crossing
 * of two lines. Expected feet, offsets and chainages are worked out by hand, covering points
 * before the first node, past the last node and at a bend. Band results are checked both vertex by
 * vertex and through mesh::PointInPolygon.
 */
#include "survey/line_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mesh/plane_geometry.h"

using namespace pelvanor;
using namespace pelvanor::survey;

namespace {

// A station past both ends of a bend projects onto the shared node. For example, (110, -10) has
// its foot at (100, 0) and an offset of sqrt(10² + 10²) = sqrt(200).
struct ProjectionCase {
  const char* name;
  arofcomplexM nodes;
  complexM station;
  complexM foot;
  // offset is an unsigned distance, and along is measured from the first node, negative before it.
  // Beyond the last node: 100 along the first segment plus 150 up the second gives 250.
  double offset, along;
};

// Feet, offsets and signed chainages worked out by hand.
const ProjectionCase kProjections[] = {
    {"before a one-segment line", {{0, 0}, {100, 0}}, {-10, 5}, {-10, 0}, 5, -10},
    {"beyond a one-segment line", {{0, 0}, {100, 0}}, {110, -3}, {110, 0}, 3, 110},
    {"on a one-segment line", {{0, 0}, {100, 0}}, {50, 7}, {50, 0}, 7, 50},
    {"before a vertical line", {{0, 0}, {0, 100}}, {3, -20}, {0, -20}, 3, -20},
    {"before the first of two segments", {{0, 0}, {100, 0}, {100, 100}}, {-5, -5}, {-5, 0}, 5, -5},
    {"outer side of the bend: its node", {{0, 0}, {100, 0}, {100, 100}}, {110, -10}, {100, 0}, std::sqrt(200.0), 100},
    {"tie between segments: the earlier", {{0, 0}, {100, 0}, {100, 100}}, {90, 10}, {90, 0}, 10, 90},
    {"on the shared node: the first segment", {{0, 0}, {100, 0}, {100, 100}}, {100, 0}, {100, 0}, 0, 100},
    {"beyond the last node", {{0, 0}, {100, 0}, {100, 100}}, {105, 150}, {100, 150}, 5, 250},
};

}  // namespace

TEST(LineGeometry, ProjectionTable) {
  for (const auto& c : kProjections) {
    SCOPED_TRACE(c.name);
    // Only station 1 is marked; station 0 keeps its defaults and so checks that unmarked stations
    // are left alone.
    adata stations(2);
    stations[1].x = c.station.re, stations[1].y = c.station.im, stations[1].marked = true;
    // The 4 passed here comes back as each projected station's line.
    ProjectStations(stations, c.nodes, 4);
    const fdata& s = stations[1];
    EXPECT_NEAR(s.footX, c.foot.re, 1e-9);
    EXPECT_NEAR(s.footY, c.foot.im, 1e-9);
    EXPECT_NEAR(s.offset, c.offset, 1e-9);
    EXPECT_NEAR(s.along, c.along, 1e-9);
    EXPECT_EQ(s.line, 4);
    // index records the station's position in the vector.
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(stations[0].footX, MissingValue);  // unmarked stations are not projected
  }
}

TEST(LineGeometry, MiddleSegmentIsNotExtended) {
  // Three segments: a station beside the middle one's prolongation matches only by distance.
  double sign;
  complexM foot;
  // 1e99 means no distance was found, here for (20, 3) beyond the end of (0,0)-(10,0); sign is
  // still written.
  EXPECT_EQ(SegmentDistance({0, 0}, {10, 0}, {20, 3}, 1, 4, false, sign, foot), 1e99);
  EXPECT_EQ(sign, 1);
  // A segment of zero length gives no distance even with the last flag set.
  EXPECT_EQ(SegmentDistance({0, 0}, {0, 0}, {5, 5}, 0, 2, true, sign, foot), 1e99);  // zero length
}

TEST(LineGeometry, BandAroundOneSegment) {
  // Half-width sqrt(100^2 + 100^2) * 15 / 1000 = 2.1213; ends pushed out by 0.1.
  const arofcomplexM band = BuildSelectionBand({{0, 0}, {100, 0}}, 15, 100, 100);
  const double w = std::sqrt(20000.0) * 0.015;
  // The band is a closed ring: the first vertex is repeated at the end, giving 2 × 2 + 1 = 5
  // points for one segment.
  const arofcomplexM expected{{-0.1, -w}, {100.1, -w}, {100.1, w}, {-0.1, w}, {-0.1, -w}};
  ASSERT_EQ(band.size(), expected.size());
  for (std::size_t i = 0; i < band.size(); ++i) {
    EXPECT_NEAR(band[i].re, expected[i].re, 1e-9) << i;
    EXPECT_NEAR(band[i].im, expected[i].im, 1e-9) << i;
  }
  EXPECT_TRUE(mesh::PointInPolygon({50, 0}, band));
  // (100.05, 2) lies inside the 0.1 end push and within w = 2.1213, while (50, 3) is too far
  // across and (100.2, 0) is past the pushed end.
  EXPECT_TRUE(mesh::PointInPolygon({100.05, 2}, band));
  EXPECT_FALSE(mesh::PointInPolygon({50, 3}, band));
  EXPECT_FALSE(mesh::PointInPolygon({100.2, 0}, band));
}

TEST(LineGeometry, BandJoinsAndDegenerateLines) {
  // Collinear nodes: the middle join is the shared offset point.
  const arofcomplexM band = BuildSelectionBand({{0, 0}, {50, 0}, {100, 0}}, 10, 100, 0);
  // Here the half-width is sqrt(100²) × 10 / 1000 = 1, and three nodes give three points per side
  // plus the closing point, 7 in all.
  ASSERT_EQ(band.size(), 7u);
  EXPECT_NEAR(band[1].re, 50, 1e-9);
  EXPECT_NEAR(band[1].im, -1, 1e-9);
  // A right-angle bend: mitre join at (100 + w, -w) on the outer side.
  const arofcomplexM bend = BuildSelectionBand({{0, 0}, {100, 0}, {100, 100}}, 10, 100, 0);
  EXPECT_NEAR(bend[1].re, 101, 1e-9);
  EXPECT_NEAR(bend[1].im, -1, 1e-9);
  // (100.5, 50) lies within 1 of the second segment, x = 100.
  EXPECT_TRUE(mesh::PointInPolygon({100.5, 50}, bend));
  // A closed line and a single node select nothing.
  const arofcomplexM closed = BuildSelectionBand({{0, 0}, {100, 0}, {100, 100}, {0, 0}}, 15, 100, 100);
  // A line whose last node equals its first gives a two-point result that contains neither a point
  // on the line nor its node.
  EXPECT_EQ(closed.size(), 2u);
  EXPECT_FALSE(mesh::PointInPolygon({50, 0}, closed));
  EXPECT_FALSE(mesh::PointInPolygon({0, 0}, closed));
  EXPECT_TRUE(BuildSelectionBand({{1, 1}}, 15, 100, 100).empty());
}

TEST(LineGeometry, IntersectLines) {
  const complexM x = IntersectLines({0, 0}, {10, 10}, {0, 10}, {10, 0});
  // The diagonals of the square from (0,0) to (10,10) cross at (5, 5).
  EXPECT_NEAR(x.re, 5, 1e-12);
  EXPECT_NEAR(x.im, 5, 1e-12);
  // Parallel lines: shared points first, else the mid-point of A2 and B1.
  EXPECT_EQ(IntersectLines({0, 0}, {10, 0}, {10, 0}, {20, 0}), (complexM{10, 0}));
  EXPECT_EQ(IntersectLines({0, 0}, {10, 0}, {0, 0}, {20, 0}), (complexM{0, 0}));
  EXPECT_EQ(IntersectLines({0, 0}, {10, 1}, {20, 2}, {10, 1}), (complexM{10, 1}));
  // With no shared point the result is the mid-point of A2 (10, 0) and B1 (20, 1), that is (15,
  // 0.5).
  EXPECT_EQ(IntersectLines({0, 0}, {10, 0}, {20, 1}, {30, 1}), (complexM{15, 0.5}));
  // When the two points coincide, OffsetPoint returns the point unchanged.
  EXPECT_EQ(OffsetPoint({3, 3}, {3, 3}, false, 5), (complexM{3, 3}));
}

/*
 * Tests for the axis node placement: PlaceAxisNodes picks grid positions along one mesh-frame axis
 * from the stations' coordinates, and InsertExtraNodes adds nodes inside wide intervals. LinesAt
 * builds vertical survey lines of 20 stations each (y from 0 to 190), so a line's position is its
 * shared x value.
 */
#include "mesh/axis_node_placement.h"

#include <gtest/gtest.h>

namespace pelvanor::mesh {
namespace {

// Stations on survey lines at the given u (x field), 20 stations per line along v.
MeshState LinesAt(const arofdoubleM& lines) {
  MeshState state;
  for (double u : lines)
    for (int k = 0; k < 20; ++k) {
      MeshStation s;
      s.x = u;
      s.y = 10.0 * k;
      state.MeshStations.push_back(s);
    }
  return state;
}

TEST(PlaceAxisNodes, OneGridLinePerSurveyLine) {
  struct Case {
    arofdoubleM lines;
    int count;
  };
  for (const Case& c : {Case{{0, 100, 200, 300, 400}, 6}, Case{{0, 100, 200, 300, 400}, 5},
                        Case{{-50, 30, 170, 220, 400, 480}, 7}}) {
    SCOPED_TRACE(c.count);
    MeshState state = LinesAt(c.lines);
    // With true the nodes are placed along x, where the survey lines lie; asking for one or two
    // nodes more than there are lines still returns exactly one node per line.
    const arofdoubleM positions = PlaceAxisNodes(state, true, c.count);
    ASSERT_EQ(positions.size(), c.lines.size());
    for (std::size_t k = 0; k < positions.size(); ++k) EXPECT_NEAR(positions[k], c.lines[k], 1e-9);
  }
}

TEST(PlaceAxisNodes, FewerLinesAskedKeepsTheStrongest) {
  // Six lines, the inner ones of different station counts; only two inner lines fit.
  MeshState state = LinesAt({0, 100, 200, 300, 400, 500});
  for (int k = 0; k < 20; ++k) {
    MeshStation s;
    s.x = 200, s.y = 5.0 + 10 * k;
    state.MeshStations.push_back(s);
    s.x = 400;
    state.MeshStations.push_back(s);
  }
  // The ends 0 and 500 are kept, and of the four inner lines the two with 40 stations (200 and
  // 400) win over those with 20.
  const arofdoubleM positions = PlaceAxisNodes(state, true, 4);
  EXPECT_EQ(positions, (arofdoubleM{0, 200, 400, 500}));
}

TEST(PlaceAxisNodes, AllStationsAtOneCoordinate) {
  MeshState state = LinesAt({250});
  // With false the nodes run along y; one line's 20 stations spread from 0 to 190, so at least two
  // nodes are expected.
  const arofdoubleM positions = PlaceAxisNodes(state, false, 4);  // v of all is 0..190
  ASSERT_GE(positions.size(), 2u);
  MeshState one = LinesAt({250});
  // A single line still yields two nodes, both at its position; no stations yield no nodes.
  EXPECT_EQ(PlaceAxisNodes(one, true, 5), (arofdoubleM{250, 250}));
  MeshState none;
  EXPECT_TRUE(PlaceAxisNodes(none, true, 5).empty());
}

TEST(InsertExtraNodes, SplitsTheWidestIntervalsUntilEnough) {
  struct Case {
    arofdoubleM in, out;
  };
  // The 8-wide gap of the first list becomes four steps of 2 and the 10-wide gap of the second
  // four steps of 2.5; evenly spaced lists and two-node lists stay as they are.
  for (const Case& c : {Case{{0, 1, 2, 10, 11}, {0, 1, 2, 4, 6, 8, 10, 11}},
                        Case{{0, 10, 11, 12}, {0, 2.5, 5, 7.5, 10, 11, 12}},
                        Case{{0, 1, 2, 3}, {0, 1, 2, 3}},
                        Case{{0, 5}, {0, 5}}}) {
    arofdoubleM p = c.in;
    InsertExtraNodes(p, 2.0);
    ASSERT_EQ(p.size(), c.out.size());
    for (std::size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(p[k], c.out[k], 1e-12);
  }
}

}  // namespace
}  // namespace pelvanor::mesh

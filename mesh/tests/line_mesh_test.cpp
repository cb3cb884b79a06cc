#include "mesh/line_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelvanor::mesh {
namespace {

struct CellPlace {
  int ix, iy;
  double fx, fy;
};

// The crowded-cell rule on stations placed by hand along one grid line (x, or y when `alongY`);
// only the neighbour at ix - 1 takes a station closer than 0.1.
// The last station of every row only widens the grid, so that the cell before it lies inside.
TEST(RelieveCrowdedCells, OneStationMovesIntoTheNearestEmptyNeighbourWithinItsWindow) {
  struct Case {
    const char* name;
    std::vector<double> at;        // fractional position along the line of each station
    std::vector<int> cell;         // starting cell index of each station
    std::vector<int> expected;     // cell index afterwards
    std::vector<int> expectedY;    // along y, when it differs
  };
  const Case cases[] = {
      {"0.4 towards +x moves", {0, 1, 1.6, 3}, {0, 1, 1, 3}, {0, 1, 2, 3}, {}},
      {"0.6 or more stays", {0, 1, 1.35, 3}, {0, 1, 1, 3}, {0, 1, 1, 3}, {}},
      {"0.1 or less towards +x stays", {0, 1, 1.95, 3}, {0, 1, 1, 3}, {0, 1, 1, 3}, {}},
      {"0.05 moves towards -x only", {1, 0.05, 2}, {1, 1, 2}, {1, 0, 2}, {1, 1, 2}},
      {"two empty neighbours: nothing moves", {1, 1.6, 3}, {1, 1, 3}, {1, 1, 3}, {}},
      {"the nearest of two candidates moves", {0, 1.55, 1.7, 3}, {0, 1, 1, 3}, {0, 1, 2, 3}, {}},
  };
  for (const bool alongY : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (alongY ? " (y)" : " (x)"));
      adatump stations(c.at.size());
      for (std::size_t k = 0; k < stations.size(); ++k) {
        const CellPlace p = alongY ? CellPlace{0, c.cell[k], 0, c.at[k]} : CellPlace{c.cell[k], 0, c.at[k], 0};
        stations[k].ix = p.ix, stations[k].iy = p.iy, stations[k].fx = p.fx, stations[k].fy = p.fy;
      }
      RelieveCrowdedCells(stations);
      const std::vector<int>& expected = alongY && !c.expectedY.empty() ? c.expectedY : c.expected;
      for (std::size_t k = 0; k < stations.size(); ++k) {
        EXPECT_EQ(alongY ? stations[k].iy : stations[k].ix, expected[k]) << "station " << k;
        EXPECT_EQ(alongY ? stations[k].ix : stations[k].iy, 0) << "station " << k;
      }
    }
}

}  // namespace
}  // namespace pelvanor::mesh

/*
 * Tests for drawing contour maps. They cover tracing isolines through triangulated grids,
 * smoothing a closed loop, and filling triangles with colour bands through a ContourCanvas.
 * Recorder keeps each drawn polygon and polyline with its colour, so the tests can check areas and
 * colours. Grid builds a grid-mode map, triangulates it with Rebuild and calls UpdateScale before
 * any pixel coordinates are read.
 */
#include "views2d/contour_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "views2d/contour_levels.h"
#include "views2d/contour_triangulation.h"

namespace pelvanor::views2d {
namespace {

// A canvas that draws nothing and only records each fill and polyline in call order, with its
// colour.
struct Recorder : ContourCanvas {
  std::vector<std::pair<PicturePolygon, TColor>> polygons, lines;
  void FillPolygon(const PicturePolygon& p, TColor c) override { polygons.emplace_back(p, c); }
  void Polyline(const PicturePolygon& p, TColor c) override { lines.emplace_back(p, c); }
};

// Shoelace sum; the sign depends on the winding. The coordinates are cast to double before
// multiplying, so products of large pixel values cannot overflow int.
double SignedArea(const PicturePolygon& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const PicturePoint& u = p[i];
    const PicturePoint& v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return a / 2;
}

double ShoelaceArea(const PicturePolygon& p) { return std::fabs(SignedArea(p)); }

// An n x n grid over [0, n-1]^2 with values f(x, y).
ContourMap Grid(int n, const std::function<double(double, double)>& f) {
  ContourMap map;
  map.GridMode = true;
  for (int r = 0; r < n; ++r) {
    map.GridNodes.emplace_back();
    map.GridValues.emplace_back();
    for (int c = 0; c < n; ++c) {
      // Node (c, r) is at x = c and y = r, so columns run along x.
      map.GridNodes.back().push_back({double(c), double(r)});
      map.GridValues.back().push_back(f(c, r));
    }
  }
  Rebuild(map, true);
  map.UpdateScale();
  return map;
}

TEST(ContourIsolines, RampTracesOpenStraightLinesAtTheLevel) {
  // The value equals x, because the y term is multiplied by 0. Each isoline is therefore the
  // vertical line x = level, running from y = 0 to y = 5.
  ContourMap map = Grid(6, [](double x, double y) { return x + 1e-3 * y * 0; });
  map.LevelCount = 3;  // 1.2, 2.5, 3.8: off the node values
  UpdateLevels(map);
  for (int k = 0; k < map.LevelCount; ++k) {
    const std::vector<TracedLine> lines = TraceIsolines(map, k);
    ASSERT_EQ(lines.size(), 1u) << k;
    EXPECT_FALSE(lines[0].closed);
    EXPECT_EQ(lines[0].points.size(), 11u);  // two triangles per row of 5 cells, plus the start
    for (const PlanPoint& p : lines[0].points) EXPECT_NEAR(p.x, map.Levels[k], 1e-9);
    EXPECT_NEAR(std::min(lines[0].points.front().y, lines[0].points.back().y), 0, 1e-12);
    EXPECT_NEAR(std::max(lines[0].points.front().y, lines[0].points.back().y), 5, 1e-12);
  }
}

TEST(ContourIsolines, PeakTracesAClosedLoop) {
  // A cone with peak 10 at (4,4); the highest of the three levels gives one closed loop around the
  // peak.
  ContourMap map = Grid(9, [](double x, double y) { return 10 - std::hypot(x - 4, y - 4); });
  map.LevelCount = 3;
  UpdateLevels(map);
  const std::vector<TracedLine> lines = TraceIsolines(map, 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].closed);
  const auto& p = lines[0].points;
  ASSERT_GT(p.size(), 6u);
  // The first point must coincide with the one before last.
  EXPECT_NEAR(p.front().x, p[p.size() - 2].x, 1e-9);
  EXPECT_NEAR(p.front().y, p[p.size() - 2].y, 1e-9);
  // The smoothed loop closes on itself.
  const PicturePolygon smooth = SmoothLine(map, lines[0]);
  EXPECT_EQ(smooth.front(), smooth.back());
}

TEST(ContourBands, BandsPartitionEachTriangleInColoursLoToHiPlusOne) {
  // For each triangle, the expected band count is one more than the number of levels strictly
  // between its lowest and highest corner values. The bands take FillColors from the lowest
  // crossed level upward.
  ContourMap map = Grid(7, [](double x, double y) { return x + 0.5 * y + 0.05 * x * y; });
  map.LevelCount = 9;
  UpdateLevels(map);
  double total = 0;
  for (int t = 1; t <= map.TriangleCount; ++t) {
    Recorder r;
    FillTriangle(map, t, r);
    const TriangleRecord& tr = map.Triangles[t];
    double zmin = 1e300, zmax = -1e300;
    PicturePolygon corners;
    for (int k = 0; k < 3; ++k) {
      const dVertex3d& p = map.Points[tr.corner[k]];
      zmin = std::min(zmin, p.value);
      zmax = std::max(zmax, p.value);
      corners.push_back({map.XToPixel(p.x), map.YToPixel(p.y)});
    }
    int crossed = 0, lo = -1;
    for (int k = 0; k < map.LevelCount; ++k) {
      if (zmin < map.Levels[k] && map.Levels[k] < zmax) {
        ++crossed;
        if (lo < 0) lo = k;
      }
    }
    ASSERT_EQ(static_cast<int>(r.polygons.size()), crossed + 1) << t;
    double sum = 0;
    for (std::size_t i = 0; i < r.polygons.size(); ++i) {
      // With no level crossed, only the count of one polygon is checked, not its colour.
      if (crossed > 0) EXPECT_EQ(r.polygons[i].second, map.FillColors[lo + i]);
      sum += ShoelaceArea(r.polygons[i].first);
    }
    // The curved band edges end where the neighbours' do, a little off the shared edge: the
    // bands of one triangle cover it only roughly, those of all triangles the whole map.
    EXPECT_NEAR(sum, ShoelaceArea(corners), 0.2 * ShoelaceArea(corners)) << t;
    total += sum;
  }
  // The bands of all triangles together are expected to sum to 1e12 pixel units, within 0.2
  // percent.
  EXPECT_NEAR(total, 1e12, 0.002e12);
}

// The triangle (0,0), (10,0), (5,10) has values 0, 1 and 2. Levels 0.5 and 1.5 cut it into three
// straight bands, coloured 1, 2 and 3 from the lowest value up.
TEST(ContourBands, StraightBandsOfOneTriangleSumToItsArea) {
  ContourMap map;
  map.AddPoint("", 0, 0, 0, 0);
  map.AddPoint("", 0, 10, 0, 1);
  map.AddPoint("", 0, 5, 10, 2);
  ASSERT_TRUE(Rebuild(map, true));
  map.Levels = {0.5, 1.5};
  map.FillColors = {1, 2, 3};
  Recorder r;
  FillTriangle(map, 1, r);
  ASSERT_EQ(r.polygons.size(), 3u);
  double sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.polygons[i].second, static_cast<TColor>(i + 1));
    sum += ShoelaceArea(r.polygons[i].first);
  }
  // The data area is 50 and the pixel area 0.5e12, so in this test one square data unit maps to
  // 1e10 pixel units.
  EXPECT_NEAR(sum, 0.5e12, 2e6);
  // The lowest band: corner (0, 0) with the crossings (5, 0) and (1.25, 2.5), area 6.25.
  EXPECT_NEAR(ShoelaceArea(r.polygons[0].first), 0.0625e12, 2e6);
}

}  // namespace
}  // namespace pelvanor::views2d

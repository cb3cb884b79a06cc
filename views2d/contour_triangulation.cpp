/*
 * Builds the contour map's triangle list in one of two ways: two triangles per cell of a regular
 * grid, or a Delaunay triangulation of scattered points through the mesh library. It then links
 * each triangle to its neighbours through shared edges. Rebuild picks the path. Triangle and point
 * slot 0 is kept unused, so that a neighbour value of 0 can mean "none". Triangulate only fills
 * the corners, and LinkNeighbours then adds links, clears hidden flags and trims the outline.
 */
#include "views2d/contour_triangulation.h"

#include <algorithm>
#include <unordered_map>

#include "numerics/number_text.h"
#include "views2d/contour_levels.h"
#include "views2d/contour_trimming.h"

namespace pelvanor::views2d {

namespace {

// One empty record stays in slot 0, so that numbering from 1 still holds after clearing.
void ClearTriangles(ContourMap& map) {
  map.TriangleCount = 0;
  map.Triangles.assign(1, TriangleRecord{});
}

// The same key in both directions, with the smaller index in the high half: (7, 3) and (3, 7) both
// give 3 << 32 | 7.
std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

TriangleRecord MakeTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  TriangleRecord t;
  t.corner[0] = a;
  t.corner[1] = b;
  t.corner[2] = c;
  return t;
}

}  // namespace

mesh::TriangulationRules ContourTriangulationRules() {
  mesh::TriangulationRules rules;
  rules.epsilon = 1e-9;
  rules.degenerateContainsPoint = true;
  rules.verticalIsDegenerate = true;
  return rules;
}

// Each edge seen the first time waits in open. A second sighting pairs the two triangles, and the
// entry is erased. Edges left in open are border edges, marked neighbour 0 and shared edge 255.
void LinkSharedEdges(std::vector<TriangleRecord>& triangles, int count) {
  struct Side {
    int triangle, edge;
  };
  std::unordered_map<std::uint64_t, Side> open;
  open.reserve(static_cast<std::size_t>(count) * 2);
  for (int i = 1; i <= count; ++i) {
    TriangleRecord& t = triangles[i];
    for (int k = 0; k < 3; ++k) {
      t.neighbour[k] = 0;
      t.sharedEdge[k] = 255;
    }
  }
  for (int i = 1; i <= count; ++i) {
    TriangleRecord& t = triangles[i];
    for (int k = 0; k < 3; ++k) {
      const std::uint64_t key = EdgeKey(t.corner[k], t.corner[(k + 1) % 3]);
      const auto found = open.find(key);
      if (found == open.end()) {
        open.emplace(key, Side{i, k});
        continue;
      }
      const Side s = found->second;
      open.erase(found);
      t.neighbour[k] = s.triangle;
      t.sharedEdge[k] = static_cast<std::uint8_t>(s.edge);
      triangles[s.triangle].neighbour[s.edge] = i;
      triangles[s.triangle].sharedEdge[s.edge] = static_cast<std::uint8_t>(k);
    }
  }
  SetBorderFlags(triangles, count);
}

void LinkNeighbours(ContourMap& map, int count) {
  LinkSharedEdges(map.Triangles, count);
  // Hidden flags are cleared before trimming, so that triangles hidden by an earlier trim take
  // part again.
  for (int i = 1; i <= count; ++i) map.Triangles[i].hidden = 0;
  TrimBoundaryTriangles(map, map.PolygonSelector);
}

void BuildGrid(ContourMap& map, bool changed) {
  // Rows come from the shorter of the two arrays and columns from row 0. Shorter rows read as node
  // (0, 0) with value 0.
  const int rows = static_cast<int>(std::min(map.GridNodes.size(), map.GridValues.size()));
  if (rows == 0 || map.GridNodes[0].empty()) return;
  const int cols = static_cast<int>(map.GridNodes[0].size());
  // Slot 0 is unused, so PointCount is rows × cols + 1.
  map.Points.assign(static_cast<std::size_t>(rows) * cols + 1, dVertex3d{});
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      dVertex3d& p = map.Points[static_cast<std::size_t>(r) * cols + c + 1];
      const complexM node = c < static_cast<int>(map.GridNodes[r].size()) ? map.GridNodes[r][c] : complexM{};
      p.x = p.dataX = node.re;
      p.y = p.dataY = node.im;
      p.value = p.dataValue = c < static_cast<int>(map.GridValues[r].size()) ? map.GridValues[r][c] : 0;
      p.flag = (r == 0 || r == rows - 1 || c == 0 || c == cols - 1) ? 1 : 0;
      p.label = FormatNumber(p.value, 0, 1);
    }
  }
  map.PointCount = rows * cols + 1;
  SetLimitsInUse(map, 10);
  if (!changed) return;
  ClearTriangles(map);
  if (rows < 2 || cols < 2) return;
  // Example: a 3 × 4 grid gives 2 · 2 · 3 = 12 triangles. Cell (1, 2) is numbered 2 · (1 · 3 + 2)
  // + 1 = 11 and 12. Because r + c is 3 (odd), the diagonal runs from node (1, 3) to node (2, 2).
  map.TriangleCount = 2 * (rows - 1) * (cols - 1);
  map.Triangles.resize(map.TriangleCount + 1);
  const auto node = [cols](int r, int c) { return static_cast<std::uint32_t>(r * cols + c + 1); };
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < cols; ++c) {
      const int first = 2 * (r * (cols - 1) + c) + 1;
      if ((r + c) % 2 == 0) {
        map.Triangles[first] = MakeTriangle(node(r, c), node(r, c + 1), node(r + 1, c + 1));
        map.Triangles[first + 1] = MakeTriangle(node(r, c), node(r + 1, c + 1), node(r + 1, c));
      } else {
        map.Triangles[first] = MakeTriangle(node(r, c), node(r, c + 1), node(r + 1, c));
        map.Triangles[first + 1] = MakeTriangle(node(r, c + 1), node(r + 1, c), node(r + 1, c + 1));
      }
    }
  }
  LinkSharedEdges(map.Triangles, map.TriangleCount);
}

int Triangulate(ContourMap& map, int n, bool changed) {
  SetLimitsInUse(map, 100);
  if (!changed) return 0;
  map.UpdateScale();
  if (map.XRange <= 0 || map.YRange <= 0) return 0;
  // Circle tests use y mapped onto the x range, so that both axes weigh alike.
  const double k = map.XRange / map.YRange;
  const auto rescaleY = [&](double y) { return map.XMin + (y - map.YMin) * k; };
  // Slots 1..n hold the points, and n + 1..n + 3 hold a triangle reaching 2 × XRange from the
  // centre, which encloses all of them.
  mesh::arver v(n + 4);
  for (int i = 1; i <= n; ++i) v[i] = {map.Points[i].x, rescaleY(map.Points[i].y), 0};
  const double xm = (map.XMin + map.XMax) / 2, ym = rescaleY((map.YMin + map.YMax) / 2), X = map.XRange;
  v[n + 1] = {xm - 2 * X, ym - 2 * X, 0};
  v[n + 2] = {xm, ym + 2 * X, 0};
  v[n + 3] = {xm + 2 * X, ym - 2 * X, 0};
  mesh::artr triangles;
  const int count = mesh::TriangulateInside(n, v, triangles, ContourTriangulationRules());
  // The corner numbers index map.Points directly. Neighbours are left zero here.
  map.Triangles.assign(count + 1, TriangleRecord{});
  for (int i = 1; i <= count; ++i) {
    map.Triangles[i] = MakeTriangle(static_cast<std::uint32_t>(triangles[i].p1), static_cast<std::uint32_t>(triangles[i].p2),
                                    static_cast<std::uint32_t>(triangles[i].p3));
  }
  return count;
}

bool Rebuild(ContourMap& map, bool changed) {
  if (map.GridMode) {
    BuildGrid(map, changed);
    return map.TriangleCount > 0;
  }
  // PointCount counts slot 0, so a value below 4 means fewer than three points.
  if (map.PointCount < 4) {
    map.PointCount = 1;
    ClearTriangles(map);
    return false;
  }
  // Without a change, the existing triangles stay, and only the limits are refreshed.
  if (!changed) {
    Triangulate(map, map.PointCount - 1, false);
    return map.TriangleCount > 0;
  }
  map.TriangleCount = Triangulate(map, map.PointCount - 1, true);
  if (map.TriangleCount == 0) {
    ClearTriangles(map);
    return false;
  }
  LinkNeighbours(map, map.TriangleCount);
  return true;
}

}  // namespace pelvanor::views2d

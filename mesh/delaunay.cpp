#include "mesh/delaunay.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "numerics/missing_value.h"

namespace pelvanor::mesh {

namespace {

// Circumcircle cache of one triangle slot.
struct CircleEntry {
  bool valid = false;     // centre and radius are current
  bool complete = false;  // no later vertex can fall inside the circumcircle
  double xc = 0;
  double yc = 0;
  double r2 = 0;
};

struct Edge {
  std::int32_t start = 0;
  std::int32_t end = 0;
};

// Whether vertex q of the insertion order has the position of an earlier vertex of equal x.
bool RepeatsEarlierPosition(const arofintM& order, std::size_t q, const arver& v) {
  const TriVertex& p = v[order[q] + 1];
  for (std::size_t k = q; k-- > 0;) {
    const TriVertex& e = v[order[k] + 1];
    if (e.x != p.x) return false;
    if (e.y == p.y) return true;
  }
  return false;
}

bool AgreeWithin(double a, double b, double c, double epsilon) {
  return std::fabs(a - b) < epsilon && std::fabs(b - c) < epsilon;
}

// Cancels oppositely oriented duplicate edges (edges shared by two removed triangles).
void CancelSharedEdges(std::vector<Edge>& edges) {
  for (std::size_t j = 0; j + 1 < edges.size(); ++j) {
    if (edges[j].start == 0 || edges[j].end == 0) continue;
    for (std::size_t k = j + 1; k < edges.size(); ++k) {
      if (edges[k].start == 0 || edges[k].end == 0) continue;
      if (edges[j].start == edges[k].end && edges[j].end == edges[k].start) {
        edges[j] = Edge{};
        edges[k] = Edge{};
      }
    }
  }
}

}  // namespace

bool CircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                  double y3, double& xc, double& yc, double& r2, double epsilon) {
  r2 = MissingValue;
  if (std::fabs(y1 - y2) < epsilon && std::fabs(y2 - y3) < epsilon) return false;
  if (std::fabs(y2 - y1) < epsilon) {
    const double m2 = -(x3 - x2) / (y3 - y2);
    xc = (x2 + x1) / 2;
    yc = m2 * (xc - (x2 + x3) / 2) + (y2 + y3) / 2;
  } else if (std::fabs(y3 - y2) < epsilon) {
    const double m1 = -(x2 - x1) / (y2 - y1);
    xc = (x3 + x2) / 2;
    yc = m1 * (xc - (x1 + x2) / 2) + (y1 + y2) / 2;
  } else {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx1 = (x1 + x2) / 2, mx2 = (x2 + x3) / 2;
    const double my1 = (y1 + y2) / 2, my2 = (y2 + y3) / 2;
    if (m1 - m2 == 0) return false;
    xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
    yc = m1 * (xc - mx1) + my1;
  }
  r2 = (x2 - xc) * (x2 - xc) + (y2 - yc) * (y2 - yc);
  return (xp - xc) * (xp - xc) + (yp - yc) * (yp - yc) <= r2;
}

arofintM SortVertexOrder(int n, const arver& vertices) {
  arofintM order(std::max(n, 0));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&vertices](int a, int b) { return vertices[a + 1].x < vertices[b + 1].x; });
  return order;
}

int TriangulateInside(int n, arver& v, artr& triangles, const TriangulationRules& rules) {
  const arofintM order = SortVertexOrder(n, v);
  triangles.assign(2, TriTriangle{});
  std::vector<CircleEntry> cache(2);
  triangles[1] = TriTriangle{n + 1, n + 2, n + 3, 0};
  int ntri = 1;
  std::vector<Edge> edges;

  for (std::size_t q = 0; q < order.size(); ++q) {
    if (RepeatsEarlierPosition(order, q, v)) continue;
    const std::int32_t p = order[q] + 1;
    const double xp = v[p].x, yp = v[p].y;
    edges.clear();
    int j = 0;
    do {
      ++j;
      CircleEntry& c = cache[j];
      if (c.complete) continue;
      const TriTriangle& t = triangles[j];
      bool inside;
      if (!c.valid && rules.verticalIsDegenerate && AgreeWithin(v[t.p1].x, v[t.p2].x, v[t.p3].x, rules.epsilon)) {
        inside = false;
      } else if (!c.valid) {
        inside = CircumCircle(xp, yp, v[t.p1].x, v[t.p1].y, v[t.p2].x, v[t.p2].y, v[t.p3].x,
                              v[t.p3].y, c.xc, c.yc, c.r2, rules.epsilon);
        c.valid = c.r2 != MissingValue;
      } else {
        inside = (xp - c.xc) * (xp - c.xc) + (yp - c.yc) * (yp - c.yc) <= c.r2;
      }
      if (!c.valid) {
        // No circle: the rules decide whether the triangle gives way to the point.
        inside = rules.degenerateContainsPoint;
      } else if (std::sqrt(c.r2) + c.xc < xp) {
        c.complete = true;
        continue;
      }
      if (!inside) continue;
      edges.push_back({t.p1, t.p2});
      edges.push_back({t.p2, t.p3});
      edges.push_back({t.p3, t.p1});
      triangles[j] = triangles[ntri];
      cache[j].complete = cache[ntri].complete;
      cache[j].valid = false;
      --j;
      --ntri;
    } while (j < ntri);

    CancelSharedEdges(edges);
    for (const Edge& e : edges) {
      if (e.start == 0 || e.end == 0) continue;
      ++ntri;
      if (static_cast<std::size_t>(ntri) >= triangles.size()) {
        triangles.resize(2 * ntri);
        cache.resize(2 * ntri);
      }
      triangles[ntri] = TriTriangle{e.start, e.end, p, 0};
      cache[ntri] = CircleEntry{};
    }
  }

  // Drop every triangle that uses an enclosing vertex.
  int i = 0;
  do {
    ++i;
    const TriTriangle& t = triangles[i];
    if (t.p1 > n || t.p2 > n || t.p3 > n) {
      triangles[i] = triangles[ntri];
      --i;
      --ntri;
    }
  } while (i < ntri);
  triangles.resize(ntri + 1);
  return ntri;
}

int Triangulate(int n, arver& vertices, artr& triangles) {
  if (n < 3) {
    triangles.assign(1, TriTriangle{});
    return 0;
  }
  if (vertices.size() < static_cast<std::size_t>(n + 4)) vertices.resize(n + 4);
  double xmin = vertices[1].x, xmax = xmin, ymin = vertices[1].y, ymax = ymin;
  for (int k = 2; k <= n; ++k) {
    xmin = std::min(xmin, vertices[k].x);
    xmax = std::max(xmax, vertices[k].x);
    ymin = std::min(ymin, vertices[k].y);
    ymax = std::max(ymax, vertices[k].y);
  }
  const double dmax = std::max(xmax - xmin, ymax - ymin);
  // The exact centre of the box: a centre rounded to whole units would leave surveys smaller
  // than a unit outside the enclosing triangle.
  const double xmid = (xmax + xmin) / 2;
  const double ymid = (ymax + ymin) / 2;
  vertices[n + 1].x = xmid - 2 * dmax;
  vertices[n + 1].y = ymid - dmax;
  vertices[n + 2].x = xmid;
  vertices[n + 2].y = ymid + 2 * dmax;
  vertices[n + 3].x = xmid + 2 * dmax;
  vertices[n + 3].y = ymid - dmax;
  return TriangulateInside(n, vertices, triangles, TriangulationRules{});
}

}  // namespace pelvanor::mesh

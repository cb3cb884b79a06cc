#include "mesh/delaunay.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "mesh/exact_predicates.h"
#include "numerics/missing_value.h"

namespace pelvanor::mesh {

namespace {

constexpr std::int32_t kOutside = -1;

// One triangle of the working triangulation: corners counter-clockwise, and the neighbour across
// the edge opposite each corner (kOutside beyond the enclosing triangle).
struct Cell {
  std::int32_t v[3];
  std::int32_t nb[3];
};

// An edge of the cavity's outline, a -> b counter-clockwise around the cavity, with the triangle
// beyond it and that triangle's slot that points back into the cavity.
struct OutlineEdge {
  std::int32_t a, b;
  std::int32_t beyond;
  int backSlot;
};

// Bowyer-Watson insertion with neighbour links: each vertex is located by a walk from a nearby
// vertex, and its cavity (the triangles whose circumcircle holds it) grows from the triangle
// that contains it through the neighbours. Circle and side decisions are exact, co-circular
// ties are broken by InCirclePerturbed, so the result is the one Delaunay triangulation of the
// vertices and the enclosing triangle whatever the insertion order.
class Insertion {
 public:
  Insertion(int n, const arver& v) : v_(v), vertexCell_(n + 4, 0), firstOutlineAt_(n + 4, -1) {
    const std::int32_t a = n + 1, b = n + 2, c = n + 3;
    const int turn = Orientation(At(a), At(b), At(c));
    if (turn != 0) cells_.push_back(turn > 0 ? Cell{{a, b, c}, {kOutside, kOutside, kOutside}}
                                            : Cell{{a, c, b}, {kOutside, kOutside, kOutside}});
    stamp_.assign(cells_.size(), 0);
  }

  bool HasEnclosingTriangle() const { return !cells_.empty(); }

  // Inserts vertex p, starting the search at a triangle of vertex `near` (0: the last one made).
  // Returns false, inserting nothing, when p repeats a vertex position or lies outside the
  // enclosing triangle.
  bool Insert(std::int32_t p, std::int32_t near) {
    const std::int32_t start = near > 0 ? vertexCell_[near] : lastCell_;
    const std::int32_t home = Locate(start, At(p));
    if (home == kOutside) return false;
    for (std::int32_t corner : cells_[home].v)
      if (v_[corner].x == v_[p].x && v_[corner].y == v_[p].y) return false;
    DigCavity(home, p);
    Fill(p);
    return true;
  }

  // The triangles that use none of the enclosing vertices (numbers above n), corners clockwise.
  artr Result(int n) const {
    artr triangles(1);
    for (const Cell& c : cells_)
      if (c.v[0] <= n && c.v[1] <= n && c.v[2] <= n) triangles.push_back(TriTriangle{c.v[0], c.v[2], c.v[1], 0});
    return triangles;
  }

 private:
  const arver& v_;
  std::vector<Cell> cells_;
  std::vector<std::int32_t> vertexCell_;      // a triangle that has the vertex as a corner
  std::vector<std::int32_t> firstOutlineAt_;  // outline edge starting at a vertex (scratch)
  std::vector<std::uint32_t> stamp_;          // insertion that put the triangle in its cavity
  std::uint32_t insertion_ = 0;
  std::int32_t lastCell_ = 0;
  std::uint32_t walkState_ = 1;
  std::vector<std::int32_t> cavity_;
  std::vector<OutlineEdge> outline_;

  PlanXY At(std::int32_t k) const { return {v_[k].x, v_[k].y}; }

  // Visibility walk: crosses any edge that has the point strictly on its far side, trying the
  // edges from a varying first one so that the walk cannot circle.
  std::int32_t Locate(std::int32_t t, PlanXY p) {
    for (;;) {
      const Cell& c = cells_[t];
      walkState_ = walkState_ * 1664525u + 1013904223u;
      const int first = static_cast<int>((walkState_ >> 16) % 3);
      std::int32_t next = t;
      for (int k = 0; k < 3 && next == t; ++k) {
        const int e = (first + k) % 3;
        if (Orientation(At(c.v[(e + 1) % 3]), At(c.v[(e + 2) % 3]), p) < 0) next = c.nb[e];
      }
      if (next == t || next == kOutside) return next;
      t = next;
    }
  }

  bool InConflict(std::int32_t t, std::int32_t p) const {
    const Cell& c = cells_[t];
    return InCirclePerturbed(At(c.v[0]), At(c.v[1]), At(c.v[2]), At(p)) > 0;
  }

  void DigCavity(std::int32_t home, std::int32_t p) {
    ++insertion_;
    cavity_.assign(1, home);
    outline_.clear();
    stamp_[home] = insertion_;
    for (std::size_t i = 0; i < cavity_.size(); ++i) {
      const std::int32_t t = cavity_[i];
      for (int k = 0; k < 3; ++k) {
        const std::int32_t beyond = cells_[t].nb[k];
        if (beyond != kOutside && stamp_[beyond] == insertion_) continue;
        if (beyond != kOutside && InConflict(beyond, p)) {
          stamp_[beyond] = insertion_;
          cavity_.push_back(beyond);
          continue;
        }
        int back = 0;
        if (beyond != kOutside)
          while (cells_[beyond].nb[back] != t) ++back;
        outline_.push_back({cells_[t].v[(k + 1) % 3], cells_[t].v[(k + 2) % 3], beyond, back});
      }
    }
  }

  // Replaces the cavity by the fan of triangles (p, a, b) over its outline edges a -> b; the
  // fan has two triangles more than the cavity.
  void Fill(std::int32_t p) {
    const std::size_t count = outline_.size();
    std::vector<std::int32_t>& slots = cavity_;
    while (slots.size() < count) {
      slots.push_back(static_cast<std::int32_t>(cells_.size()));
      cells_.push_back(Cell{});
      stamp_.push_back(0);
    }
    for (std::size_t i = 0; i < count; ++i) firstOutlineAt_[outline_[i].a] = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < count; ++i) {
      const OutlineEdge& e = outline_[i];
      const std::int32_t t = slots[i];
      const std::int32_t following = slots[firstOutlineAt_[e.b]];
      cells_[t].v[0] = p;
      cells_[t].v[1] = e.a;
      cells_[t].v[2] = e.b;
      cells_[t].nb[0] = e.beyond;
      cells_[t].nb[1] = following;
      cells_[following].nb[2] = t;
      if (e.beyond != kOutside) cells_[e.beyond].nb[e.backSlot] = t;
      vertexCell_[e.a] = vertexCell_[e.b] = t;
    }
    for (const OutlineEdge& e : outline_) firstOutlineAt_[e.a] = -1;
    vertexCell_[p] = lastCell_ = slots[0];
  }
};

// Insertion hints: the last vertex inserted in each horizontal band. Vertices arrive in order of
// x, so the last one of the new vertex's band lies just left of it and the walk stays short.
class BandHints {
 public:
  BandHints(int n, const arver& v) : bands_(std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))))) {
    ymin_ = ymax_ = n > 0 ? v[1].y : 0;
    for (int k = 2; k <= n; ++k) {
      ymin_ = std::min(ymin_, v[k].y);
      ymax_ = std::max(ymax_, v[k].y);
    }
    last_.assign(bands_, 0);
  }
  std::int32_t& Near(double y) {
    const double f = ymax_ > ymin_ ? (y - ymin_) / (ymax_ - ymin_) : 0;
    return last_[std::clamp(static_cast<int>(f * bands_), 0, bands_ - 1)];
  }

 private:
  int bands_;
  double ymin_ = 0, ymax_ = 0;
  std::vector<std::int32_t> last_;
};

bool AgreeWithin(double a, double b, double c, double epsilon) {
  return std::fabs(a - b) < epsilon && std::fabs(b - c) < epsilon;
}

// Whether the rules give the triangle no circle: corners on one horizontal line (or vertical,
// when asked) within epsilon.
bool WithoutCircle(const TriTriangle& t, const arver& v, const TriangulationRules& rules) {
  const TriVertex &a = v[t.p1], &b = v[t.p2], &c = v[t.p3];
  return AgreeWithin(a.y, b.y, c.y, rules.epsilon) ||
         (rules.verticalIsDegenerate && AgreeWithin(a.x, b.x, c.x, rules.epsilon));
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
  Insertion insertion(n, v);
  if (!insertion.HasEnclosingTriangle()) {
    triangles.assign(1, TriTriangle{});
    return 0;
  }
  BandHints hints(n, v);
  for (const int offset : SortVertexOrder(n, v)) {
    const std::int32_t p = offset + 1;
    std::int32_t& near = hints.Near(v[p].y);
    if (insertion.Insert(p, near)) near = p;
  }
  triangles = insertion.Result(n);
  if (rules.degenerateContainsPoint) {
    // Triangles without a circle in the rules give way to every point: none is kept.
    const auto end = std::remove_if(triangles.begin() + 1, triangles.end(),
                                    [&](const TriTriangle& t) { return WithoutCircle(t, v, rules); });
    triangles.erase(end, triangles.end());
  }
  return static_cast<int>(triangles.size()) - 1;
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

/*
 * Builds a closed polygon around scattered points. Near-duplicates are dropped, the rest are
 * triangulated, and the triangle sides that belong to exactly one triangle are collected. Those
 * sides are walked into one loop, which is then rotated to start at its leftmost vertex and turned
 * to the clockwise sense. The vertex and triangle arrays are used from index 1, so vertex index 0
 * serves as "no next vertex" during the walk.
 */
#include "model/survey_outline.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "mesh/delaunay.h"

namespace pelvanor::model {

namespace {

// The triangles' sides in scan order (p1-p2, p2-p3, p3-p1) that no other triangle shares.
std::vector<std::pair<int, int>> BoundarySides(const mesh::artr& triangles, int count) {
  std::map<std::pair<int, int>, int> uses;
  // The key ignores direction, so a side seen as a-b in one triangle and b-a in its neighbour is
  // counted twice and is therefore not boundary.
  const auto key = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
  const auto sides = [](const mesh::TriTriangle& t) {
    return std::array<std::pair<int, int>, 3>{{{t.p1, t.p2}, {t.p2, t.p3}, {t.p3, t.p1}}};
  };
  for (int t = 1; t <= count; ++t)
    for (auto [a, b] : sides(triangles[t])) ++uses[key(a, b)];
  std::vector<std::pair<int, int>> boundary;
  for (int t = 1; t <= count; ++t)
    for (auto [a, b] : sides(triangles[t]))
      if (uses[key(a, b)] == 1) boundary.push_back({a, b});
  return boundary;
}

}  // namespace

double SignedTriangleArea(complexM a, complexM b, complexM c) {
  return ((b.re - a.re) * (c.im - a.im) - (a.re - c.re) * (a.im - b.im)) / 2;
}

bool SurveyOutline(const arofcomplexM& points, arofcomplexM& outline) {
  // Slot 0 stays unused, and n counts only the points added after it.
  mesh::arver vertices(1);
  for (const complexM& p : points) {
    const bool near = std::any_of(vertices.begin() + 1, vertices.end(), [&](const mesh::TriVertex& v) {
      // A squared distance under 0.01 means closer than 0.1.
      return (v.x - p.re) * (v.x - p.re) + (v.y - p.im) * (v.y - p.im) < 0.01;
    });
    if (!near) vertices.push_back({p.re, p.im, 1.0});
  }
  const int n = static_cast<int>(vertices.size()) - 1;
  if (n < 3) return false;
  mesh::artr triangles;
  const int count = mesh::Triangulate(n, vertices, triangles);
  if (count < 1) return false;
  const auto sides = BoundarySides(triangles, count);
  if (sides.empty()) return false;

  std::vector<int> chain{sides[0].first, sides[0].second};
  for (std::size_t step = 0; chain.back() != chain.front(); ++step) {
    // A walk longer than the number of boundary sides cannot close into one loop, so it stops
    // here.
    if (step > sides.size()) return false;
    const int last = chain.back(), before = chain[chain.size() - 2];
    int next = 0;
    for (auto [s, e] : sides) {
      // Takes the first side touching the last vertex that does not lead straight back to the
      // previous one.
      if (s == last && e != before) next = e;
      else if (e == last && s != before) next = s;
      if (next) break;
    }
    if (!next) return false;
    chain.push_back(next);
  }
  // The walk ends on the start vertex again, so the copy is dropped before rotating.
  chain.pop_back();
  if (chain.size() < 3) return false;

  const auto at = [&](int v) { return complexM{vertices[v].x, vertices[v].y}; };
  const auto first = std::min_element(chain.begin(), chain.end(), [&](int a, int b) { return at(a).re < at(b).re; });
  std::rotate(chain.begin(), first, chain.end());
  double area = 0;
  for (std::size_t i = 0; i + 2 < chain.size(); ++i) area += SignedTriangleArea(at(chain[i]), at(chain[i + 1]), at(chain[i + 2]));
  // Reversing everything after the start vertex flips the sense while keeping the leftmost vertex
  // first.
  if (area > 0) std::reverse(chain.begin() + 1, chain.end());
  chain.push_back(chain.front());
  outline.clear();
  for (int v : chain) outline.push_back(at(v));
  return true;
}

}  // namespace pelvanor::model

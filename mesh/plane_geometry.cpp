/*
 * Answers plan-view questions about the quadrilaterals of a node grid: a crossing-number inside
 * test, the bilinear map of a quad with its derivatives, its Newton inversion, and a
 * surface-height lookup built on them. InterpolateGridValue uses the others in turn. It rejects
 * cells by bounding box, confirms with PointInPolygon, then weights the corner heights with
 * InvertBilinear, which evaluates BilinearShape in all three modes at each step. Nothing is kept
 * between calls.
 */
#include "mesh/plane_geometry.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::mesh {

bool PointInPolygon(complexM point, const arofcomplexM& polygon) {
  bool inside = false;
  const std::size_t n = polygon.size();
  // last trails k by one, starting at the final vertex, so each pass visits the edge from
  // polygon[last] to polygon[k] and the ring closes without a special case.
  for (std::size_t k = 0, last = n - 1; k < n; last = k++) {
    const complexM& a = polygon[last];
    const complexM& b = polygon[k];
    // The half-open test counts a vertex lying exactly at the point's height once over its two
    // edges and skips horizontal edges, so the division below never has b.im == a.im.
    if ((a.im <= point.im && point.im < b.im) || (b.im <= point.im && point.im < a.im)) {
      const double xCross = a.re + (b.re - a.re) * (point.im - a.im) / (b.im - a.im);
      if (xCross > point.re) inside = !inside;
    }
  }
  return inside;
}

void BilinearShape(int mode, double u, double v, const QuadCorners& corners, double& x, double& y) {
  std::array<double, 4> w;
  if (mode == 1) {
    // These weights are the partial derivatives of the mode-0 weights, e.g. d/du of (1-u)(1-v) is
    // -(1-v).
    w = {-(1 - v), 1 - v, v, -v};
  } else if (mode == 2) {
    w = {-(1 - u), -u, u, 1 - u};
  } else {
    w = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
  }
  x = y = 0;
  for (int k = 0; k < 4; ++k) {
    x += w[k] * corners[k].re;
    y += w[k] * corners[k].im;
  }
}

std::array<double, 4> InvertBilinear(const QuadCorners& corners, complexM point) {
  double u = 0.5, v = 0.5;
  for (int step = 0; step < 20; ++step) {
    double px, py, xu, yu, xv, yv;
    BilinearShape(0, u, v, corners, px, py);
    BilinearShape(1, u, v, corners, xu, yu);
    BilinearShape(2, u, v, corners, xv, yv);
    const double det = xu * yv - xv * yu;
    if (det == 0 || !std::isfinite(det)) break;
    const double rx = point.re - px, ry = point.im - py;
    // Solves the 2x2 Jacobian system J (du, dv) = (rx, ry) by Cramer's rule.
    const double du = (rx * yv - xv * ry) / det;
    const double dv = (xu * ry - rx * yu) / det;
    u += du;
    v += dv;
    if (du * du + dv * dv < 1e-12) break;
  }
  return {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
}

double InterpolateGridValue(const arararoffloat3dM& nodes, double x, double y) {
  auto surface = [&nodes](std::size_t i, std::size_t j) { return nodes[i][j][0]; };
  auto hasSurface = [&nodes](std::size_t i, std::size_t j) { return !nodes[i][j].empty(); };
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (std::size_t j = 0; j < nodes[i].size(); ++j)
      if (hasSurface(i, j)) {
        const auto& s = surface(i, j);
        if (std::hypot(s.x - x, s.y - y) < 1e-4) return s.z;
      }

  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const std::size_t cols = std::min(nodes[i].size(), nodes[i + 1].size());
    for (std::size_t j = 0; j + 1 < cols; ++j) {
      if (!hasSurface(i, j) || !hasSurface(i + 1, j) || !hasSurface(i + 1, j + 1) ||
          !hasSurface(i, j + 1))
        continue;
      const std::array c{surface(i, j), surface(i + 1, j), surface(i + 1, j + 1),
                         surface(i, j + 1)};
      double xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
      for (const auto& n : c) {
        xmin = std::min(xmin, n.x);
        xmax = std::max(xmax, n.x);
        ymin = std::min(ymin, n.y);
        ymax = std::max(ymax, n.y);
      }
      // A cheap bounding-box rejection before the exact polygon test.
      if (x < xmin || x > xmax || y < ymin || y > ymax) continue;
      // Corners in (i, j), (i+1, j), (i+1, j+1), (i, j+1) order form a closed ring, as both
      // PointInPolygon and the corner order of InvertBilinear need.
      const arofcomplexM quad{
          {c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
      if (!PointInPolygon({x, y}, quad)) continue;
      const std::array<double, 4> w =
          InvertBilinear({quad[0], quad[1], quad[2], quad[3]}, complexM{x, y});
      return w[0] * c[0].z + w[1] * c[1].z + w[2] * c[2].z + w[3] * c[3].z;
    }
  }

  // Reached only for points outside every complete cell; strict < keeps the first node on equal
  // distances.
  double best = 1e30, z = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (std::size_t j = 0; j < nodes[i].size(); ++j)
      if (hasSurface(i, j)) {
        const auto& s = surface(i, j);
        const double d = std::hypot(s.x - x, s.y - y);
        if (d < best) {
          best = d;
          z = s.z;
        }
      }
  return z;
}

}  // namespace pelvanor::mesh

/*
 * Computes a height for every node of an XY mesh by one of two paths chosen in ComputeNodeHeights.
 * The triangle path gathers height points, keeps the topography triangulation in MeshState
 * current, then fills nodes in a fixed order: exact hits, barycentric planes per triangle, an
 * inverse-distance fallback only when nothing was filled, then a fill from row and column
 * neighbours. The radial-basis path solves once for weights cached in state.KrigingPoints and
 * evaluates them at each node. Both paths smooth with SmoothNodeHeights and write the output only
 * on success.
 */
#include "mesh/node_heights.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "mesh/plane_geometry.h"
#include "mesh/station_triangulation.h"
#include "numerics/gauss_jordan.h"

namespace pelvanor::mesh {

namespace {

// One height point in metres, with z stored as a depth like MeshStation::z.
struct HeightSource {
  double x, y, z;
};

// The height points in order; the topography triangulation is brought up to date for them.
std::vector<HeightSource> CollectHeightPoints(MeshState& state) {
  std::vector<HeightSource> points;
  // Without topography points the station triangulation is copied as it is. Stations without a
  // height are left out of the points, but not out of the copied triangulation. The triangle path
  // uses the rotated station coordinates wx, wy.
  if (state.TopoPoints.empty()) {
    for (const MeshStation& s : state.MeshStations)
      if (!IsMissing(s.z)) points.push_back({s.wx, s.wy, s.z});
    state.TopoVertices = state.StationVertices;
    state.TopoVertexCount = state.StationVertexCount;
    state.TopoTriangles = state.StationTriangles;
    state.TopoTriangleCount = state.StationTriangleCount;
    return points;
  }
  // TopoVertexCount is one past the last vertex (vertices = count - 1). Resetting it to 1 makes
  // AddTopoVertex rebuild the list from scratch, and previousCount lets a changed count force a
  // new triangulation.
  const int previousCount = state.TopoVertexCount;
  state.TopoVertexCount = 1;
  state.TopoVerticesChanged = false;
  for (const float3d& p : state.TopoPoints) {
    points.push_back({p.x, p.y, p.z});
    AddTopoVertex(state, p.x, p.y, p.z);
  }
  const int vertices = state.TopoVertexCount - 1;
  const bool changed = state.TopoVerticesChanged || state.TopoVertexCount != previousCount;
  // Triangulation is redone only when AddTopoVertex flagged a change, the count differs, or no
  // triangles exist. Fewer than 3 vertices give 0 triangles, so FillFromTriangles then does
  // nothing.
  if (changed || state.TopoTriangleCount == 0) {
    state.TopoTriangleCount =
        vertices >= 3 ? Triangulate(vertices, state.TopoVertices, state.TopoTriangles) : 0;
  }
  return points;
}

// Inverse of [[x1, x2, x3], [y1, y2, y3], [1, 1, 1]] by cofactors, or by Gauss-Jordan when the
// determinant is exactly 0; false when the matrix is singular.
bool InvertCornerMatrix(const std::array<TriVertex, 3>& c,
                        std::array<std::array<double, 3>, 3>& inv) {
  // Columns are the corners as (x, y, 1), so inv applied to (x, y, 1) gives the barycentric weight
  // of each corner, one per row of inv.
  const double m[3][3] = {{c[0].x, c[1].x, c[2].x}, {c[0].y, c[1].y, c[2].y}, {1, 1, 1}};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det != 0) {
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        // inv[r][col] is the cofactor of element (col, r) over det, i.e. the adjugate. Taking
        // cyclic rows and columns (k+1)%3 and (k+2)%3 supplies the cofactor sign with no separate
        // (-1)^(r+col) factor.
        const int r1 = (col + 1) % 3, r2 = (col + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        inv[r][col] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
      }
    return true;
  }
  // With a determinant of exactly 0 (collinear corners) the system goes to SolveGaussJordan. If it
  // fails, the caller treats the triangle as unusable.
  ararofdoubleM a{{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {1, 1, 1}};
  arofdoubleM b{0, 0, 1}, x;
  if (!SolveGaussJordan(a, b, x)) return false;
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) inv[r][col] = a[r][col];
  return true;
}

// Barycentric planes of the triangles for the nodes still without a height.
void FillFromTriangles(const MeshState& state, const ararofcomplexM& mesh, ararofdoubleM& h) {
  // Triangles are numbered from 1. Each triangle only fills nodes that are still missing, so a
  // node on an edge shared by two triangles keeps the value from the lower-numbered one.
  for (int t = 1; t <= state.TopoTriangleCount; ++t) {
    const TriTriangle& tri = state.TopoTriangles[t];
    const std::array<TriVertex, 3> c{state.TopoVertices[tri.p1], state.TopoVertices[tri.p2],
                                     state.TopoVertices[tri.p3]};
    // The bounding box rejects most nodes cheaply before PointInPolygon is called.
    const double xmin = std::min({c[0].x, c[1].x, c[2].x}),
                 xmax = std::max({c[0].x, c[1].x, c[2].x});
    const double ymin = std::min({c[0].y, c[1].y, c[2].y}),
                 ymax = std::max({c[0].y, c[1].y, c[2].y});
    const arofcomplexM polygon{{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}};
    std::array<std::array<double, 3>, 3> inv{};
    bool inverted = false, usable = true;
    for (std::size_t i = 0; i < h.size() && usable; ++i)
      for (std::size_t j = 0; j < h[i].size(); ++j) {
        const complexM p = mesh[i][j];
        if (!IsMissing(h[i][j]) || p.re < xmin || p.re > xmax || p.im < ymin || p.im > ymax)
          continue;
        if (!PointInPolygon(p, polygon)) continue;
        // The inversion is done lazily, at most once per triangle, and only when some node falls
        // inside it. A singular triangle stops both loops: break ends the inner loop and usable
        // ends the outer one.
        if (!inverted) {
          inverted = true;
          usable = InvertCornerMatrix(c, inv);
          if (!usable) break;
        }
        double z = 0;
        // Example: corners (0,0) z=10, (2,0) z=20, (0,2) z=30 and node (1,1) give weights 0, 0.5
        // and 0.5, so z = 10 + 15 = 25.
        for (int k = 0; k < 3; ++k) z += (inv[k][0] * p.re + inv[k][1] * p.im + inv[k][2]) * c[k].z;
        h[i][j] = z;
      }
  }
}

// Every node: the 1/d mean of all height points.
void FillByInverseDistance(const std::vector<HeightSource>& points, const ararofcomplexM& mesh,
                           ararofdoubleM& h) {
  // Reached only when no node was hit exactly or covered by a triangle. Every node then becomes
  // the 1/d-weighted mean of all points.
  for (std::size_t i = 0; i < h.size(); ++i)
    for (std::size_t j = 0; j < h[i].size(); ++j) {
      double sum = 0, weights = 0;
      for (const HeightSource& p : points) {
        const double d = std::hypot(p.x - mesh[i][j].re, p.y - mesh[i][j].im);
        sum += p.z / d;
        weights += 1 / d;
      }
      h[i][j] = sum / weights;
    }
}

// One pass of the neighbour fill for nodes with exactly `need` filled directions; returns the
// number of nodes filled.
int NeighbourFillPass(const ararofcomplexM& mesh, ararofdoubleM& h, int need) {
  // Reads from a snapshot, so nodes filled in this pass do not feed other nodes in the same pass.
  const ararofdoubleM copy = h;
  const int rows = static_cast<int>(h.size()), cols = static_cast<int>(h[0].size());
  int filled = 0;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      if (!IsMissing(copy[i][j])) continue;
      double sum = 0, weights = 0;
      int found = 0;
      constexpr int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& step : steps) {
        // Walks outward in each of the four directions and stops at the first filled node. found
        // therefore counts filled directions, from 0 to 4.
        for (int a = i + step[0], b = j + step[1]; a >= 0 && a < rows && b >= 0 && b < cols;
             a += step[0], b += step[1]) {
          if (IsMissing(copy[a][b])) continue;
          // Weight is 1/(d + 0.1). Example: neighbours at 1 m with z=10 and 3 m with z=20 get
          // weights 0.909 and 0.323, giving z = 15.54 / 1.232 ≈ 12.6.
          const double w =
              1 / (std::hypot(mesh[a][b].re - mesh[i][j].re, mesh[a][b].im - mesh[i][j].im) + 0.1);
          sum += copy[a][b] * w;
          weights += w;
          ++found;
          break;
        }
      }
      // Only nodes with exactly `need` filled directions are filled. A node with more filled
      // directions waits until the caller runs that level again.
      if (found == need) {
        h[i][j] = sum / weights;
        ++filled;
      }
    }
  return filled;
}

bool AnyMissing(const ararofdoubleM& h) {
  for (const arofdoubleM& row : h)
    for (double v : row)
      if (IsMissing(v)) return true;
  return false;
}

// Fills the remaining nodes from their nearest filled neighbours along rows and columns, those
// with four such neighbours first. Needs at least one filled node.
void NeighbourFill(const ararofcomplexM& mesh, ararofdoubleM& h) {
  // Each round runs need from 4 down to 1, repeating each level until a pass fills nothing, so the
  // best-surrounded nodes are filled first. The loop starts again from 4 because fills at lower
  // levels can give other nodes four neighbours.
  while (AnyMissing(h)) {
    int filled = 0;
    for (int need = 4; need >= 1; --need) {
      for (int pass; (pass = NeighbourFillPass(mesh, h, need)) > 0;) filled += pass;
    }
    if (filled == 0) return;  // cannot happen with a filled node in a full grid; never spin
  }
}

// With rho = sqrt(d^2 + kRbfC^2) in the scaled coordinates, rho ln rho stays finite at d = 0.
constexpr double kRbfC = 0.01;

// Builds state.KrigingPoints and its scalars from the topography points (at least 2) or the
// stations, and solves for the weights. False when no source point has a height.
bool BuildKrigingPoints(MeshState& state, LDLState& solver) {
  std::vector<HeightSource> source;
  // Topography points are used only when there are at least two of them. Otherwise the stations
  // are used in their x, y, not the rotated wx, wy.
  if (state.TopoPoints.size() >= 2) {
    for (const float3d& p : state.TopoPoints) source.push_back({p.x, p.y, p.z});
  } else {
    for (const MeshStation& s : state.MeshStations) source.push_back({s.x, s.y, s.z});
  }
  if (source.empty()) return false;
  // Example: 5000 source points give a step of round(2.5) = 2 (ties go to even) and 7000 give 4.
  // Only every step-th point is then considered.
  const int step = KrigingThinningStep(static_cast<int>(source.size()));
  // These bounds span every source point, including the ones thinning skips.
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300, zmin = 1e300, zmax = -1e300;
  for (const HeightSource& p : source) {
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
    zmin = std::min(zmin, p.z);
    zmax = std::max(zmax, p.z);
  }
  aroffloat3dM points;
  for (std::size_t f = 0; f < source.size(); f += step) {
    const HeightSource& p = source[f];
    if (IsMissing(p.z)) continue;
    bool near = false;
    // A point within 0.01 m of a point already kept is dropped, so no two equations of the system
    // coincide.
    for (const float3d& t : points) near = near || std::hypot(t.x - p.x, t.y - p.y) < 0.01;
    if (!near) points.push_back({p.x, p.y, p.z, 0, 0});
  }
  if (points.empty()) return false;
  const std::size_t data = points.size();
  double zbar = 0;
  for (float3d& p : points) {
    // Data points are scaled by 100 here, and the bounds below get the same scale.
    // KrigingNodeHeights scales the nodes by 100 to match.
    p.x *= 100;
    p.y *= 100;
    zbar += p.z;
  }
  zbar /= static_cast<double>(data);
  xmin *= 100, xmax *= 100, ymin *= 100, ymax *= 100;
  const double dx = xmax - xmin, dy = ymax - ymin;
  // Adds 13 x 4 constraint points below and above the y range (tag 2) and 13 x 4 beside the x
  // range (tag 1), at 0.1 and at 1 times the span outside. They carry z = 0, and n becomes data +
  // 104.
  for (int l = 0; l <= 12; ++l) {
    const double x = xmin + dx * l / 12;
    for (double y : {ymin - 0.1 * dy, ymin - dy, ymax + 0.1 * dy, ymax + dy})
      points.push_back({x, y, 0, 0, 2});
  }
  for (int l = 0; l <= 12; ++l) {
    const double y = ymin + dy * l / 12;
    for (double x : {xmin - 0.1 * dx, xmin - dx, xmax + 0.1 * dx, xmax + dx})
      points.push_back({x, y, 0, 0, 1});
  }
  // Shifting by the scaled minimum keeps the coordinates small. KrigingMinX and KrigingMinY store
  // this shift for evaluation.
  for (float3d& p : points) {
    p.x -= xmin;
    p.y -= ymin;
  }

  const std::size_t n = points.size();
  ararofdoubleM a(n, arofdoubleM(n, 0.0));
  arofdoubleM b(n, 0.0), w;
  // Only the first data rows get equations. b is the height minus the mean, so the weights model
  // deviations from zbar. Constraint rows stay zero apart from the mirrored entries a[j][i], which
  // keeps the matrix symmetric for SolveLDL, and their b stays 0.
  for (std::size_t i = 0; i < data; ++i) {
    b[i] = points[i].z - zbar;
    for (std::size_t j = 0; j < n; ++j) {
      const float3d& pi = points[i];
      const float3d& pj = points[j];
      const double rho =
          std::sqrt((pi.x - pj.x) * (pi.x - pj.x) + (pi.y - pj.y) * (pi.y - pj.y) + kRbfC * kRbfC);
      if (j < data) {
        a[i][j] = rho * std::log(rho);
      } else {
        // The entry is (ln rho^2 + 2)/2 * along/rho = (ln rho + 1) drho, i.e. the derivative of
        // rho ln rho along y for tag 2 and along x for tag 1.
        const double along = pj.tag == 2 ? pi.y - pj.y : pi.x - pj.x;
        a[i][j] = a[j][i] = (std::log(rho * rho) + 2) * 0.5 * along / rho;
      }
    }
  }
  if (!SolveLDL(solver, a, b, w)) return false;
  // Every point stores its weight in value, constraint points included, although evaluation sums
  // only the tag 0 points.
  for (std::size_t k = 0; k < n; ++k) points[k].value = w[k];
  state.KrigingPoints = std::move(points);
  state.KrigingMinX = xmin;
  state.KrigingMinY = ymin;
  state.KrigingMeanHeight = zbar;
  state.KrigingMinHeight = zmin;
  state.KrigingMaxHeight = zmax;
  return true;
}

}  // namespace

void SmoothNodeHeights(ararofdoubleM& heights, int cycles) {
  // Rows of unequal length leave the grid unchanged.
  if (cycles <= 0 || heights.size() < 2 || heights[0].size() < 2) return;
  const std::size_t R = heights.size() - 1, C = heights[0].size() - 1;
  for (const arofdoubleM& row : heights)
    if (row.size() != C + 1) return;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Every cycle reads from the snapshot t, so all nodes update together.
    const ararofdoubleM t = heights;
    // Interior nodes get (2 * mean of the 4 neighbours + centre) / 3, i.e. weight 1/3 for the
    // centre and 1/6 for each neighbour. Example: centre 10 with neighbours all 4 gives (8 + 10) /
    // 3 = 6.
    for (std::size_t i = 1; i < R; ++i)
      for (std::size_t j = 1; j < C; ++j)
        heights[i][j] =
            (2 * (t[i - 1][j] + t[i + 1][j] + t[i][j - 1] + t[i][j + 1]) / 4 + t[i][j]) / 3;
    // Nodes on the first and last row, corners excluded, average only along that row with their
    // two neighbours.
    for (std::size_t i : {std::size_t{0}, R})
      for (std::size_t j = 1; j < C; ++j) heights[i][j] = (t[i][j - 1] + t[i][j + 1] + t[i][j]) / 3;
    for (std::size_t j : {std::size_t{0}, C})
      for (std::size_t i = 1; i < R; ++i) heights[i][j] = (t[i - 1][j] + t[i + 1][j] + t[i][j]) / 3;
    for (std::size_t i : {std::size_t{0}, R})
      for (std::size_t j : {std::size_t{0}, C}) {
        // Each corner takes the mean of its 2 x 2 block: itself, its two edge neighbours and the
        // diagonal inner node.
        const std::size_t i2 = i == 0 ? 1 : R - 1, j2 = j == 0 ? 1 : C - 1;
        heights[i][j] = (t[i][j] + t[i2][j] + t[i][j2] + t[i2][j2]) / 4;
      }
  }
}

bool InterpolateNodeHeights(MeshState& state, const ararofcomplexM& mesh, int topoSmoothness,
                            ararofdoubleM& heights) {
  if (mesh.empty() || mesh[0].empty()) return false;
  const std::vector<HeightSource> points = CollectHeightPoints(state);
  if (points.empty()) return false;
  const std::size_t cols = mesh[0].size();
  // A row shorter than the first makes the call fail before anything is written. Longer rows are
  // read only up to cols.
  for (const arofcomplexM& row : mesh)
    if (row.size() < cols) return false;

  ararofdoubleM h(mesh.size(), arofdoubleM(cols, MissingValue));
  // An exact hit is within 0.01 m (squared distance 1e-4), and the first matching point wins.
  for (std::size_t i = 0; i < h.size(); ++i)
    for (std::size_t j = 0; j < cols; ++j)
      for (const HeightSource& p : points) {
        const double dx = p.x - mesh[i][j].re, dy = p.y - mesh[i][j].im;
        if (dx * dx + dy * dy < 1e-4) {
          h[i][j] = p.z;
          break;
        }
      }
  FillFromTriangles(state, mesh, h);
  bool anyFilled = false;
  for (const arofdoubleM& row : h)
    for (double v : row) anyFilled = anyFilled || !IsMissing(v);
  if (!anyFilled) FillByInverseDistance(points, mesh, h);
  NeighbourFill(mesh, h);
  SmoothNodeHeights(h, topoSmoothness);
  heights = std::move(h);
  return true;
}

bool ComputeNodeHeights(MeshState& state, const ararofcomplexM& mesh,
                        const NodeHeightOptions& options, LDLState& solver,
                        ararofdoubleM& heights) {
  if (options.krigingTopo)
    return KrigingNodeHeights(state, mesh, options.krigingMargin, options.topoSmoothness, solver,
                              heights);
  return InterpolateNodeHeights(state, mesh, options.topoSmoothness, heights);
}

int KrigingThinningStep(int sourcePoints) {
  return std::max(1, static_cast<int>(std::nearbyint(sourcePoints / 2000.0)));
}

bool KrigingNodeHeights(MeshState& state, const ararofcomplexM& mesh, int margin,
                        int topoSmoothness, LDLState& solver, ararofdoubleM& heights) {
  if (mesh.empty() || mesh[0].empty()) return false;
  const int rows = static_cast<int>(mesh.size()), cols = static_cast<int>(mesh[0].size());
  for (const arofcomplexM& row : mesh)
    if (static_cast<int>(row.size()) < cols) return false;
  // The weights are built once and reused while state.KrigingPoints is non-empty. A later call
  // therefore keeps the cached surface until that cache is cleared.
  if (state.KrigingPoints.empty() && !BuildKrigingPoints(state, solver)) return false;
  // A margin that would leave no inner node is dropped. Example: margin 1 on a 2-row mesh becomes
  // 0.
  if (rows <= 2 * margin || cols <= 2 * margin) margin = 0;

  const double xmin = state.KrigingMinX, ymin = state.KrigingMinY;
  ararofdoubleM h(rows, arofdoubleM(cols, 0.0));
  const int last_i = rows - 1 - margin, last_j = cols - 1 - margin;
  for (int i = margin; i <= last_i; ++i)
    for (int j = margin; j <= last_j; ++j) {
      // Nodes are scaled and shifted exactly as the data points were in BuildKrigingPoints.
      const double X = 100 * mesh[i][j].re - xmin, Y = 100 * mesh[i][j].im - ymin;
      double z = state.KrigingMeanHeight;
      for (const float3d& p : state.KrigingPoints) {
        // Constraint points shaped the weights during the solve but are not summed here.
        if (p.tag != 0) continue;
        const double rho = std::sqrt((p.x - X) * (p.x - X) + (p.y - Y) * (p.y - Y) + kRbfC * kRbfC);
        z += p.value * rho * std::log(rho);
      }
      // Clamping keeps each node inside the height range of all source points.
      h[i][j] = std::clamp(z, state.KrigingMinHeight, state.KrigingMaxHeight);
    }
  // Margin nodes copy the nearest inner node. Example: with margin 1, node [0][0] takes the value
  // of [1][1] and node [0][5] takes [1][5].
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      if (i < margin || i > last_i || j < margin || j > last_j)
        h[i][j] = h[std::clamp(i, margin, last_i)][std::clamp(j, margin, last_j)];
  SmoothNodeHeights(h, topoSmoothness);
  heights = std::move(h);
  return true;
}

}  // namespace pelvanor::mesh

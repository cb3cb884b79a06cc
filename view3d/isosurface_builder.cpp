/*
 * Builds isosurface polygons for up to three levels. BuildIsosurfaceNodeValues samples NodeValue
 * at every node and smooths the field by repeated seven-point averaging. ExtractIsosurface walks
 * the cells from the highest indices down and collects each cell's eight corners. PolygoniseCell
 * splits the cell into six tetrahedra and chains their crossed edges into polygons, using points
 * from CrossingPoint. BuildIsosurfaces runs this for each enabled level into
 * state.IsosurfacePolygons, and each polygon's first point carries a running cell number in its
 * value field.
 */
#include "view3d/isosurface_builder.h"

#include <algorithm>
#include <cmath>

#include "view3d/node_values.h"

namespace pelvanor {

namespace {

// The six tetrahedra of a cell, by cell corner.
constexpr int Tetrahedra[6][4] = {{0, 3, 2, 7}, {1, 6, 4, 5}, {0, 1, 7, 2},
                                  {1, 7, 6, 2}, {0, 1, 7, 4}, {7, 1, 6, 4}};
// Tetrahedron edges as local corner pairs, and the edges that share a face with each.
constexpr int Edges[6][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {0, 3}, {2, 3}};
// Each edge lists the four edges other than its opposite one: edge 0 {0, 1} lists 1, 2, 3 and 4
// but not 5 {2, 3}.
constexpr int EdgeNeighbours[6][4] = {{1, 2, 3, 4}, {0, 2, 3, 5}, {0, 1, 4, 5},
                                      {0, 1, 4, 5}, {0, 2, 3, 5}, {1, 2, 3, 4}};
// Corners of the cell faces that carry diagonals.
constexpr int DiagonalFaces[4][4] = {{0, 1, 2, 3}, {2, 3, 6, 7}, {4, 5, 6, 7}, {0, 1, 4, 5}};
constexpr int Body = 4;
constexpr int Plain = -1;

// The diagonal kind of a corner pair: face 0..3, Body, or Plain.
int DiagonalKind(int a, int b) {
  // The swap makes the lookup independent of corner order.
  if (a > b) std::swap(a, b);
  struct Pair {
    int a, b, kind;
  };
  static constexpr Pair pairs[] = {{0, 2, 0},    {1, 3, 0},    {2, 7, 1},    {3, 6, 1},
                                   {4, 6, 2},    {5, 7, 2},    {0, 5, 3},    {1, 4, 3},
                                   {0, 6, Body}, {1, 7, Body}, {2, 4, Body}, {3, 5, Body}};
  for (const Pair& p : pairs)
    if (p.a == a && p.b == b) return p.kind;
  // Plain means a cell edge, which is interpolated directly.
  return Plain;
}

point4d Lerp(const IsoCorner& a, double ax, double ay, double az, double t) {
  return point4d{a.x + t * (ax - a.x), a.y + t * (ay - a.y), a.z + t * (az - a.z), 0.0};
}

// The point on the edge between cell corners a and b where the level is crossed.
point4d CrossingPoint(const std::array<IsoCorner, 8>& c, int a, int b, double level) {
  const IsoCorner& A = c[a];
  const IsoCorner& B = c[b];
  const int kind = DiagonalKind(a, b);
  // On a plain edge the crossing is linear: values 1 and 3 with level 2 give the midpoint.
  if (kind == Plain) return Lerp(A, B.x, B.y, B.z, (level - A.value) / (B.value - A.value));
  double u = 0.0;
  if (kind == Body) {
    // On a diagonal the midpoint value u is the mean of all 8 corners (body) or of the 4 face
    // corners. The crossing is then placed on whichever half, A to midpoint or B to midpoint,
    // brackets the level.
    for (const IsoCorner& k : c) u += k.value / 8.0;
  } else {
    for (int k : DiagonalFaces[kind]) u += c[k].value / 4.0;
  }
  const double mx = (A.x + B.x) / 2, my = (A.y + B.y) / 2, mz = (A.z + B.z) / 2;
  if (std::min(u, A.value) <= level && level <= std::max(u, A.value))
    return Lerp(A, mx, my, mz, (level - A.value) / (u - A.value));
  return Lerp(B, mx, my, mz, (level - B.value) / (u - B.value));
}

}  // namespace

arararofdoubleM BuildIsosurfaceNodeValues(const View3DModel& model, const View3DState& state, int passes) {
  const CellCounts c = ModelCellCounts(model);
  // An empty result tells BuildIsosurfaces that there is no mesh.
  if (c.nx == 0) return {};
  const int mx = c.nx + 1, my = c.ny + 1, mz = c.nz + 1;
  arararofdoubleM values(mx, ararofdoubleM(my, arofdoubleM(mz)));
  for (int i = 0; i < mx; ++i)
    for (int j = 0; j < my; ++j)
      for (int k = 0; k < mz; ++k) values[i][j][k] = NodeValue(model, state, i, j, k);
  // The log flag is passed to CellMean for every average.
  const bool logScale = state.Colours.Range().ColorMode == kLogScale;
  arararofdoubleM next = values;
  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 0; i < mx; ++i)
      for (int j = 0; j < my; ++j)
        for (int k = 0; k < mz; ++k) {
          // Indices are clamped at the mesh border, so a border node counts itself in place of a
          // missing neighbour.
          const double around[7] = {values[i][j][k],
                                    values[std::max(i - 1, 0)][j][k],
                                    values[std::min(i + 1, mx - 1)][j][k],
                                    values[i][std::max(j - 1, 0)][k],
                                    values[i][std::min(j + 1, my - 1)][k],
                                    values[i][j][std::max(k - 1, 0)],
                                    values[i][j][std::min(k + 1, mz - 1)]};
          next[i][j][k] = CellMean(around, 7, logScale);
        }
    // After the swap the next pass reads this pass's result; with passes <= 0 the raw node values
    // are returned.
    std::swap(values, next);
  }
  return values;
}

void PolygoniseCell(std::array<IsoCorner, 8>& corners, arartpoint3d& polygons, double level) {
  for (IsoCorner& c : corners)
    if (std::fabs(c.value - level) < 1e-10) c.value += std::max(std::fabs(c.value) * 1e-4, 1e-9);
  for (const auto& tetra : Tetrahedra) {
    bool crossed[6], done[6];
    for (int e = 0; e < 6; ++e) {
      const double va = corners[tetra[Edges[e][0]]].value, vb = corners[tetra[Edges[e][1]]].value;
      crossed[e] = std::min(va, vb) < level && level < std::max(va, vb);
      done[e] = !crossed[e];
    }
    for (int start = 0; start < 6; ++start) {
      if (done[start]) continue;
      artpoint3d polygon;
      int current = start, previous = -1;
      // The 100-point cap bounds the walk; a tetrahedron has at most four crossed edges.
      while (polygon.size() < 100) {
        int taken = -1;
        // The walk moves to a crossed, unvisited edge that shares a face with the current one,
        // never straight back. The start edge stays unvisited, so the chain closes when it is
        // taken again.
        for (int n : EdgeNeighbours[current])
          if (crossed[n] && !done[n] && n != previous) {
            taken = n;
            break;
          }
        if (taken < 0) break;
        done[taken] = true;
        polygon.push_back(CrossingPoint(corners, tetra[Edges[taken][0]], tetra[Edges[taken][1]], level));
        previous = current;
        current = taken;
        if (taken == start) break;
      }
      if (!polygon.empty()) polygons.push_back(std::move(polygon));
    }
  }
}

void ExtractIsosurface(arartpoint3d& polygons, double level, const arararoffloat3dM& nodes,
                       const arararofdoubleM& nodeValues, bool hideBlank, const ararofboolM* mask) {
  polygons.clear();
  const int nx = static_cast<int>(nodeValues.size()) - 1;
  // Fewer than one cell, or node and value grids with different x sizes, leave the output empty.
  if (nx < 1 || nodes.size() != nodeValues.size()) return;
  const int ny = static_cast<int>(nodeValues[0].size()) - 1;
  const int nz = static_cast<int>(nodeValues[0][0].size()) - 1;
  const bool skipBlanked = hideBlank && mask && !mask->empty();
  // Corner (di, dj, dk) offsets of C0..C7.
  static constexpr int offset[8][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
                                       {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
  std::array<IsoCorner, 8> corners;
  arartpoint3d cell;
  double number = 0.0;
  // Cells are visited from the highest indices down; the running number counts every cell not
  // skipped by the mask, including cells that yield no polygon.
  for (int i = nx - 1; i >= 0; --i)
    for (int j = ny - 1; j >= 0; --j)
      for (int k = nz - 1; k >= 0; --k) {
        if (skipBlanked && PlanCellBlanked(mask, i, j)) continue;
        for (int c = 0; c < 8; ++c) {
          const int a = i + offset[c][0], b = j + offset[c][1], d = k + offset[c][2];
          const float3d& n = nodes[a][b][d];
          corners[c] = IsoCorner{n.x, n.y, n.z, nodeValues[a][b][d]};
        }
        cell.clear();
        PolygoniseCell(corners, cell, level);
        for (artpoint3d& polygon : cell) {
          // Only the first point of each polygon carries the cell number.
          polygon[0].value = number;
          polygons.push_back(std::move(polygon));
        }
        number += 1.0;
      }
}

void BuildIsosurfaces(View3DState& state, const View3DModel& model) {
  const arararofdoubleM values = BuildIsosurfaceNodeValues(model, state, state.IsosurfaceSmoothness);
  if (values.empty()) return;
  // Each of the three slots is extracted independently from the same smoothed values.
  for (int s = 0; s < 3; ++s)
    if (state.IsosurfaceEnabled[s])
      ExtractIsosurface(state.IsosurfacePolygons[s], state.IsosurfaceValues[s], *model.ModelNodes, values,
                        state.HideBlankCells, model.BlankMask);
}

}  // namespace pelvanor

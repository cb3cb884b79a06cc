#pragma once
// The marks of the 3D scene besides the model: the survey stations as 4-pixel cubes, the Euler
// solutions as 2-pixel cubes, the black frame of the plane the 2D model section shows, and the
// boundaries between cell groups on the model's outer faces. They sit at the chart's whole-pixel
// axis positions (canvas space).

#include <utility>
#include <vector>

#include "numerics/arrays.h"
#include "view3d/scene.h"

namespace pelvanor {

using NodeSegment = std::pair<float3d, float3d>;  // two model nodes

// The colour of a station: with "Colored", the section colour of its observed value (calculated
// when DataViewKind is 1), black when it has no such value; otherwise red for point flag 1 and
// black for any other flag.
TColor StationColour(const StationMark& station, bool colored, int dataViewKind,
                     const SectionColourScale& colours);

// The palette index of an Euler solution value: Min(Round(|value| / valueMax * 99), lastIndex),
// 0 when valueMax <= 0 (no positive solution to scale by).
int EulerPaletteIndex(double value, double valueMax, int lastIndex);

// The outline of the section plane (kind 0 XZ, 1 YZ, 2 XY at node index s) as the nodes of its
// four edges in turn, each edge starting at the node where the previous one ended: 2(n1 + 1) +
// 2(n2 + 1) nodes. Empty for another kind or an index outside the grid.
aroffloat3dM SectionFrameNodes(const arararoffloat3dM& nodes, int kind, int s);

// The edges between neighbouring cells of different groups in one plane: groups [n1][n2] of the
// plane's cells and nodes [n1+1][n2+1] of its corners (any node type). Each edge is the side the
// two cells share, between their common corner nodes. Shapes that do not fit give no edges.
template <class Node>
std::vector<std::pair<Node, Node>> PlaneGroupBorders(const ararofintM& groups,
                                                     const std::vector<std::vector<Node>>& nodes) {
  std::vector<std::pair<Node, Node>> lines;
  if (groups.empty() || groups[0].empty() || nodes.size() != groups.size() + 1 ||
      nodes[0].size() != groups[0].size() + 1)
    return lines;
  const std::size_t last1 = groups.size() - 1, last2 = groups[0].size() - 1;
  for (std::size_t u = 0; u <= last1; ++u)
    for (std::size_t w = 0; w <= last2; ++w) {
      const int g = groups[u][w];
      if (u > 0 && g != groups[u - 1][w]) lines.emplace_back(nodes[u][w], nodes[u][w + 1]);
      if (w > 0 && g != groups[u][w - 1]) lines.emplace_back(nodes[u][w], nodes[u + 1][w]);
    }
  return lines;
}

// The edges between cells of different groups on the six outer faces of the model, from
// CellGroups and the node grid (the faces' own borders are not included).
std::vector<NodeSegment> CellGroupBoundaries(const arararoffloat3dM& nodes, const arararofintM& groups);

// The stations (ShowSurveyPoints; those whose z is MissingValue are left out), the Euler solutions (tool
// window visible and solutions present) and the section frame (ShowCuttingPlane), in that order.
void DrawSceneMarks(SceneContext& ctx);

// The cell-group boundaries in black (ShowCellGroups3D and the cell-grouping box checked).
void DrawCellGroupBoundaries(SceneContext& ctx);

}  // namespace pelvanor

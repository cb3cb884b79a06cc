/*
 * Turns an XY mesh with a depth list per node into a 3D node grid and collects the quadrilaterals
 * of that grid's outer box. MeshNodeGrid returns an empty grid when the depth array's shape
 * differs from the mesh. MeshBoxFaces emits the two k layers, then the two j sides, then the two i
 * sides.
 */
#include "mesh/mesh_box.h"

namespace pelvanor::mesh {

arararoffloat3dM MeshNodeGrid(const ararofcomplexM& meshXY, const arararofdoubleM& depths) {
  if (depths.size() != meshXY.size()) return {};
  arararoffloat3dM grid(meshXY.size());
  for (std::size_t i = 0; i < meshXY.size(); ++i) {
    if (depths[i].size() != meshXY[i].size()) return {};
    grid[i].resize(meshXY[i].size());
    for (std::size_t j = 0; j < meshXY[i].size(); ++j)
      for (double z : depths[i][j]) grid[i][j].push_back({meshXY[i][j].re, meshXY[i][j].im, z, 0, 0});
  }
  return grid;
}

std::vector<std::array<float3d, 4>> MeshBoxFaces(const arararoffloat3dM& g) {
  std::vector<std::array<float3d, 4>> faces;
  // Needs at least two nodes along each index, checked only on the first row and column.
  if (g.size() < 2 || g[0].size() < 2 || g[0][0].size() < 2) return faces;
  const int I = static_cast<int>(g.size()) - 1, J = static_cast<int>(g[0].size()) - 1,
            K = static_cast<int>(g[0][0].size()) - 1;
  for (int k : {0, K})
    for (int i = 0; i < I; ++i)
      for (int j = 0; j < J; ++j) faces.push_back({g[i][j][k], g[i + 1][j][k], g[i + 1][j + 1][k], g[i][j + 1][k]});
  for (int j : {0, J})
    for (int i = 0; i < I; ++i)
      for (int k = 0; k < K; ++k) faces.push_back({g[i][j][k], g[i + 1][j][k], g[i + 1][j][k + 1], g[i][j][k + 1]});
  for (int i : {0, I})
    for (int j = 0; j < J; ++j)
      for (int k = 0; k < K; ++k) faces.push_back({g[i][j][k], g[i][j + 1][k], g[i][j + 1][k + 1], g[i][j][k + 1]});
  return faces;
}

}  // namespace pelvanor::mesh

#pragma once
// The node box of the "XYZ view": the XY node mesh with its node depths as a 3D node grid, and
// the outlines of the cells on the six faces of that box. Pure functions; thread-safe.

#include <array>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::mesh {

// The grid [i][j][k] of nodes (x, y from meshXY, z = depths[i][j][k]); empty when the depths do
// not have the mesh's node counts.
arararoffloat3dM MeshNodeGrid(const ararofcomplexM& meshXY, const arararofdoubleM& depths);

// The four corners of every cell on the box faces of a node grid, in this order: the top (k = 0)
// and the bottom (last k) cell by cell with corners (i, j), (i+1, j), (i+1, j+1), (i, j+1); the
// front (j = 0) and the back (last j) with (i, k), (i+1, k), (i+1, k+1), (i, k+1); the left
// (i = 0) and the right (last i) with (j, k), (j+1, k), (j+1, k+1), (j, k+1). Empty for a grid
// with fewer than 2 nodes along any axis.
std::vector<std::array<float3d, 4>> MeshBoxFaces(const arararoffloat3dM& grid);

}  // namespace pelvanor::mesh

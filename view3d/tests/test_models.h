#pragma once
// Small regular models for the 3D view tests.

#include <array>
#include <functional>

#include "numerics/arrays.h"
#include "view3d/view3d_model.h"

namespace pelvanor::testing {

// A regular model of nx x ny x nz cells of size dx, dy, dz (z depth down) whose parameter-0
// and parameter-1 cells take value(i, j, k).
struct SmallModel {
  arararoffloat3dM Nodes;
  std::array<arararofdoubleM, 2> Cells;
  ararofboolM Mask;
  std::array<int, 3> CutPlaneIndex{0, 0, 0};
  View3DModel View;

  SmallModel(int nx, int ny, int nz, const std::function<double(int, int, int)>& value,
             double dx = 10, double dy = 10, double dz = 10) {
    Nodes.assign(nx + 1, araroffloat3dM(ny + 1, aroffloat3dM(nz + 1)));
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= ny; ++j)
        for (int k = 0; k <= nz; ++k) Nodes[i][j][k] = float3d{i * dx, j * dy, k * dz, 0.0, 0};
    for (auto& c : Cells) {
      c.assign(nx, ararofdoubleM(ny, arofdoubleM(nz)));
      for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
          for (int k = 0; k < nz; ++k) c[i][j][k] = value(i, j, k);
    }
    View.ModelNodes = &Nodes;
    View.CellValues = &Cells;
    View.BlankMask = &Mask;
    View.CutPlaneIndex = &CutPlaneIndex;
  }
  SmallModel(const SmallModel&) = delete;
};

}  // namespace pelvanor::testing

#pragma once
// Small models for the model tests.

#include "model/model_arrays.h"
#include "model/model_state.h"

namespace pelvanor::model::modeltest {

// Plan mesh of (nx+1) x (ny+1) nodes at x = 10 i, y = 20 j and node depths 5 k (+ surface s(i, j)).
inline void MakeMesh(int nx, int ny, int nz, ararofcomplexM& xy, arararofdoubleM& depths, double tilt = 0) {
  xy.assign(nx + 1, arofcomplexM(ny + 1));
  depths.assign(nx + 1, ararofdoubleM(ny + 1, arofdoubleM(nz + 1)));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) {
      xy[i][j] = {10.0 * i, 20.0 * j};
      for (int k = 0; k <= nz; ++k) depths[i][j][k] = tilt * i + 5.0 * k;
    }
}

// A model whose cell (i, j, k) holds 100 i + 10 j + k (parameter 0) and its negative
// (parameter 1), limits (value - 1, value + 1).
inline ModelState MakeModel(int nx, int ny, int nz, double tilt = 0) {
  ModelState s;
  ararofcomplexM xy;
  arararofdoubleM depths;
  MakeMesh(nx, ny, nz, xy, depths, tilt);
  BuildModelArrays(s, xy, depths);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) {
          const double v = (p ? -1 : 1) * (100.0 * i + 10.0 * j + k);
          s.CellValues[p][i][j][k] = v;
          s.CellLimits[p][i][j][k] = {v - 1, v + 1};
        }
  return s;
}

}  // namespace pelvanor::model::modeltest

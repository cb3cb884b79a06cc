#pragma once
// What the 3D view reads of the model: non-owning pointers to the model's arrays, which the
// model code owns and keeps alive while the view draws. Index order [x][y][z], z depth down.

#include <array>

#include "data/project_records.h"
#include "numerics/arrays.h"
#include "view3d/overlay_data.h"

namespace pelvanor {

struct BackgroundPictures;

struct View3DModel {
  // Node grid [nx+1][ny+1][nz+1]; null or empty while there is no model.
  const arararoffloat3dM* ModelNodes = nullptr;
  // Cell values per parameter [nx][ny][nz]; both parameters have the same dimensions.
  const std::array<arararofdoubleM, 2>* CellValues = nullptr;
  int ActiveParameter = 0;
  std::array<bool, 2> ParameterEnabled{true, true};
  // Plan node columns [nx+1][ny+1], true = blanked; null or empty when not built.
  const ararofboolM* BlankMask = nullptr;
  // Half-space values (re = top, im = bottom) per parameter.
  std::array<complexM, 2> HalfspaceValues{};
  // The plane the 2D model section shows: kind 0 XZ, 1 YZ, 2 XY, -1 none; its node index.
  int SectionPlaneKind = -1;
  int SectionPlaneIndex = 0;
  // Group number of every cell [nx][ny][nz] (null or empty: no groups), and whether the
  // cell-grouping box of the inversion settings is checked.
  const arararofintM* CellGroups = nullptr;
  bool CellGroupingChecked = false;
  // Stations and Euler solutions (null: none).
  const View3DOverlays* Overlays = nullptr;
  // Node indices of the cutting planes, kept by the model: [0] along y (0..ny), [1] along x
  // (0..nx), [2] along z; null: all 0.
  const std::array<int, 3>* CutPlaneIndex = nullptr;
  // The project's borehole logs (null: none).
  const data::arcar* Boreholes = nullptr;
  // The background pictures; the 3D one is drawn while "Background" is checked (null: none).
  const BackgroundPictures* Backgrounds = nullptr;
};

// Cell counts of the model.
struct CellCounts {
  int nx = 0, ny = 0, nz = 0;
};

// The model's cut indices, all 0 when it has none.
std::array<int, 3> CutPlanes(const View3DModel& model);

// The cell counts of parameter 0's array, or all 0 when there is no model or the node grid
// does not have one node more than cells along every axis (then nothing is drawn).
CellCounts ModelCellCounts(const View3DModel& model);

// Whether plan node column (i, j) is blanked: false without a mask or outside it.
bool NodeColumnBlanked(const ararofboolM* mask, int i, int j);

// Whether all four plan node columns of plan cell (i, j) are blanked: (i, j), (i+1, j),
// (i+1, j+1), (i, j+1).
bool PlanCellBlanked(const ararofboolM* mask, int i, int j);

}  // namespace pelvanor

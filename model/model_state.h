#pragma once
// The 3D model's state: the node grid, the cell values and limits of both parameters, the plane
// shown in the 2D model section, the per-parameter settings, the blanking mask, the cell groups,
// the stored models and the plane clipboard, with the names the model code uses for them.
// Owned by the application and passed by reference; not thread-safe (GUI thread only).
//
// Parameter index p: 0 = magnetic susceptibility, 1 = density. Every per-parameter field is an
// array of two. Arrays are indexed [i][j][k]: i along x, j along y, k down (k = 0 the top layer).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::model {

inline constexpr int kParameterCount = 2;
inline constexpr int kStoredModelSlots = 4;

// Short names (model files, exports, the task), names (captions) and colour-bar captions.
inline constexpr std::array<const char*, 2> ParameterShortName = {"mag", "grav"};
inline constexpr std::array<const char*, 2> ParameterName = {"susceptibility", "density"};
inline constexpr std::array<const char*, 2> ParameterCaption = {
    "<font name=symbol>c<font name=arial size=-3>m", "<font name=symbol>s<font name=arial size=-3>m"};

// Units of the parameters' values, as the program writes them.
inline constexpr std::array<const char*, 2> ParameterUnit = {"SGS*10^(-4)", "g/cm^3"};

// The saved view settings of one parameter: ten settings strings of the registered views, in
// this order: 1 data map, 2 model section, 3 graphs along lines, 4 and 5 the two overlays'
// settings, 6 and 7 their series styles, 8 one profile chart axis, 9 and 10 two line series.
// Index 0 of the array holds field 1. An empty string means "nothing saved".
using aset = std::array<std::string, 10>;

// x, y block sizes (cells) and group number of one cell layer.
struct apoint3 {
  int32_t x = 1;
  int32_t y = 1;
  int32_t group = 0;
  friend bool operator==(const apoint3&, const apoint3&) = default;
};

// One stored-model slot ("Model 1" .. "Model 4"): deep copies of the enabled parameters.
struct StoredModel {
  std::string Name;                          // menu text of the slot; empty = never named
  std::array<arararofdoubleM, 2> Values;     // empty for parameters not stored
  std::array<arararofcomplexM, 2> Limits;
  arofdoubleM Filled;                        // one element when the slot holds a model
};

// The one-plane clipboard.
struct PlaneClipboard {
  std::array<ararofdoubleM, 2> Values;
  std::array<ararofcomplexM, 2> Limits;
  int Kind = -1;
  int Index = -1;
};

// x, y and z ranges of the model's nodes (the 3D view's axes span it).
struct ModelExtentBox {
  double xMin = 1e30, xMax = -1e30;
  double yMin = 1e30, yMax = -1e30;
  double zMin = 1e30, zMax = -1e30;
};

struct ModelState {
  // Node grid of the model, (nx+1) x (ny+1) x (nz+1); z depth positive downwards, k = 0 the
  // surface node of the column. Value and tag of the nodes are not used.
  arararoffloat3dM ModelNodes;
  // Cell values and (min, max) cell limits per parameter, nx x ny x nz; (0, 0) = no limit.
  // Both parameters always have the same dimensions, enabled or not.
  std::array<arararofdoubleM, 2> CellValues;
  std::array<arararofcomplexM, 2> CellLimits;
  // The parameter shown and edited; -1 only while the parameter is switched.
  int ActiveParameter = 0;
  // Which parameters the project models (set from the observation settings).
  std::array<bool, 2> ParameterEnabled = {true, true};
  // Plane shown in the 2D section: kind 0 XZ (constant j), 1 YZ (constant i), 2 XY (layer k),
  // -1 none; and its index.
  int SectionPlaneKind = 0;
  int SectionPlaneIndex = 0;

  // Per-parameter view state and settings.
  std::array<bool, 2> ColorScaleLog = {false, false};
  // Whether the section offers "Log scale" for the parameter; no parameter sets it.
  std::array<bool, 2> LogScaleAllowed = {false, false};
  std::array<double, 2> ParameterUnitFactor = {1.0, 1.0};          // shown = stored x factor
  std::array<double, 2> CursorValue = {MissingValue, MissingValue};  // MissingValue = none kept
  std::array<complexM, 2> ParameterValueRange = {complexM{-10000, 10000}, complexM{-100, 100}};
  std::array<complexM, 2> HalfspaceValues = {};                      // (top, bottom)
  std::array<aset, 2> SavedViewSettings;  // no "= {}": clang 14 crashes on it

  // Shared with the 3D view: colour range per parameter, cut index per plane kind, the
  // "synchronous cut" option, the section's "Autosize" option and the model's extent.
  std::array<complexM, 2> ColorRange = {complexM{-100, 100}, complexM{-5, 5}};
  std::array<int, 3> CutPlaneIndex = {0, 0, 0};
  bool SynchronousCut = true;
  bool SectionAutosize = true;
  ModelExtentBox ModelExtent;

  // Blanking: the polygon (closed implicitly), the node mask of the polygon dialog, the plan
  // node mask (nx+1) x (ny+1) (true = blanked; empty = no information), whether views hide
  // blanked cells, and the check state of the 3D options item "Blanking polygon".
  arofcomplexM BlankingPolygon;
  ararofboolM PolygonMask;
  ararofboolM BlankMask;
  bool BlankCells = false;
  bool BlankingPolygonChecked = false;

  // Cell grouping: per layer (x block, y block, group number), and the group of every cell.
  std::vector<apoint3> LayerGrouping;
  arararofintM CellGroups;

  // Stored models and the plane clipboard.
  std::array<StoredModel, kStoredModelSlots> StoredModels;
  PlaneClipboard PlaneBuffer;
};

// Cell counts of the model (0 when not allocated).
int CellCountX(const ModelState& state);
int CellCountY(const ModelState& state);
int CellCountZ(const ModelState& state);

}  // namespace pelvanor::model

#pragma once
// The model buffer's side of the main window without windows: the captions and checks of the
// "Buffer" menu, the node values of a cell plane, and the pictures of "Sections from buffer"
// (one per filled slot, in slot order). Qt-free; GUI thread only (model state).

#include <string>
#include <vector>

#include "model/model_state.h"
#include "numerics/arrays.h"

// Node values (n+1) x (m+1) of a plane of cells n x m: node (i, j) takes the mean of the cells
// (i-1, j-1), (i-1, j), (i, j-1) and (i, j), each index clamped into the cells that exist, so
// edge and corner nodes repeat cells. With log the geometric mean; a node with a cell <= 0 has no
// geometric mean and takes the arithmetic one. An empty plane gives an empty grid.
pelvanor::ararofdoubleM CellsToNodeGrid(const pelvanor::ararofdoubleM& cells, bool log);

// The menu text of buffer slot 0..3: its name, or "Model 1" .. "Model 4" while it has none.
std::string BufferItemCaption(const pelvanor::model::ModelState& state, int slot);
// Whether buffer slot 0..3 holds a model.
bool BufferSlotFilled(const pelvanor::model::ModelState& state, int slot);

// One map of "Sections from buffer": the plane shown in the section, cut out of a stored model.
struct BufferSection {
  int Slot = 0;
  pelvanor::ararofcomplexM Nodes;    // the plane's node coordinates (horizontal, vertical)
  pelvanor::ararofdoubleM Values;    // node values of the active parameter (CellsToNodeGrid)
  std::string Title;                 // parameter name + " contour-section"
};

// The maps of "Sections from buffer" for the plane (SectionPlaneKind, SectionPlaneIndex) and the
// active parameter: one per filled slot, in slot order (map 1 takes the first filled slot). Node
// values are geometric means while ColorScaleLog of the active parameter is set. A filled slot
// that holds no values of the active parameter (stored while that parameter was off) or whose
// model does not have the dimensions of the mesh (stored before the mesh was rebuilt) gives no
// map, so the maps after it move up. Empty when no slot holds a model.
std::vector<BufferSection> BufferSections(const pelvanor::model::ModelState& state);

#pragma once
// Cell groups (the inversion's unknowns as blocks of cells) and the labelling of connected
// bodies of equal value (the "Blocks" method). GUI thread only (model state).

#include "model/model_state.h"
#include "numerics/arrays.h"

namespace pelvanor::model {

// state.CellGroups := nx x ny x nz group numbers from state.LayerGrouping (reset to nz entries
// (1, 1, k) when it does not have nz entries; nz from CellValues of the active parameter, or of
// parameter 0 while none is active). Consecutive layers with the same group number form one
// layer group; with bx, by the block sizes of its first layer and e = ceil(ny / by), column
// (i, j) gets base + e floor(i / bx) + floor(j / by); the next layer group starts after the
// number of the last column. Block sizes below 1 count as 1. With groupBlankCells (the main
// window's "Groups blank cells") GroupBlankedColumns follows. Finally RenumberGroups; returns
// the group count G (0 for an empty model).
int BuildCellGroups(ModelState& state, bool groupBlankCells);

// Gives each 4-connected region of blanked plan nodes of state.BlankMask its own group number
// (above the largest now in state.CellGroups, in order of discovery scanning i, then j); every
// cell column whose corner node (i, j) lies in a region gets that number in all layers. Does
// nothing when BlankMask does not have the (nx+1) x (ny+1) node shape of the groups.
void GroupBlankedColumns(ModelState& state);

// Renumbers groups to 0 .. G-1 in the order in which the numbers first appear scanning the layer
// outermost, then x, then y; -1 entries stay -1. Returns G.
int RenumberGroups(arararofintM& groups);

// groups := nx x ny x nz labels of the connected bodies of exactly equal value in
// state.CellValues[p] (six face neighbours; breadth first with an explicit queue, no recursion),
// numbered in the order of discovery scanning i outermost, then j, then k; then RenumberGroups.
// Returns the body count (0 for an empty model or p outside 0..1).
int LabelBodies(const ModelState& state, int p, arararofintM& groups);

}  // namespace pelvanor::model

#pragma once
// The "Inside" display mode: the model as separate cell boxes, shrunk towards their centres by
// CellSizeFraction (exact boxes above 0.95). Opaque cells (opacity >= 0.95) are drawn first,
// nearest first, with depth writes and front faces culled; translucent cells afterwards, farthest
// first, blended without depth writes. With inside-smooth (fraction > 0.95 and smooth colours)
// every cell is drawn once, far to near, with palette coordinates and opacities per corner.

#include "numerics/arrays.h"
#include "view3d/scene.h"

namespace pelvanor {

// The cells of one "Inside" drawing, by cell number (a ny nz + b nz + c) in drawing order.
struct InsideCells {
  arofintM Opaque;       // pass 1, nearest first
  arofintM Translucent;  // pass 2, farthest first (every drawn cell with inside-smooth)
};

// The half-space value of depth layer c of the active parameter: t + (b - t) c / (nz - 1) from
// HalfspaceValues (t when nz = 1).
double LayerHalfspaceValue(const View3DModel& model, int c, int nz);

// Orders the cells by the window depth of their centres (CellCentres is filled once per model:
// rebuilt when empty or of another size; CellDrawOrder every time) and splits the cells that pass
// the filters ("Cutted by planes" lower bounds, fully blanked plan columns, "Hide half-space"
// within 1e-5) into the two passes.
InsideCells PlanInsideCells(SceneContext& ctx);

// Draws the mode: sets culling, polygon offset and depth writes as above, draws both passes and
// leaves culling on and the polygon offset on (0.5, 1.0).
void DrawInside(SceneContext& ctx);

}  // namespace pelvanor

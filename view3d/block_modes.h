#pragma once
// The two display modes that show the model on planes through the mesh nodes: "Pie-cut" (the
// block from the three cutting planes to the far ends, as six faces) and "Cross-planes" (the
// three cutting planes across the whole model, as twelve quarter panels drawn far to near), and
// the plane quads they share with the slice modes.

#include <array>

#include "view3d/scene.h"

namespace pelvanor {

// Whether the quad (a, b) of a plane of kind 0 XZ (a = x cell, at y node s), 1 YZ (a = y cell, at
// x node s) or 2 XY (plan cell (a, b)) is left out: HideBlankCells set, a mask and all the quad's
// plan node columns blanked.
bool PlaneQuadBlanked(const SceneContext& ctx, int kind, int a, int b, int s);

// The orientation sign of planes of kind 0 XZ, 1 YZ, 2 XY for DrawCellQuad.
double PlaneSign(const SceneFrame& f, int kind);

// The pen of the plane quads: the section's mesh colour while it displays its model mesh, else clear.
void SetMeshPen(SceneContext& ctx);

// Draws the quad of plane kind (0 XZ, 1 YZ, 2 XY) whose first node is (i, j, k). smooth: white
// corners with palette coordinates and opacities of the nodes; otherwise one colour, that of cell
// (ci, cj, ck), and with opacityLayers >= 1 that cell value's opacity as the canvas alpha while it
// draws (none with 0). The opacities are those of one of opacityLayers slices stacked through the
// model (LayerOpacity).
void DrawPlaneQuad(SceneContext& ctx, int kind, int i, int j, int k, int ci, int cj, int ck, int opacityLayers,
                   bool smooth);

// "Pie-cut": XZ faces at y nodes cy and ny, XY faces at z nodes cz and nz, YZ faces at x nodes
// cx and nx, each quad coloured by the cell on the high side of its plane (clamped).
void DrawPieCut(SceneContext& ctx);

// "Cross-planes": the twelve panels sorted by the smallest window depth of their key points and
// drawn from the last of that order to the first, each cell with its opacity.
void DrawCrossPlanes(SceneContext& ctx);

// The panel order of "Cross-planes" (nearest first, equal depths keep panel order).
std::array<int, 12> CrossPlanePanelOrder(const SceneContext& ctx);

}  // namespace pelvanor

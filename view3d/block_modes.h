#pragma once
// The two display modes that show the model on planes through the mesh nodes: "Pie-cut" (the
// block from the three cutting planes to the far ends, as six faces) and "Cross-planes" (the
// three cutting planes across the whole model, as twelve quarter panels drawn far to near).

#include <array>

#include "view3d/scene.h"

namespace pelvanor {

// "Pie-cut": XZ faces at y nodes cy and ny, XY faces at z nodes cz and nz, YZ faces at x nodes
// cx and nx, each quad coloured by the cell on the high side of its plane (clamped).
void DrawPieCut(SceneContext& ctx);

// "Cross-planes": the twelve panels sorted by the smallest window depth of their key points and
// drawn from the last of that order to the first, each cell with its opacity.
void DrawCrossPlanes(SceneContext& ctx);

// The panel order of "Cross-planes" (nearest first, equal depths keep panel order).
std::array<int, 12> CrossPlanePanelOrder(const SceneContext& ctx);

}  // namespace pelvanor

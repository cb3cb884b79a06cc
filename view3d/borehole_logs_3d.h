#pragma once
// Borehole logs in the 3D view: a curve as a line beside its borehole path, offset along x by its
// value; a column as a cylinder of 15 segments around the path, textured with a square picture of
// its layers. The pictures are kept between drawings and rebuilt only when missing or of another
// size than the vertical axis's pixel length. GUI thread only, with the context current.

#include <vector>

#include "data/project_records.h"
#include "view3d/gl_canvas.h"
#include "view3d/section_colours.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// Draws every log of list; pictures holds the column pictures by log index. Nothing for an
// empty list; a log of zero length draws nothing.
void DrawCarotage3D(TGLCanvas& canvas, const SceneProjection& proj, const View3DAxes& axes,
                    const data::arcar& list, const SectionColourScale& colours, int activeParameter,
                    std::vector<CanvasBitmap>& pictures);

}  // namespace pelvanor

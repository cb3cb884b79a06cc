#pragma once
// Borehole logs in the 3D view: a curve as a line beside its borehole path, offset along x by its
// value; a column as a cylinder of 15 segments around the path, textured with a square picture of
// its layers. The pictures belong to the list they were painted from: they are kept between
// drawings while the list and the vertical axis's pixel length stay, and all freed (with the
// canvas's texture cache) and painted anew when the list was replaced or changed or the axis
// length changed. GUI thread only, with the context current.

#include <vector>

#include "data/project_records.h"
#include "view3d/gl_canvas.h"
#include "view3d/section_colours.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// Draws every log of list with the column pictures kept in pictures. Nothing for an empty list;
// a log of zero length draws nothing.
void DrawCarotage3D(TGLCanvas& canvas, const SceneProjection& proj, const View3DAxes& axes,
                    const data::arcar& list, const SectionColourScale& colours, int activeParameter,
                    BoreholePictureSet& pictures);

}  // namespace pelvanor

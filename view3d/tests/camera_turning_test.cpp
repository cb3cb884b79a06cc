/*
 * Checks DragCamera, which turns a camera by a mouse drag at 2 pixels per degree. A rightward drag
 * lowers Rotation, which wraps within 0..360. A downward drag lowers Elevation, which is clamped
 * between 270, the straight-down view, and 360, the level view. Zoom and Perspective pass through
 * unchanged.
 */
#include "view3d/camera_turning.h"

#include <gtest/gtest.h>

namespace pelvanor {
namespace {

TEST(CameraTurning, DragTurnsAndTiltsWithinTheUprightRange) {
  struct Case {
    const char* name;
    double rotation, elevation;  // start
    double dx, dy;
    double wantRotation, wantElevation;
  };
  // An Elevation of 0 is treated as 360, so 10 px down gives 355. An elevation of 10, a view from
  // below, is clamped up to 360.
  const Case cases[] = {
      {"no move", 345, 345, 0, 0, 345, 345},
      {"20 px right turns 10 degrees", 345, 345, 20, 0, 335, 345},
      {"left past 360 wraps", 345, 345, -40, 0, 5, 345},
      {"right past 0 wraps", 4, 345, 10, 0, 359, 345},
      {"20 px down tilts 10 degrees more", 345, 345, 0, 20, 345, 335},
      {"20 px up tilts 10 degrees less", 345, 345, 0, -20, 345, 355},
      {"far down stops at the view straight down", 345, 345, 0, 1000, 345, 270},
      {"far up stops at the level view", 345, 345, 0, -1000, 345, 360},
      {"a level view stored as 0 tilts from level", 0, 0, 0, 10, 0, 355},
      {"a view from below is brought up to level", 0, 10, 0, 4, 0, 360},
      {"both at once", 100, 300, -10, -10, 105, 305},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const View3DCamera start{c.rotation, c.elevation, 120, 15};
    const View3DCamera turned = DragCamera(start, c.dx, c.dy);
    EXPECT_DOUBLE_EQ(turned.Rotation, c.wantRotation);
    EXPECT_DOUBLE_EQ(turned.Elevation, c.wantElevation);
    EXPECT_EQ(turned.Zoom, 120);
    EXPECT_EQ(turned.Perspective, 15);
  }
}

}  // namespace
}  // namespace pelvanor

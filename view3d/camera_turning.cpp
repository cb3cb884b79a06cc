/*
 * Applies a drag to a copy of the start camera. The horizontal move turns it, and the vertical
 * move tilts it within a clamped range.
 */
#include "view3d/camera_turning.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

namespace {

// a brought into [0, 360).
double Turned(double a) {
  const double r = std::fmod(a, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

View3DCamera DragCamera(const View3DCamera& start, double dx, double dy) {
  View3DCamera camera = start;
  camera.Rotation = Turned(start.Rotation - dx * DragDegreesPerPixel);
  double tilt = Turned(LevelViewElevation - start.Elevation);
  // Elevation 10 gives Turned(350) = 350, which folds to -10; the clamp then lifts it to 0, so the
  // camera ends level at elevation 360.
  if (tilt > 180.0) tilt -= 360.0;
  tilt = std::clamp(tilt + dy * DragDegreesPerPixel, 0.0, LevelViewElevation - TopViewElevation);
  camera.Elevation = LevelViewElevation - tilt;
  return camera;
}

}  // namespace pelvanor

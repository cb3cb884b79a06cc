#pragma once
// Turning and tilting the 3D chart's camera by a mouse drag: the model follows the pointer, a
// drag to the right turning its front to the right and a drag downwards tilting its top towards
// the viewer. The tilt stays between a level view and a view straight down, so the model keeps
// its top up. Pure functions.

#include "view3d/view3d_state.h"

namespace pelvanor {

// Degrees of turn per pixel across and of tilt per pixel down.
inline constexpr double DragDegreesPerPixel = 0.5;
// The elevations of a view straight down and of a level view (Elevation = 360 - tilt).
inline constexpr double TopViewElevation = 270.0;
inline constexpr double LevelViewElevation = 360.0;

// The camera after a drag of (dx, dy) pixels (y down) from start: the rotation becomes
// Rotation - dx x DragDegreesPerPixel, brought into [0, 360); the tilt 360 - Elevation (taken in
// (-180, 180]) grows by dy x DragDegreesPerPixel and is limited to 0..90, and the elevation
// becomes 360 - tilt. Zoom and perspective stay.
View3DCamera DragCamera(const View3DCamera& start, double dx, double dy);

}  // namespace pelvanor

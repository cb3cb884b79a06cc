#pragma once
// The station record of the mesh constructor and its list.

#include <array>
#include <cstdint>
#include <vector>

namespace pelvanor::mesh {

// One planar station. Coordinates in metres (x east, y north); z is the station height stored
// as a depth (minus the elevation, positive downwards), MissingValue when unknown.
struct MeshStation {
  // Survey coordinates as collected; during the survey analysis and the XY mesh build they hold
  // the station's mesh-frame coordinates (u, v).
  double x = 0;
  double y = 0;
  double z = 0;
  // Survey coordinates turned by the survey rotation; equal to x, y when collected.
  double wx = 0;
  double wy = 0;
  // Carried for the other users of the record (3D view, blanking dialog); unused by the mesh.
  std::array<double, 6> extra{};
  // Cell indices and fractional cell positions written by the line-following mesh.
  std::int32_t ix = 0;
  std::int32_t iy = 0;
  // Scratch mark of the axis node placement.
  std::int32_t mark = 0;
  double fx = 0;
  double fy = 0;
};

using adatump = std::vector<MeshStation>;

}  // namespace pelvanor::mesh

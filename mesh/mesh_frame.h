#pragma once
// The mesh frame: the oblique coordinates (u, v) built on the two basic directions of the mesh,
// and the pseudo-inverse that maps them back to working survey coordinates.
//
// With a1 = first basic direction + 90 degrees and a2 = the second (tenths of a degree, each
// wrapped once into 0 .. 180 degrees), u = x cos a1 + y sin a1 and v = -x sin a2 + y cos a2:
// u is constant along lines of the first basic direction, v along lines of the second.
// Pure functions on their arguments; thread-safe.

#include <string>

#include "mesh/mesh_state.h"
#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Sine (re) and cosine (im) of a whole number of tenths of a degree, exact at multiples of 90
// degrees; any integer is accepted (reduced modulo 360 degrees).
complexM SinCosTenths(int tenths);

// Moore-Penrose pseudo-inverse of an n x n matrix by singular value decomposition: singular
// values below 1e-12 times the largest count as 0. Empty when a is empty, not square or the
// decomposition fails.
ararofdoubleM PseudoInverse(const ararofdoubleM& a);

// Sorts ascending in place.
void SortDoubles(arofdoubleM& values);

// The frame of two angles (tenths of a degree, used as given: the caller wraps them).
struct MeshFrame {
  double cos1 = 1, sin1 = 0, cos2 = 1, sin2 = 0;
  ararofdoubleM inverse;  // PseudoInverse of [[cos a1, sin a1], [-sin a2, cos a2]]

  complexM ToFrame(complexM p) const { return {p.re * cos1 + p.im * sin1, -p.re * sin2 + p.im * cos2}; }
  complexM FromFrame(complexM uv) const {
    return {inverse[0][0] * uv.re + inverse[0][1] * uv.im, inverse[1][0] * uv.re + inverse[1][1] * uv.im};
  }
  // The two angles give parallel grid lines (the frame maps the plane onto a line), or there is
  // no inverse. FromFrame may be used only when this is false.
  bool Collapsed() const;
};

MeshFrame MakeMeshFrame(int a1, int a2);

// The frame of the basic directions: a1 = WrapDirection(direction1 + 900), a2 =
// WrapDirection(direction2).
MeshFrame BasicMeshFrame(int direction1, int direction2);

// The error text for a frame whose basic directions are parallel.
inline const char* const kParallelDirectionsError =
    "The two basic directions of the mesh are parallel; choose directions that differ.";

}  // namespace pelvanor::mesh

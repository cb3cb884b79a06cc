#pragma once
// The plane family: cutting one plane out of any 3D model array and writing it back.
// A plane is (kind, index): kind 0 XZ (out[a][b] = src[a][index][b]), kind 1 YZ
// (out[a][b] = src[index][a][b]), kind 2 XY (out[a][b] = src[a][b][index]).
// Extractors clamp the index to the last index of the cut axis (and to 0 from below), so a
// plane request stays valid after the mesh shrank; any other kind leaves out unchanged; an
// empty source gives an empty plane. Writers write only when the index lies on the cut axis and
// both plane dimensions equal the target's; otherwise they change nothing (no partial write).
// Arrays are rectangular (every model array is). Pure functions on their arguments; thread-safe
// on distinct arrays.

#include <algorithm>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::model {

template <class T>
using Array3 = std::vector<std::vector<std::vector<T>>>;
template <class T>
using Array2 = std::vector<std::vector<T>>;

// Sizes of the plane (kind, *) of a rectangular 3D array; false for an unknown kind.
template <class T>
bool PlaneShape(int kind, const Array3<T>& a, std::size_t& n1, std::size_t& n2) {
  const std::size_t ni = a.size(), nj = ni ? a[0].size() : 0, nk = nj ? a[0][0].size() : 0;
  switch (kind) {
    case 0: n1 = ni, n2 = nk; return true;
    case 1: n1 = nj, n2 = nk; return true;
    case 2: n1 = ni, n2 = nj; return true;
    default: return false;
  }
}

// Number of planes of the kind (the length of the cut axis); 0 for an unknown kind.
template <class T>
std::size_t PlaneCount(int kind, const Array3<T>& a) {
  const std::size_t ni = a.size(), nj = ni ? a[0].size() : 0, nk = nj ? a[0][0].size() : 0;
  return kind == 0 ? nj : kind == 1 ? ni : kind == 2 ? nk : 0;
}

// The plane (kind, index) of src converted element by element with convert.
template <class T, class U, class Convert>
void ExtractPlaneWith(int kind, int index, const Array3<T>& src, Array2<U>& out, Convert convert) {
  std::size_t n1 = 0, n2 = 0;
  if (!PlaneShape(kind, src, n1, n2)) return;
  const std::size_t count = PlaneCount(kind, src);
  Array2<U> plane(n1, std::vector<U>(n2));
  if (count > 0) {
    const std::size_t c = std::clamp<std::size_t>(index < 0 ? 0 : index, 0, count - 1);
    for (std::size_t a = 0; a < n1; ++a)
      for (std::size_t b = 0; b < n2; ++b)
        plane[a][b] = convert(kind == 0 ? src[a][c][b] : kind == 1 ? src[c][a][b] : src[a][b][c]);
  }
  out = std::move(plane);
}

template <class T>
void ExtractPlane(int kind, int index, const Array3<T>& src, Array2<T>& out) {
  ExtractPlaneWith(kind, index, src, out, [](const T& v) { return v; });
}

// Writes plane into target at (kind, index) when the shapes agree exactly; true when written.
template <class T>
bool InsertPlane(int kind, int index, Array3<T>& target, const Array2<T>& plane) {
  std::size_t n1 = 0, n2 = 0;
  if (!PlaneShape(kind, target, n1, n2)) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= PlaneCount(kind, target)) return false;
  if (plane.size() != n1 || std::any_of(plane.begin(), plane.end(), [&](const auto& r) { return r.size() != n2; }))
    return false;
  for (std::size_t a = 0; a < n1; ++a)
    for (std::size_t b = 0; b < n2; ++b) {
      auto& cell = kind == 0 ? target[a][index][b] : kind == 1 ? target[index][a][b] : target[a][b][index];
      cell = plane[a][b];
    }
  return true;
}

// Plan coordinates of the nodes of a plane: (x, z) for kind 0, (y, z) for kind 1, (x, y) for 2.
void ExtractPlaneCoords(int kind, int index, const arararoffloat3dM& nodes, ararofcomplexM& out);
void ExtractPlaneNodes(int kind, int index, const arararoffloat3dM& nodes, araroffloat3dM& out);
void ExtractPlaneValues(int kind, int index, const arararofdoubleM& values, ararofdoubleM& out);
void ExtractPlaneFlags(int kind, int index, const arararofboolM& flags, ararofboolM& out);
void ExtractPlaneInts(int kind, int index, const arararofintM& ints, ararofintM& out);
void ExtractPlaneLimits(int kind, int index, const arararofcomplexM& limits, ararofcomplexM& out);
bool InsertPlaneValues(int kind, int index, arararofdoubleM& target, const ararofdoubleM& plane);
bool InsertPlaneLimits(int kind, int index, arararofcomplexM& target, const ararofcomplexM& plane);

// The cell mask of a plane from the plan node mask (nx+1) x (ny+1), sized like a cell plane of
// an nx x ny x nz model: a cell is masked when all plan nodes bounding it are blanked. Kind 0
// (index clamped to ny-1): out[i][k] = mask[i][index] and mask[i+1][index]; kind 1 (index
// clamped to nx-1): out[j][k] = mask[index][j] and mask[index][j+1]; kind 2: the four corners,
// the same for every layer. Any other kind, or a mask that does not have the node shape, leaves
// out unchanged.
void ExtractPlaneBlankMask(int kind, int index, const ararofboolM& mask, int nz, ararofboolM& out);

// dst[i][j][k] = src[j][i][k] (the first two axes swapped); src must be rectangular.
void TransposeNodeGrid(const arararoffloat3dM& src, arararoffloat3dM& dst);

}  // namespace pelvanor::model

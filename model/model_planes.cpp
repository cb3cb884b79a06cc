/*
 * Type-specific wrappers over the plane templates, plus two node-grid helpers. Each extractor
 * fixes the element type and forwards to ExtractPlane or ExtractPlaneWith, which clamp the index.
 * The two inserters forward to InsertPlane, which writes only on an exact shape match.
 * ExtractPlaneBlankMask turns the plan node mask into a cell mask for one plane, and
 * TransposeNodeGrid swaps the first two node axes.
 */
#include "model/model_planes.h"

namespace pelvanor::model {

void ExtractPlaneCoords(int kind, int index, const arararoffloat3dM& nodes, ararofcomplexM& out) {
  // Kind 0 keeps (x, z), kind 1 keeps (y, z) and kind 2 keeps (x, y), matching the axes that stay
  // in the plane.
  ExtractPlaneWith(kind, index, nodes, out, [kind](const float3d& n) {
    return kind == 0 ? complexM{n.x, n.z} : kind == 1 ? complexM{n.y, n.z} : complexM{n.x, n.y};
  });
}

void ExtractPlaneNodes(int kind, int index, const arararoffloat3dM& nodes, araroffloat3dM& out) {
  ExtractPlane(kind, index, nodes, out);
}

void ExtractPlaneValues(int kind, int index, const arararofdoubleM& values, ararofdoubleM& out) {
  ExtractPlane(kind, index, values, out);
}

void ExtractPlaneFlags(int kind, int index, const arararofboolM& flags, ararofboolM& out) {
  ExtractPlaneWith(kind, index, flags, out, [](bool v) { return v; });
}

void ExtractPlaneInts(int kind, int index, const arararofintM& ints, ararofintM& out) {
  ExtractPlane(kind, index, ints, out);
}

void ExtractPlaneLimits(int kind, int index, const arararofcomplexM& limits, ararofcomplexM& out) {
  ExtractPlane(kind, index, limits, out);
}

bool InsertPlaneValues(int kind, int index, arararofdoubleM& target, const ararofdoubleM& plane) {
  return InsertPlane(kind, index, target, plane);
}

bool InsertPlaneLimits(int kind, int index, arararofcomplexM& target, const ararofcomplexM& plane) {
  return InsertPlane(kind, index, target, plane);
}

void ExtractPlaneBlankMask(int kind, int index, const ararofboolM& mask, int nz, ararofboolM& out) {
  const int nx = static_cast<int>(mask.size()) - 1;
  const int ny = nx >= 0 ? static_cast<int>(mask[0].size()) - 1 : -1;
  // Returns with out untouched on a mask smaller than 2 x 2 nodes, a negative layer count, an
  // unknown kind or a ragged row.
  if (nx < 1 || ny < 1 || nz < 0 || kind < 0 || kind > 2) return;
  for (const auto& row : mask)
    if (static_cast<int>(row.size()) != ny + 1) return;
  if (kind == 0) {
    // The index is clamped to a cell row, so with ny = 2 an index of 5 gives j = 1; only nodes of
    // row j are combined, with the same value for every layer k.
    const int j = std::clamp(index, 0, ny - 1);
    out.assign(nx, arofboolM(nz));
    for (int i = 0; i < nx; ++i)
      for (int k = 0; k < nz; ++k) out[i][k] = mask[i][j] && mask[i + 1][j];
  } else if (kind == 1) {
    const int i = std::clamp(index, 0, nx - 1);
    out.assign(ny, arofboolM(nz));
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) out[j][k] = mask[i][j] && mask[i][j + 1];
  } else {
    out.assign(nx, arofboolM(ny));
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        out[i][j] = mask[i][j] && mask[i + 1][j] && mask[i][j + 1] && mask[i + 1][j + 1];
  }
}

void TransposeNodeGrid(const arararoffloat3dM& src, arararoffloat3dM& dst) {
  const std::size_t ni = src.size(), nj = ni ? src[0].size() : 0, nk = nj ? src[0][0].size() : 0;
  arararoffloat3dM out(nj, araroffloat3dM(ni, aroffloat3dM(nk)));
  // The result is built in a separate array and moved in at the end, so src and dst may be the
  // same object; a 3 x 2 x nk grid becomes 2 x 3 x nk.
  for (std::size_t i = 0; i < nj; ++i)
    for (std::size_t j = 0; j < ni; ++j) out[i][j] = src[j][i];
  dst = std::move(out);
}

}  // namespace pelvanor::model

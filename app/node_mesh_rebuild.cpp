/*
 * Rebuilds the padded node mesh on a copy of the mesh state. It applies the stored constructor
 * settings, builds the node mesh and checks that the result still fits the model's cells. The copy
 * replaces the state only when every step succeeds, so a refusal leaves the caller's mesh and
 * caches as they were.
 */
#include "app/node_mesh_rebuild.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh_options.h"
#include "mesh/node_mesh_3d.h"

namespace mesh = pelvanor::mesh;

namespace {

bool SameNode(const pelvanor::float3d& a, const pelvanor::float3d& b) {
  // The tolerance is relative to |u| above 1 and absolute (1e-6) below it. For example, at u =
  // 5000 it is 0.005.
  const auto close = [](double u, double v) { return std::fabs(u - v) <= 1e-6 * std::max(1.0, std::fabs(u)); };
  return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z);
}

// True when rebuilt has the shape of old and the same nodes inside the padding ring and above
// the far-bottom rows (everything the model's cells are made of). An empty old mesh fits all.
bool FitsTheModel(const pelvanor::arararoffloat3dM& old, const pelvanor::arararoffloat3dM& rebuilt) {
  if (old.empty()) return true;
  if (rebuilt.size() != old.size()) return false;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (rebuilt[i].size() != old[i].size()) return false;
    for (std::size_t j = 0; j < old[i].size(); ++j) {
      if (rebuilt[i][j].size() != old[i][j].size()) return false;
      // The ring is the first and last kPaddingRows rows in both i and j. Its nodes may move
      // freely with the infinity settings.
      const bool ring = i < mesh::kPaddingRows || j < mesh::kPaddingRows || i + mesh::kPaddingRows >= old.size() ||
                        j + mesh::kPaddingRows >= old[i].size();
      if (ring) continue;
      // This is the column's depth without the far-bottom rows, clamped at 0 for a column shorter
      // than kExtraDepthRows.
      const std::size_t inner = old[i][j].size() - std::min<std::size_t>(old[i][j].size(), mesh::kExtraDepthRows);
      for (std::size_t k = 0; k < inner; ++k)
        if (!SameNode(old[i][j][k], rebuilt[i][j][k])) return false;
    }
  }
  return true;
}

}  // namespace

bool RebuildNodeMesh3D(mesh::MeshState& state, const pelvanor::arofdoubleM& obsSettings, pelvanor::LDLState& solver,
                       std::string& error) {
  // The build works on a copy, so that no failing step can leave the caller's state half changed.
  mesh::MeshState work = state;
  mesh::MeshOptions options;
  if (!mesh::ApplyMeshSettings(work.MeshSettings, options, work, error)) return false;
  if (!mesh::BuildNodeMesh3D(work, options, obsSettings, solver, error)) return false;
  if (!FitsTheModel(state.NodeMesh3D, work.NodeMesh3D)) {
    error = "The node mesh rebuilt from the mesh settings does not fit the model; rebuild the mesh.";
    return false;
  }
  // The rebuilt state replaces the old one only after every check passed.
  state = std::move(work);
  return true;
}

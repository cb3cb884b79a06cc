#pragma once
// Model-wide commands that replace the model or reset what the views show of it: a new model
// from the mesh constructor, and the reset when new data replace the project. The windows they
// touch are reached through the hooks. GUI thread only.

#include <functional>

#include "mesh/mesh_state.h"
#include "model/model_state.h"
#include "model/model_views.h"

namespace pelvanor::model {

// Sets state.ModelExtent from the nodes, then lets the 3D view and the data map fit their axes.
void FitAxesToMesh(ModelState& state, ModelViews& views);

// "Mesh constructor": showMeshConstructor() shows the constructor modally and returns true for
// OK. Unless it was OK (or force), or when the XY mesh is empty, returns false and changes
// nothing. Otherwise the model arrays are rebuilt from mesh.MeshNodesXY and mesh.NodeDepths,
// BlankMask becomes (nx+1) x (ny+1) unblanked nodes, both parameters are filled with their
// half-space, the extent is fitted, the stored models cleared, cut indices and the plane index
// reset to 0, section pictures cleared (hook ClearBackgrounds), boreholes removed or re-placed
// (hooks ClearCarotage or SelectCarotageOnSection) and the parameter re-selected without write-back. Returns
// false, nothing changed, also when the mesh's node depths do not match its XY mesh.
bool NewModelFromMesh(ModelState& state, const mesh::MeshState& mesh, ModelViews& views,
                      const std::function<bool()>& showMeshConstructor, bool force, bool clearBoreholes);

// New data replace the project: the blanking polygon and mask are emptied, the stored models
// cleared, cut indices and the plane index reset to 0; then the hooks ClearBackgrounds,
// ClearCarotage and ResetViews (data map, isosurfaces, imported-model windows, the 3D canvas,
// the RMS window) run.
void ResetModelViews(ModelState& state, ModelViews& views);

}  // namespace pelvanor::model

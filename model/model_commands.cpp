/*
 * Replaces or resets the whole model, changing the state first and then running the view hooks so
 * windows redraw from it. NewModelFromMesh chains array building, the blank mask, the half-space
 * fill, extent fitting and parameter reselection. ResetModelViews clears the same stored and cut
 * state without rebuilding arrays.
 */
#include "model/model_commands.h"

#include "model/model_arrays.h"
#include "model/model_fills.h"
#include "model/section_handoff.h"

namespace pelvanor::model {

void FitAxesToMesh(ModelState& state, ModelViews& views) {
  // The extent is recomputed before the hook runs, so the axes fit the new nodes.
  state.ModelExtent = ComputeModelExtent(state.ModelNodes);
  CallHook(views.hooks.FitAxesToMesh);
}

bool NewModelFromMesh(ModelState& state, const mesh::MeshState& mesh, ModelViews& views,
                      const std::function<bool()>& showMeshConstructor, bool force, bool clearBoreholes) {
  const bool ok = showMeshConstructor && showMeshConstructor();
  if ((!ok && !force) || mesh.MeshNodesXY.empty()) return false;
  if (!BuildModelArrays(state, mesh.MeshNodesXY, mesh.NodeDepths)) return false;
  state.BlankMask.assign(state.ModelNodes.size(), arofboolM(state.ModelNodes[0].size(), false));
  for (int p = 0; p < kParameterCount; ++p) FillHalfspace(state, p);
  FitAxesToMesh(state, views);
  ClearStoredModels(state);
  state.CutPlaneIndex = {0, 0, 0};
  state.SectionPlaneIndex = 0;
  CallHook(views.hooks.ClearBackgrounds);
  CallHook(clearBoreholes ? views.hooks.ClearCarotage : views.hooks.SelectCarotageOnSection);
  // Parameter 1 stays selected and anything else falls back to 0; ActiveParameter is set to -1
  // first so no parameter counts as previously active.
  const int a = state.ActiveParameter == 1 ? 1 : 0;
  state.ActiveParameter = -1;
  SelectModelParameter(state, views, a);
  return true;
}

void ResetModelViews(ModelState& state, ModelViews& views) {
  state.BlankingPolygon.clear();
  state.BlankMask.clear();
  ClearStoredModels(state);
  state.CutPlaneIndex = {0, 0, 0};
  state.SectionPlaneIndex = 0;
  CallHook(views.hooks.ClearBackgrounds);
  CallHook(views.hooks.ClearCarotage);
  CallHook(views.hooks.ResetViews);
}

}  // namespace pelvanor::model

#include "engine/derived_outputs.h"

#include "engine/field_direction.h"
#include "engine/point_kernel.h"
#include "engine/sensitivity_matrix.h"

namespace engine {
namespace {

// The field direction settings (degrees): declination, y-axis azimuth and inclination.
constexpr std::size_t kSettingDeclination = 1, kSettingAzimuth = 3, kSettingInclination = 5;
constexpr double kVerticalInclination = 90.0;

bool IsFieldOrComponentTag(int tag) {
  return tag == kTagField || tag == kTagComponentX || tag == kTagComponentY || tag == kTagComponentZ;
}

// Drops the derivative rows at the end of the points: keeps up to the last point whose tag is 0,
// 5, 6 or 7, and at least the first point.
void CutDerivativeRows(tdata& points) {
  std::size_t keep = points.empty() ? 0 : 1;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (IsFieldOrComponentTag(points[i].tag)) keep = i + 1;
  points.resize(keep);
}

void SetTags(tdata& points, int tag) {
  for (datapoint& p : points) p.tag = tag;
}

// Rebuilds the active field's matrix for every point tagged `tag` and computes the responses.
bool ResponseWithTag(EngineContext& context, int tag) {
  EngineState& state = context.state;
  const int f = state.ActiveField;
  state.MatrixState[f] = -1;
  SetTags(state.FieldPoints[f], tag);
  return ComputeResponse(context, state.InfiniteBorders);
}

}  // namespace

void PublishDerivedOutputs(EngineContext& context, const std::function<void()>& publish) {
  EngineState& state = context.state;
  const int f = state.ActiveField;
  const tdata finalPoints = state.FieldPoints[f];
  const std::vector<double> finalSettings = state.TaskSettings;
  CutDerivativeRows(state.FieldPoints[f]);

  if (ResponseWithTag(context, kTagDx)) publish();
  if (ResponseWithTag(context, kTagDz)) publish();
  if (f == kFieldMagnetic) {
    if (state.TaskSettings.size() <= kSettingInclination) state.TaskSettings.resize(kSettingInclination + 1, 0.0);
    state.TaskSettings[kSettingInclination] = kVerticalInclination;
    state.TaskSettings[kSettingDeclination] = 0.0;
    state.TaskSettings[kSettingAzimuth] = 0.0;
    if (ResponseWithTag(context, kTagField)) {
      SetTags(state.FieldPoints[f], kTagReducedToPole);
      publish();
    }
  }

  // The held matrix now belongs to other tags (and, magnetic, another inducing field): release it
  // so that no later task reuses it; the mesh stays, so the next task rebuilds it.
  state.FieldPoints[f] = finalPoints;
  state.TaskSettings = finalSettings;
  kernel().swap(state.SensitivityMatrix[f]);
}

}  // namespace engine

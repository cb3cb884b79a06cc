/*
 * Turns the program's observations, model arrays and inversion settings into an
 * exchange::TaskFileData and hands it to exchange::WriteTaskFile. BuildTask picks the active field
 * f and the other field o, counts the derivative passes, and copies the model values of both
 * fields. It adds one block of observation rows per field it sends, through FieldRows. When the
 * task carries the mesh, it adds the node mesh and resets the sensitivity caches; in inversion
 * mode it also fills the inversion block through InversionItems. Along the way it changes the
 * caller's InversionSettings and TaskExchangeState. WriteTask checks the model pointers that
 * BuildTask dereferences.
 */
#include "app/task_builder.h"

#include <cmath>

#include "data/obs_settings.h"

using pelvanor::IsMissing;
using pelvanor::MissingValue;
namespace data = pelvanor::data;

namespace {

// How many derivative passes an inversion task carries: 0, 1 (slot 11, tag 3) or 2 (slots 9 and
// 10, tags 1 and 2).
int DerivativePasses(int mode, const data::DataState& d, const InversionSettings& s, const TaskBuildHooks& hooks) {
  // Forward tasks, and inversions without withderivatives1, get no derivative rows at all.
  if (mode != exchange::kTaskModeInversion || !s.withderivatives1) return 0;
  bool horizontal = false, vertical = false;
  // Every field's points are scanned: one present X derivative counts as horizontal, one present Z
  // derivative as vertical.
  for (const data::tdata& points : d.ObsPoints)
    for (const data::obspoint& p : points) {
      horizontal |= !IsMissing(p[data::kSlotDerivativeX]);
      vertical |= !IsMissing(p[data::kSlotDerivativeZ]);
    }
  // The question is asked only when no horizontal derivative exists and both hooks are set. After
  // the computation, horizontal is taken as true without scanning the points again.
  if (!horizontal && hooks.Confirm && hooks.ComputeXYDerivatives && hooks.Confirm(kDerivativesQuestion)) {
    hooks.ComputeXYDerivatives();
    horizontal = true;
  }
  if (!horizontal) return 0;
  // A present vertical derivative wins: it gives one pass (Z slot, tag 3); otherwise two passes (X
  // and Y slots, tags 1 and 2).
  return vertical ? 1 : 2;
}

std::vector<exchange::TaskRow> FieldRows(int field, const data::tdata& points, const pelvanor::arofdoubleM& obs,
                                         int passes) {
  std::vector<exchange::TaskRow> rows;
  const double magType = obs[data::kObsMagDataType];
  // Only magnetic rows with a data type above 1 get a nonzero tag, the rounded type plus 3 (type 2
  // gives tag 5). The derivative tags 1 to 3 stay distinct from it.
  const int mainTag =
      field == data::kMagneticField && !IsMissing(magType) && magType > 1 ? static_cast<int>(std::nearbyint(magType)) + 3 : 0;
  for (const data::obspoint& p : points)
    rows.push_back({p[data::kSlotX], p[data::kSlotY], data::SensorDepth(p, field, obs), p[data::kSlotObserved], mainTag,
                    p[data::kSlotWeight]});
  struct Pass {
    int slot, tag;
  };
  const std::vector<Pass> derivativePasses =
      passes == 1 ? std::vector<Pass>{{data::kSlotDerivativeZ, 3}}
      : passes == 2 ? std::vector<Pass>{{data::kSlotDerivativeX, 1}, {data::kSlotDerivativeY, 2}}
                    : std::vector<Pass>{};
  // Derivative rows come after all main rows, pass by pass, and skip points whose value is
  // missing. Each carries 0.3 of the point's weight, so weight 2 becomes 0.6.
  for (const Pass& pass : derivativePasses)
    for (const data::obspoint& p : points)
      if (!IsMissing(p[pass.slot]))
        rows.push_back({p[data::kSlotX], p[data::kSlotY], data::SensorDepth(p, field, obs), p[pass.slot], pass.tag,
                        0.3 * p[data::kSlotWeight]});
  return rows;
}

// The node mesh as the engine wants it: first level 3 longer than the model's, else transposed.
exchange::Array3<exchange::float3d> MeshNodes(const pelvanor::arararoffloat3dM& mesh, std::size_t modelNx) {
  const auto node = [](const pelvanor::float3d& n) { return exchange::float3d{n.x, n.y, n.z, n.value, n.tag}; };
  // With a model of 10 cells along its first index, a mesh whose outer size is 13 is taken as
  // [i][j]; any other size is read with its first two indices swapped. An empty mesh gives an
  // empty result.
  const bool asIs = mesh.size() == modelNx + 3;
  const std::size_t n1 = asIs ? mesh.size() : (mesh.empty() ? 0 : mesh[0].size());
  const std::size_t n2 = asIs ? (mesh.empty() ? 0 : mesh[0].size()) : mesh.size();
  exchange::Array3<exchange::float3d> out(n1, std::vector<std::vector<exchange::float3d>>(n2));
  for (std::size_t i = 0; i < n1; ++i)
    for (std::size_t j = 0; j < n2; ++j) {
      // The transposed read assumes every outer row of mesh is as long as mesh[0].
      const pelvanor::aroffloat3dM& column = asIs ? mesh[i][j] : mesh[j][i];
      out[i][j].reserve(column.size());
      for (const pelvanor::float3d& n : column) out[i][j].push_back(node(n));
    }
  return out;
}

// Cell limits shaped like the model; cells without a limit (or a limit array of another shape)
// get (0, 0).
exchange::Array3<exchange::CellLimit> ModelShapedLimits(const pelvanor::arararofdoubleM& model,
                                                        const pelvanor::arararofcomplexM* limits) {
  exchange::Array3<exchange::CellLimit> out(model.size());
  for (std::size_t i = 0; i < model.size(); ++i) {
    out[i].resize(model[i].size());
    for (std::size_t j = 0; j < model[i].size(); ++j) {
      out[i][j].resize(model[i][j].size());
      // Each index is bounds-checked separately, so cells beyond a smaller limit array keep the
      // default (0, 0), and extra limit entries are ignored.
      for (std::size_t k = 0; k < model[i][j].size(); ++k)
        if (limits && i < limits->size() && j < (*limits)[i].size() && k < (*limits)[i][j].size())
          out[i][j][k] = {(*limits)[i][j][k].re, (*limits)[i][j][k].im};
    }
  }
  return out;
}

// The layer-first order of the masks is kept; a null pointer gives an empty array.
exchange::Array3<std::uint8_t> MaskBytes(const pelvanor::arararofboolM* masks) {
  exchange::Array3<std::uint8_t> out;
  if (!masks) return out;
  for (const auto& level : *masks) {
    auto& o = out.emplace_back();
    for (const auto& row : level) o.emplace_back(row.begin(), row.end());
  }
  return out;
}

exchange::Array3<std::int32_t> GroupIds(const pelvanor::arararofintM* groups) {
  return groups ? exchange::Array3<std::int32_t>(groups->begin(), groups->end()) : exchange::Array3<std::int32_t>{};
}

exchange::TaskInversionItems InversionItems(const InversionSettings& s, const TaskModelInputs& m, int f, int o,
                                            bool joint) {
  exchange::TaskInversionItems v;
  v.LayeredTermOn = s.LayeredTermEnabled;
  v.RobustOn = s.RobustNorm;
  v.LayeredTermWeight = s.LayeredTermPushing;
  v.LayeredTermSkipLayers = s.LayeredTermOffLayers;
  v.LayeredTermWindowSize = s.LayeredTermWindow;
  v.LimitBased = s.Limbasedinv1;
  v.Method = s.InversionMethod;
  v.ReferenceKind = s.SmoothnessReference;
  v.ResolutionMode = s.ResolutionLevel;
  v.NormType = s.NormKind;
  v.NormedWeights = s.normed1;
  v.LogNormOn = s.LogNorm;
  v.DiagonalOn = s.DiagonalFilter;
  v.ReservedDouble = s.ReservedDouble;
  v.ReservedFlagA = s.ReservedFlagA;
  v.IterationLimit = s.MaxIterations;
  v.StartFromOther = s.StartModelFrom;
  v.StopAtLimit = s.StopByIterations;
  v.ReservedFlagB = s.ReservedFlagB;
  // Index 0 is the magnetic (susceptibility) bound and index 1 the gravity (density) bound,
  // matching the field numbering.
  v.ParamLower = {s.SusceptibilityMin, s.DensityMin};
  v.ParamUpper = {s.SusceptibilityMax, s.DensityMax};
  v.SmoothingStart = s.SmoothingFactor;
  v.Sharpness = s.FocusingSharpness;
  v.SmoothRatio = s.SmoothnessRatio;
  v.FocusThreshold = s.FocusingThreshold;
  v.AprioriMask = MaskBytes(m.AprioriBoundaryMasks);
  // A null CellLimits gives every cell of the field (0, 0). The other field gets limits only in a
  // joint task.
  v.ModelLimits[f] = ModelShapedLimits((*m.CellValues)[f], m.CellLimits ? &(*m.CellLimits)[f] : nullptr);
  if (joint) v.ModelLimits[o] = ModelShapedLimits((*m.CellValues)[o], m.CellLimits ? &(*m.CellLimits)[o] : nullptr);
  v.UseLineSearch = s.LineSearch;
  v.LinLogFactor = s.LinLogFactor;
  v.CellGroupIds = GroupIds(m.CellGroups);
  return v;
}

}  // namespace

exchange::TaskFileData BuildTask(int mode, const data::DataState& d, const TaskModelInputs& m, InversionSettings& s,
                                 TaskExchangeState& run, const TaskBuildHooks& hooks) {
  // Only ActiveParameter 1 selects gravity; any other value selects field 0.
  const int f = m.ActiveParameter == 1 ? 1 : 0, o = 1 - f;
  const int passes = DerivativePasses(mode, d, s, hooks);
  exchange::TaskFileData t;
  t.TaskMode = mode;
  t.ActiveField = f;
  // Each cache's highest index is sent: -1 when it is empty, 0 after a mesh was sent. This is
  // computed before the cache reset further down, so the task reports the state from before it.
  for (int field : {f, o}) t.MatrixState[field] = static_cast<int>(run.SensitivityCache[field].size()) - 1;
  t.ModelValues[f] = (*m.CellValues)[f];
  // Only the task's copy is made uniform; the model arrays behind m stay unchanged.
  if (run.BackgroundResponseMode)
    for (auto& plane : t.ModelValues[f])
      for (auto& column : plane)
        for (double& v : column) v = run.BackgroundResponse;
  t.ModelValues[o] = (*m.CellValues)[o];
  t.InfiniteBorders = s.Infiniteborders1;
  // Joint inversion needs points in both fields, otherwise it is off whatever the setting says.
  run.JointInEffect = s.JointInversion && !d.ObsPoints[0].empty() && !d.ObsPoints[1].empty();
  t.JointActive = run.JointInEffect;
  // The setting is sent divided by 10.
  t.CrossGradientWeight = s.CrossGradientPushing / 10;
  t.CrossGradientSkipLayers = s.CrossGradientOffLayers;
  t.CCCriterion = s.CCcriteria1;

  t.TaskSettings = d.ObsSettings;
  // Only the task's copy is completed, from the magnetic points; d itself is unchanged.
  if (t.TaskSettings.size() < static_cast<std::size_t>(data::kObsSettingsCount))
    data::LoadObsSettings(t.TaskSettings, d.ObsPoints[data::kMagneticField]);
  // The other field is sent only when the task carries both fields; the derivative passes apply to
  // each field that is sent.
  for (int field : {0, 1})
    if (field == f || t.CarriesBothFields())
      t.FieldPoints[field] = FieldRows(field, d.ObsPoints[field], t.TaskSettings, passes);

  // Each cache whose field is sent is reset to one empty row, so the next task writes 0 for it.
  if (t.CarriesMesh()) {
    t.MeshNodes = MeshNodes(*m.NodeMesh3D, t.ModelValues[f].size());
    const bool both = t.CarriesBothFields();
    for (int field : {f, o})
      if (field == f || both) run.SensitivityCache[field].assign(1, {});
  }
  if (mode == exchange::kTaskModeInversion) {
    // This runs before the rebuild because the rebuild reads StartModelFrom: the value 1 groups
    // cells by the other field's model.
    if (!(m.ParameterEnabled[0] && m.ParameterEnabled[1])) s.StartModelFrom = 0;
    if (hooks.RebuildCellGroups) hooks.RebuildCellGroups(s.InversionMethod, s.StartModelFrom == 1 ? o : f);
    // Built after the rebuild hook, so GroupIds copies the groups as rebuilt.
    t.Inversion = InversionItems(s, m, f, o, t.JointActive);
  }
  return t;
}

bool WriteTask(const std::filesystem::path& file, int mode, const data::DataState& d, const TaskModelInputs& m,
               InversionSettings& s, TaskExchangeState& run, const TaskBuildHooks& hooks, std::string& error) {
  // This check runs before BuildTask, whose code dereferences CellValues always and NodeMesh3D
  // when the mesh is carried.
  if (!m.CellValues || !m.NodeMesh3D) {
    error = "task: no model";
    return false;
  }
  return exchange::WriteTaskFile(file, BuildTask(mode, d, m, s, run, hooks), error);
}

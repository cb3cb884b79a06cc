/*
 * Sets many cells at once and keeps the section display consistent afterwards. Half-space fills
 * compute a linear top-to-bottom profile per column and clear limits; HoldsValuesBeyondHalfspace
 * recomputes that profile to detect edits. Stored slots and the plane clipboard hold copies that
 * are written back only into arrays of matching shape. Commands that replace cell values re-show
 * the plane without write-back. Scattered-point interpolation takes an inverse-distance mean at
 * each node, then averages each cell's eight corners.
 */
#include "model/model_fills.h"

#include <cmath>
#include <vector>

#include "model/model_planes.h"
#include "model/section_handoff.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::model {

namespace {

bool ValidParameter(int p) { return p >= 0 && p < kParameterCount; }

// The half-space value of layer k of nz: top t to bottom b, (t, b) = tb.
double HalfspaceValue(complexM tb, std::size_t k, std::size_t nz) {
  // The profile is linear from t at k = 0 to b at k = nz - 1: tb = (100, 200), nz = 5, k = 2 gives
  // 100 + 100 * 2 / 4 = 150; a single layer takes t and avoids dividing by zero.
  return nz > 1 ? tb.re + (tb.im - tb.re) * static_cast<double>(k) / static_cast<double>(nz - 1) : tb.re;
}

// Re-shows the plane after the model was replaced: no write-back of the section's old grid.
void ReshowWithoutWriteBack(ModelState& state, ModelViews& views) {
  // The saved kind is passed on so the same plane is shown again; only SectionPlaneKind is cleared
  // before the call.
  const int kind = state.SectionPlaneKind;
  state.SectionPlaneKind = -1;
  ShowModelPlane(state, views, kind, state.SectionPlaneIndex);
}

template <class T>
bool SameShape(const Array3<T>& a, const Array3<T>& b) {
  // All three levels are compared, so a restore only copies arrays whose every row and column
  // match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (std::size_t j = 0; j < a[i].size(); ++j)
      if (a[i][j].size() != b[i][j].size()) return false;
  }
  return true;
}

}  // namespace

void FillHalfspace(ModelState& state, int p) {
  if (!ValidParameter(p)) return;
  const complexM tb = state.HalfspaceValues[p];
  for (auto& plane : state.CellValues[p])
    for (auto& column : plane) {
      // Each column's own length serves as nz, so the profile always spans that column's layers.
      for (std::size_t k = 0; k < column.size(); ++k) column[k] = HalfspaceValue(tb, k, column.size());
    }
  ClearCellLimits(state, p);
}

bool HoldsValuesBeyondHalfspace(const ModelState& state) {
  for (int p = 0; p < kParameterCount; ++p) {
    // Values are compared exactly against the profile recomputed by HalfspaceValue, the same
    // arithmetic FillHalfspace uses, so an untouched model gives false.
    for (const auto& plane : state.CellValues[p])
      for (const auto& column : plane)
        for (std::size_t k = 0; k < column.size(); ++k)
          if (column[k] != HalfspaceValue(state.HalfspaceValues[p], k, column.size())) return true;
    // Any limit other than (0, 0) counts as an edit, because FillHalfspace would reset it.
    for (const auto& plane : state.CellLimits[p])
      for (const auto& column : plane)
        for (const complexM& limit : column)
          if (limit.re != 0 || limit.im != 0) return true;
  }
  return false;
}

void ClearCellLimits(ModelState& state, int p) {
  if (!ValidParameter(p)) return;
  for (auto& plane : state.CellLimits[p])
    for (auto& column : plane) std::fill(column.begin(), column.end(), complexM{0, 0});
}

bool SetHalfspaceValue(ModelState& state, ModelViews& views, const InputBox& inputBox) {
  const int a = state.ActiveParameter;
  if (!ValidParameter(a) || !inputBox) return false;
  // Values are kept in model units and shown times the factor: with factor 1000 a typed 50 stores
  // 0.05, and the offered and range texts are scaled the same way.
  const double factor = state.ParameterUnitFactor[a];
  const std::string offered = FormatNumber(state.HalfspaceValues[a].re * factor, 1, 1);
  const complexM range = state.ParameterValueRange[a];
  const std::string low = FormatNumberExact(range.re * factor), high = FormatNumberExact(range.im * factor);
  // An answer that is not one number within the range is refused by name and asked again: the
  // empty text is never a number, so this is the field's refusal whatever was typed.
  const std::string refusal = FieldRefusal({"value", {}, range.re * factor, range.im * factor, low, high});
  std::string prompt = "value";
  // After a refused answer the prompt becomes the refusal text, which is computed once above
  // because it does not depend on the answer.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<std::string> answer = inputBox("Set halfspace", prompt, offered);
    if (!answer) return false;
    arofdoubleM numbers;
    SplitNumbers(*answer, 0, numbers);
    // Anything but exactly one number, such as "5 6" or empty text, fails the count test below, so
    // v = 0 is accepted only when 0 was typed.
    const double v = numbers.size() == 1 ? numbers[0] / factor : 0;
    if (numbers.size() == 1 && v >= range.re && v <= range.im) {
      // Top and bottom both get v, so the refilled profile is uniform with depth.
      state.HalfspaceValues[a] = {v, v};
      FillHalfspace(state, a);
      ReshowWithoutWriteBack(state, views);
      return true;
    }
    prompt = refusal;
  }
  return false;
}

bool StoreModelSlot(ModelState& state, int slot, const InputBox& inputBox) {
  if (slot < 0 || slot >= kStoredModelSlots || !inputBox) return false;
  StoredModel& s = state.StoredModels[slot];
  // Slots are shown counting from 1: slot 0 offers "Model 1".
  const std::string offered = s.Name.empty() ? "Model " + std::to_string(slot + 1) : s.Name;
  const std::optional<std::string> name = inputBox("Set item name", "", offered);
  if (!name) return false;
  // The name is kept even when no parameter is enabled; Filled then stays empty, and
  // RestoreModelSlot treats the slot as empty.
  s.Name = *name;
  // Old copies are dropped first, so a disabled parameter leaves no stale data in the slot.
  s.Filled.clear();
  for (int p = 0; p < kParameterCount; ++p) {
    s.Values[p].clear();
    s.Limits[p].clear();
    if (!state.ParameterEnabled[p]) continue;
    s.Values[p] = state.CellValues[p];
    s.Limits[p] = state.CellLimits[p];
    // Filled only marks the slot as non-empty; one element is enough.
    s.Filled.assign(1, 1.0);
  }
  return true;
}

bool RestoreModelSlot(ModelState& state, ModelViews& views, int slot, bool activeOnly) {
  if (slot < 0 || slot >= kStoredModelSlots) return false;
  const StoredModel& s = state.StoredModels[slot];
  if (s.Filled.empty()) return false;
  for (int p = 0; p < kParameterCount; ++p) {
    if (!state.ParameterEnabled[p] || (activeOnly && p != state.ActiveParameter)) continue;
    // A shape mismatch, as after the mesh was rebuilt, skips only that parameter, so one parameter
    // can be restored while the other is not.
    if (s.Values[p].empty() || !SameShape(s.Values[p], state.CellValues[p]) ||
        !SameShape(s.Limits[p], state.CellLimits[p]))
      continue;
    state.CellValues[p] = s.Values[p];
    state.CellLimits[p] = s.Limits[p];
  }
  // Colour ranges are updated before the re-show, so the plane is drawn with ranges that fit the
  // restored values.
  CallHook(views.hooks.UpdateAutoColorRanges);
  ReshowWithoutWriteBack(state, views);
  return true;
}

void ClearStoredModels(ModelState& state) {
  for (StoredModel& s : state.StoredModels) {
    s.Filled.clear();
    for (int p = 0; p < kParameterCount; ++p) {
      s.Values[p].clear();
      s.Limits[p].clear();
    }
  }
}

void CopyPlane(ModelState& state) {
  PlaneClipboard& b = state.PlaneBuffer;
  b.Kind = state.SectionPlaneKind;
  b.Index = state.SectionPlaneIndex;
  for (int p = 0; p < kParameterCount; ++p) {
    if (!state.ParameterEnabled[p]) continue;
    // The buffer records where the plane came from; disabled parameters keep whatever the buffer
    // held before.
    ExtractPlaneValues(b.Kind, b.Index, state.CellValues[p], b.Values[p]);
    ExtractPlaneLimits(b.Kind, b.Index, state.CellLimits[p], b.Limits[p]);
  }
}

int PastePlane(ModelState& state, bool activeOnly, int kind, int index) {
  int written = 0;
  for (int p = 0; p < kParameterCount; ++p) {
    if (!state.ParameterEnabled[p] || (activeOnly && p != state.ActiveParameter)) continue;
    const ararofdoubleM& values = state.PlaneBuffer.Values[p];
    if (values.empty()) continue;
    ararofdoubleM target;
    ExtractPlaneValues(kind, index, state.CellValues[p], target);
    // Extraction clamps the index, so this compares only plane sizes; InsertPlaneValues below
    // refuses an index off the cut axis.
    if (target.size() != values.size() || target[0].size() != values[0].size()) continue;
    if (InsertPlaneValues(kind, index, state.CellValues[p], values)) {
      // Limits are written only after the values succeed; InsertPlane writes nothing when the
      // buffered limit plane has another size.
      InsertPlaneLimits(kind, index, state.CellLimits[p], state.PlaneBuffer.Limits[p]);
      ++written;
    }
  }
  return written;
}

float InverseDistanceMean(const float (*points)[4], const float* target, const float* values, int count) {
  float sumW = 0, sumWV = 0;
  for (int n = 0; n < count; ++n) {
    float d2 = 0;
    for (int c = 0; c < 4; ++c) {
      const float d = points[n][c] - target[c];
      d2 += d * d;
    }
    // The fourth component adds h^2 to every squared distance when the points carry h and the
    // target carries 0, as InterpolatePointsToModel passes them.
    const float w = 1.0f / d2;
    sumW += w;
    sumWV += w * values[n];
  }
  return sumWV / sumW;
}

bool InterpolatePointsToModel(ModelState& state, const aroffloat3dM& points, int p) {
  if (!ValidParameter(p) || points.size() < 4) return false;
  const auto& nodes = state.ModelNodes;
  const int nx = CellCountX(state), ny = CellCountY(state), nz = CellCountZ(state);
  // Node counts must exceed cell counts by one on every axis, checked for every plane and column,
  // before any indexing below.
  if (nx < 1 || ny < 1 || nz < 1 || static_cast<int>(nodes.size()) != nx + 1) return false;
  for (const auto& plane : nodes) {
    if (static_cast<int>(plane.size()) != ny + 1) return false;
    for (const auto& column : plane)
      if (static_cast<int>(column.size()) != nz + 1) return false;
  }
  double spacing = 0;
  // The spacing sums plan segment lengths along the first x row and the first y column of the top
  // layer: with nx = ny = 2 and spacing 100 this gives 400 / 4 / 2 = 50 for h.
  for (int i = 0; i < nx; ++i) spacing += std::hypot(nodes[i + 1][0][0].x - nodes[i][0][0].x, nodes[i + 1][0][0].y - nodes[i][0][0].y);
  for (int j = 0; j < ny; ++j) spacing += std::hypot(nodes[0][j + 1][0].x - nodes[0][j][0].x, nodes[0][j + 1][0].y - nodes[0][j][0].y);
  const float h = static_cast<float>(spacing / (nx + ny) / 2);
  std::vector<float> quads(points.size() * 4), values(points.size());
  for (std::size_t n = 0; n < points.size(); ++n) {
    quads[4 * n] = static_cast<float>(points[n].x);
    quads[4 * n + 1] = static_cast<float>(points[n].y);
    quads[4 * n + 2] = static_cast<float>(points[n].z);
    quads[4 * n + 3] = h;
    values[n] = static_cast<float>(points[n].value);
  }
  // quads is a flat float array holding four values per point, viewed as rows of four for
  // InverseDistanceMean.
  const auto* quadArray = reinterpret_cast<const float(*)[4]>(quads.data());
  arararofdoubleM nodeValues(nx + 1, ararofdoubleM(ny + 1, arofdoubleM(nz + 1)));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j)
      for (int k = 0; k <= nz; ++k) {
        const float3d& n = nodes[i][j][k];
        // The target's fourth coordinate is 0, so each point's h adds h^2 to every squared
        // distance.
        const float target[4] = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z), 0.0f};
        nodeValues[i][j][k] = InverseDistanceMean(quadArray, target, values.data(), static_cast<int>(points.size()));
      }
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) {
        double sum = 0;
        // The bits of c pick the corner: bit 0 the i offset, bit 1 the j offset and bit 2 the k
        // offset, so c = 5 is (i+1, j, k+1).
        for (int c = 0; c < 8; ++c) sum += nodeValues[i + (c & 1)][j + ((c >> 1) & 1)][k + (c >> 2)];
        state.CellValues[p][i][j][k] = sum / 8;
      }
  return true;
}

}  // namespace pelvanor::model

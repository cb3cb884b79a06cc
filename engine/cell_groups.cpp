/*
 * Builds the group tables and moves values between the model and the group vector.
 * BuildGroupMembers must run first, since it sets GroupCount, which BuildGroupRows and
 * ModelToGroupVector size their tables from. BuildGroupRows maps mesh rows onto groups, and
 * GroupedSensitivityRows checks those rows against the matrix. Averaging a field over its groups
 * before ModelToGroupVector lets the first member stand for the whole group.
 */
#include "engine/cell_groups.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// Maps a mesh index onto the model; count must be at least 1.
int ClampIndex(int i, std::size_t count) { return std::clamp(i, 0, static_cast<int>(count) - 1); }

struct ModelDims {
  std::size_t nx = 0, ny = 0, nz = 0;
  bool Empty() const { return nx == 0 || ny == 0 || nz == 0; }
};

// The sizes come from the first plane and column only, relying on rectangular arrays.
ModelDims DimsOf(const Array3<std::int32_t>& groups) {
  if (groups.empty() || groups[0].empty()) return {};
  return {groups.size(), groups[0].size(), groups[0][0].size()};
}

struct MeshCells {
  int hx = 0, hy = 0, hz = 0;
};

MeshCells MeshCellsOf(const Array3<float3d>& nodes) {
  if (nodes.empty() || nodes[0].empty() || nodes[0][0].empty()) return {};
  return {static_cast<int>(nodes.size()) - 1, static_cast<int>(nodes[0].size()) - 1,
          static_cast<int>(nodes[0][0].size()) - 1};
}

// The top layer iz = 0 is not an edge; only the sides and the bottom are.
bool OnModelSideOrBottom(const ModelDims& d, std::size_t ix, std::size_t iy, std::size_t iz) {
  return ix == 0 || ix == d.nx - 1 || iy == 0 || iy == d.ny - 1 || iz == d.nz - 1;
}

// Sets every member of every group of model to the members' mean, clamped to [lower, upper] when
// clamp is set.
void AverageGroups(const InversionState& inv, Array3<double>& model, bool clamp, double lower, double upper) {
  for (const auto& members : inv.GroupMembers) {
    if (members.empty()) continue;
    double sum = 0.0;
    for (const CellIndex& c : members) sum += model[c.ix][c.iy][c.iz];
    double value = sum / static_cast<double>(members.size());
    // Clamping follows the mean: members 1, 2 and 6 with upper 2.5 average to 3, and all become
    // 2.5.
    if (clamp) value = std::max(lower, std::min(upper, value));
    for (const CellIndex& c : members) model[c.ix][c.iy][c.iz] = value;
  }
}

}  // namespace

void BuildGroupMembers(EngineState& state) {
  InversionState& inv = state.Inversion;
  const auto& groups = state.CellGroupIds;
  int count = 0;
  for (const auto& plane : groups)
    for (const auto& column : plane)
      for (std::int32_t g : column) count = std::max(count, g + 1);
  inv.GroupCount = count;
  inv.GroupMembers.assign(static_cast<std::size_t>(count), {});
  for (std::size_t ix = 0; ix < groups.size(); ++ix)
    for (std::size_t iy = 0; iy < groups[ix].size(); ++iy)
      for (std::size_t iz = 0; iz < groups[ix][iy].size(); ++iz) {
        const std::int32_t g = groups[ix][iy][iz];
        // Members are pushed in ix, iy, iz order, so each group's first member is its lowest cell.
        if (g >= 0)
          inv.GroupMembers[static_cast<std::size_t>(g)].push_back(
              {static_cast<std::int32_t>(ix), static_cast<std::int32_t>(iy), static_cast<std::int32_t>(iz)});
      }
}

void BuildGroupRows(EngineState& state) {
  InversionState& inv = state.Inversion;
  const auto groupCount = static_cast<std::size_t>(inv.GroupCount);
  inv.GroupRows.assign(groupCount, {});
  inv.EdgeGroupFlags.assign(groupCount, 0);
  const ModelDims d = DimsOf(state.CellGroupIds);
  if (d.Empty()) return;
  const MeshCells m = MeshCellsOf(state.MeshNodes);
  std::int32_t row = -1;
  for (int i = 0; i < m.hx; ++i)
    for (int j = 0; j < m.hy; ++j)
      for (int k = 0; k < m.hz; ++k) {
        // row counts every mesh cell, skipped padding included, so row = (i x hy + j) x hz + k,
        // with k varying fastest.
        ++row;
        const bool padding = i == 0 || j == 0 || i == m.hx - 1 || j == m.hy - 1 || k == m.hz - 1;
        if (padding && !state.InfiniteBorders) continue;
        // Mesh x and y carry a padding cell at each end, hence i - 1; z has padding only at the
        // bottom, so k is used as is. With nx = 3 (hx = 5), mesh i = 0 and 4 clamp to model 0 and
        // 2.
        const std::int32_t g = state.CellGroupIds[ClampIndex(i - 1, d.nx)][ClampIndex(j - 1, d.ny)][ClampIndex(k, d.nz)];
        if (g >= 0) inv.GroupRows[static_cast<std::size_t>(g)].push_back(row);
      }
  // Edge flags are needed only for infinite borders or a derived-output request; otherwise they
  // stay 0.
  if (!state.InfiniteBorders && state.DerivedOutputRequest == -1) return;
  for (std::size_t ix = 0; ix < d.nx; ++ix)
    for (std::size_t iy = 0; iy < d.ny; ++iy)
      for (std::size_t iz = 0; iz < d.nz; ++iz) {
        const std::int32_t g = state.CellGroupIds[ix][iy][iz];
        if (g >= 0 && OnModelSideOrBottom(d, ix, iy, iz)) inv.EdgeGroupFlags[static_cast<std::size_t>(g)] = 1;
      }
}

const kernel& GroupedSensitivityRows(const EngineState& state, std::size_t pointCount) {
  const kernel& rows = state.SensitivityMatrix[state.ActiveField];
  for (const auto& row : rows)
    if (row.size() < pointCount) throw std::invalid_argument("sensitivity rows are shorter than the point count");
  for (const auto& groupRows : state.Inversion.GroupRows)
    if (!groupRows.empty() && static_cast<std::size_t>(groupRows.back()) >= rows.size())
      throw std::invalid_argument("sensitivity matrix has fewer rows than the mesh has cells");
  return rows;
}

double ModelToGroupValue(const EngineState& state, int field, double v) {
  const InversionState& inv = state.Inversion;
  const double scaled = v * inv.ModelScale[field];
  // LimitBased takes precedence over LogNormOn when both are set.
  if (state.LimitBased) return ParamToUnbounded(scaled, inv.FieldTransform[field]);
  if (state.LogNormOn) return SignedLog(scaled, state.LinLogThreshold[field]);
  return scaled;
}

double GroupValueToModel(const EngineState& state, int field, double u) {
  const InversionState& inv = state.Inversion;
  double v = u;
  if (state.LimitBased)
    v = UnboundedToParam(u, inv.FieldTransform[field]);
  else if (state.LogNormOn)
    v = SignedLogInverse(u, state.LinLogThreshold[field]);
  // The scale is removed after the transform is undone, the reverse of ModelToGroupValue's order.
  return v / inv.ModelScale[field];
}

double GroupValueToParam(const EngineState& state, double u) { return GroupValueToModel(state, state.ActiveField, u); }

void ModelToGroupVector(EngineState& state) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto& model = state.ModelValues[f];
  arofsinglem& x = inv.GroupVector[f];
  x.assign(static_cast<std::size_t>(inv.GroupCount), 0.0f);
  for (std::size_t g = 0; g < x.size(); ++g) {
    const auto& members = inv.GroupMembers[g];
    // An empty group is converted as a model value of 0.
    const double m = members.empty() ? 0.0 : model[members[0].ix][members[0].iy][members[0].iz];
    x[g] = static_cast<float>(ModelToGroupValue(state, f, m));
  }
}

void AverageGroupsClamped(EngineState& state) {
  const int f = state.ActiveField;
  AverageGroups(state.Inversion, state.ModelValues[f], true, state.ParamLower[f], state.ParamUpper[f]);
}

void PrepareOtherFieldStart(EngineState& state) {
  if (state.StartFromOther == 0) return;
  AverageGroups(state.Inversion, state.ModelValues[state.OtherField], false, 0.0, 0.0);
}

}  // namespace engine

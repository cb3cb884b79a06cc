/*
 * Computes, for the active field, the scales, group weights, chain factors and weighted residual
 * that the group-space products read from InversionState, each stored in the slot indexed by
 * ActiveField. The order of calls matters. ComputeScaleFactors sets DataScale and ModelScale,
 * which ComputeGroupWeights and ComputeChainFactors read. ComputeGroupWeights sets GroupWeight,
 * which ComputeChainFactors multiplies into each chain factor. The passes over the sensitivity
 * rows run on the worker pool, each work item writing only its own entries.
 */
#include "engine/group_scaling.h"

#include <algorithm>
#include <cmath>

#include "engine/cell_groups.h"
#include "engine/matrix_jobs.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr int kSettingFieldStrength = 2;
constexpr int kSettingGravityConstant = 8;
constexpr int kSettingAddInducingField = 9;

// An index past the end of TaskSettings reads as 0, so a short settings list turns off the
// subtraction that setting controls.
double Setting(const EngineState& state, int index) {
  return static_cast<std::size_t>(index) < state.TaskSettings.size() ? state.TaskSettings[index] : 0.0;
}

// A scale or weight that is not a finite positive number (a zero divisor upstream) becomes 1.
double NeutralWhenDegenerate(double v) { return std::isfinite(v) && v > 0.0 ? v : 1.0; }

// The single-precision sum of a group's rows over the first pointCount values.
arofsinglem GroupRowSum(const kernel& rows, const std::vector<std::int32_t>& groupRows, std::size_t pointCount) {
  arofsinglem sum(pointCount, 0.0f);
  for (std::int32_t r : groupRows) VecAdd(sum, rows[r]);
  return sum;
}

// The single-precision squared norm of the first n values of row.
float NormSqOfFirst(const iparoffloatM& row, std::size_t n) {
  // When the row is exactly n long it is used without a copy. Otherwise its first n values are
  // copied, so the row must hold at least n values.
  if (row.size() == n) return VecNormSq(row);
  return VecNormSq(arofsinglem(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n)));
}

// The depth factor of a group by ResolutionMode: artanh(0.762 x mid-depth / mesh depth)^p, 1 when
// the mode asks for none or the group has no members.
double DepthFactor(const EngineState& state, const std::vector<CellIndex>& members) {
  static constexpr double kPowers[] = {0.5, 0.8, 1.0, 1.2};
  // Modes 1 to 4 select kPowers[mode - 1]; for example, mode 3 gives power 1.0. Any other mode, or
  // a group with no members, gives a factor of 1.
  if (state.ResolutionMode < 1 || state.ResolutionMode > 4 || members.empty()) return 1.0;
  if (state.MeshNodes.empty() || state.MeshNodes[0].empty() || state.MeshNodes[0][0].empty()) return 1.0;
  const auto& column = state.MeshNodes[0][0];
  // Members is not empty here, so both sentinels are always replaced by real layer indices.
  int top = 1000, bottom = -1000;
  for (const CellIndex& c : members) {
    top = std::min(top, c.iz);
    bottom = std::max(bottom, c.iz);
  }
  const auto depth = [&](int j) {
    // Node j bounds layer j from above and node j + 1 bounds it from below. The index is clamped
    // so that bottom + 1 past the column reads the deepest node.
    return column[std::min<std::size_t>(static_cast<std::size_t>(j), column.size() - 1)].z - column[0].z;
  };
  const double meshDepth = depth(static_cast<int>(column.size()) - 1);
  // Example: node z values 0, 10, 30, 60 and layers 1..2 give mid = (10 + 60) / 2 = 35 and
  // meshDepth = 60, so the atanh argument is 0.762 x 35 / 60, about 0.44.
  const double mid = 0.5 * (depth(top) + depth(bottom + 1));
  return std::pow(std::atanh(0.762 * mid / meshDepth), kPowers[state.ResolutionMode - 1]);
}

}  // namespace

double ObservedAnomaly(const EngineState& state, const datapoint& p) {
  double d = p.value;
  if (state.ActiveField == kFieldMagnetic) {
    // Only the low byte of the rounded setting counts: 256 has low byte 0 and removes nothing,
    // while 1 removes the inducing field.
    if ((static_cast<long long>(std::nearbyint(Setting(state, kSettingAddInducingField))) & 0xFF) != 0)
      d -= Setting(state, kSettingFieldStrength);
  } else if (Setting(state, kSettingGravityConstant) != 0.0) {
    d -= Setting(state, kSettingGravityConstant);
  }
  return d;
}

void ComputeScaleFactors(EngineState& state, WorkerPool& pool) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const tdata& points = state.FieldPoints[f];
  const std::size_t n = points.size();
  const kernel& rows = GroupedSensitivityRows(state, n);

  // Rows in any group get coefficient 1 and all others 0, so the unit response sums only the
  // grouped rows.
  arofsinglem grouped(rows.size(), 0.0f);
  for (const auto& groupRows : inv.GroupRows)
    for (std::int32_t r : groupRows) grouped[r] = 1.0f;
  arofsinglem unitResponse;
  RunAccumulateResponse(pool, state.UsePool, rows, grouped, n, unitResponse);
  double sg = 0.0;
  for (float g : unitResponse) sg += static_cast<double>(g) * g;

  double sd = 0.0;
  for (const datapoint& p : points)
    if (p.value != MissingValue) {
      const double d = ObservedAnomaly(state, p);
      sd += d * d;
    }
  const double nd = std::sqrt(sd);
  state.LinLogThreshold[f] = 1.0;
  // With no nonzero data, both scales are set to 1 before any division by nd.
  if (nd == 0.0) {
    inv.DataScale[f] = inv.ModelScale[f] = 1.0;
    return;
  }
  // This equals 0.5 sqrt(sg) / nd. A zero unit response gives 0.5 / infinity = 0, which then
  // becomes the neutral 1.
  inv.ModelScale[f] = NeutralWhenDegenerate(0.5 / std::fabs(nd / std::sqrt(sg)));
  // This is 0.5 / RMS. For example, n = 4 and nd = 2 give an RMS of 1 and a DataScale of 0.5.
  inv.DataScale[f] = NeutralWhenDegenerate(0.5 / std::sqrt(nd * nd / static_cast<double>(n)));
}

void ComputeGroupWeights(EngineState& state, WorkerPool& pool) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const std::size_t n = state.FieldPoints[f].size();
  const kernel& rows = GroupedSensitivityRows(state, n);
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  const double ratio = std::pow(inv.DataScale[f] / inv.ModelScale[f], 2);

  arofsinglem& sensitivity = inv.GroupSensitivity[f];
  arofsinglem& weight = inv.GroupWeight[f];
  sensitivity.assign(groups, 0.0f);
  weight.assign(groups, 1.0f);
  pool.RunJob(WorkerJob::JobProjectResidual, inv.GroupCount, [&](const JobChunk& c) {
    for (int g = c.first; g <= c.last; ++g) {
      const auto& groupRows = inv.GroupRows[static_cast<std::size_t>(g)];
      float s = 0.0f;
      // A single-row group is normed directly, which skips building a summed copy.
      if (groupRows.size() == 1) {
        s = NormSqOfFirst(rows[groupRows[0]], n);
      } else if (!groupRows.empty()) {
        s = VecNormSq(GroupRowSum(rows, groupRows, n));
      }
      sensitivity[static_cast<std::size_t>(g)] = static_cast<float>(ratio * s);
    }
  });
  if (state.NormedWeights)
    for (std::size_t g = 0; g < groups; ++g) {
      const double w = DepthFactor(state, inv.GroupMembers[g]);
      // Example: depth factor 4 and sensitivity 8 give sqrt(4) / 8^(1/3) = 2 / 2 = 1.
      const auto normed = static_cast<float>(std::sqrt(w) / std::pow(static_cast<double>(sensitivity[g]), 1.0 / 3.0));
      // A group the data cannot see (sensitivity 0) or a mesh of zero depth would give an infinite
      // or zero weight, which later divisions by the weight turn into infinities.
      weight[g] = std::isfinite(normed) && normed > 0.0f ? normed : 1.0f;
    }
  // Without NormedWeights every weight is 1, and the sensitivity is unchanged.
  for (std::size_t g = 0; g < groups; ++g) sensitivity[g] = weight[g] * weight[g] * sensitivity[g];
}

void ComputeChainFactors(EngineState& state) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const tdata& points = state.FieldPoints[f];
  arofsinglem& pointWeight = inv.PointWeight[f];
  pointWeight.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    pointWeight[i] = static_cast<float>(points[i].weight * inv.DataScale[f]);

  const auto& model = state.ModelValues[f];
  const double s = inv.ModelScale[f];
  const double t = state.LinLogThreshold[f];
  arofsinglem& chain = inv.GroupChainFactor[f];
  chain.resize(static_cast<std::size_t>(inv.GroupCount));
  for (std::size_t g = 0; g < chain.size(); ++g) {
    const auto& members = inv.GroupMembers[g];
    // The group's model value is taken from its first member cell; an empty group uses 0.
    const double m = members.empty() ? 0.0 : model[members[0].ix][members[0].iy][members[0].iz];
    // In the linear case the derivative of the model value by the group value is the constant 1 /
    // ModelScale.
    double derivative = 1.0 / s;
    if (state.LimitBased)
      derivative = ParamTransformDerivative(m * s, inv.FieldTransform[f]) / s;
    else if (state.LogNormOn)
      derivative = (std::fabs(m * s) + t) * kLn10Short / s;
    chain[g] = static_cast<float>(derivative * inv.GroupWeight[f][g]);
  }
}

void ComputeWeightedResidual(EngineState& state) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const tdata& points = state.FieldPoints[f];
  const double scale = inv.DataScale[f];
  arofsinglem& residual = inv.WeightedResidual[f];
  residual.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    residual[i] = static_cast<float>((points[i].value * scale - points[i].response * scale) * points[i].weight);
}

}  // namespace engine

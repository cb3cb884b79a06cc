/*
 * Turns the XY node mesh into the engine's 3D node mesh. BuildNodeMesh3D pads the XY mesh, gets
 * node depths over the padded mesh from BuildNodeDepths, and AddDepthPadding appends the
 * far-bottom rows. x, y and z are then written into a copy of state.NodeMesh3D, which replaces the
 * state's mesh only at the end. DepthList and TopoCoeff, which the depth build rewrites, are
 * restored when AddDepthPadding fails.
 */
#include "mesh/node_mesh_3d.h"

#include <algorithm>
#include <cmath>

#include "mesh/depth_layers.h"
#include "mesh/padded_mesh.h"
#include "numerics/number_text.h"

namespace pelvanor::mesh {

bool AddDepthPadding(const arararofdoubleM& depths, int N, int extraRows, double startHeight,
                     double increment, double growth, const ararofcomplexM& meshXY,
                     const arofdoubleM& obsSettings, arararofdoubleM& extended, std::string& error) {
  const int E = extraRows;
  arofdoubleM d = BuildDepthList(N, startHeight, increment);
  if (d.size() < 2 || E < 1) {
    error = "The depth layers cannot be extended.";
    return false;
  }
  double maxBottom = 0;
  for (const auto& row : depths)
    for (const auto& column : row) {
      if (static_cast<int>(column.size()) != N + 1) {
        error = "The node depths do not match the number of layers.";
        return false;
      }
      maxBottom = std::max(maxBottom, column[N]);
    }
  // t is the thickness of the last regular layer, and each extra depth is d[N] + t(r + ... + r^m).
  // Example: t = 10 and growth 1.1 give r ≈ 1.1105 and d[N+1] ≈ d[N] + 11.1.
  const double t = std::fabs(d[N] - d[N - 1]);
  const double r = std::pow(growth, 1.1);
  double powerSum = 0, power = 1;
  for (int m = 1; m <= E; ++m) {
    power *= r;
    powerSum += power;
    d.push_back(d[N] + t * powerSum);
  }
  double F;
  // Entry 22 scales the length L (entry 17, or the diagonal of the XY mesh) into the far-bottom
  // offset F.
  if (obsSettings.size() >= 23 && !IsMissing(obsSettings[22])) {
    double L = 0;
    if (obsSettings.size() >= 18 && obsSettings[17] > 1 && obsSettings[17] < 1e6)
      L = obsSettings[17];
    else if (!meshXY.empty() && !meshXY[0].empty())
      L = std::hypot(meshXY.front().front().re - meshXY.back().back().re,
                     meshXY.front().front().im - meshXY.back().back().im);
    F = L * obsSettings[22];
  } else {
    // Without entry 22, F is half the span of the depth list from d[0] to d[N+E-1].
    F = 0.5 * std::fabs(d[0] - d[N + E - 1]);
  }
  // The last extra depth is overwritten, not appended. With E = 1 the growth step is discarded and
  // d[N+1] = d[N] + F.
  d[N + E] = d[N + E - 1] + F;
  const double D = d[N + E];
  if (!(D != 0) || !std::isfinite(D)) {
    error = "The far bottom of the mesh lies at depth 0.";
    return false;
  }
  arararofdoubleM out = depths;
  for (auto& row : out)
    for (auto& column : row) {
      const double e = column[N];
      // Extra rows start from the column's own bottom e and are stretched by (1 + (maxBottom -
      // e)/D), so shallower columns descend faster toward a common far level. The min caps them at
      // maxBottom + d[k]. Example: e = 50, maxBottom = 80, D = 400 gives a factor of 1.075.
      for (int k = N + 1; k <= N + E; ++k)
        column.push_back(std::min(maxBottom + d[k], e + (1 + (maxBottom - e) / D) * (d[k] - d[N])));
    }
  extended = std::move(out);
  return true;
}

bool BuildNodeMesh3D(MeshState& state, const MeshOptions& options, const arofdoubleM& obsSettings,
                     LDLState& solver, std::string& error) {
  ararofcomplexM padded;
  if (!BuildPaddedXYMesh(kPaddingRows, kPaddingGrowth, state.MeshNodesXY, state.BasicDirection1,
                         state.BasicDirection2, obsSettings, padded, error))
    return false;
  // The depth build rewrites DepthList and TopoCoeff; keep them until the whole build succeeds.
  const arofdoubleM savedDepthList = state.DepthList;
  const double savedTopoCoeff = state.TopoCoeff;
  arararofdoubleM depths, extended;
  const int N = NearestWithin(options.zRows, kZRowsMin, kZRowsMax);
  if (!BuildNodeDepths(state, padded, options, solver, depths, error)) return false;
  if (!AddDepthPadding(depths, N, kExtraDepthRows, ParseNumber(options.startHeightText),
                       ParseNumber(options.incrementText), kPaddingGrowth, state.MeshNodesXY,
                       obsSettings, extended, error)) {
    state.DepthList = savedDepthList;
    state.TopoCoeff = savedTopoCoeff;
    return false;
  }
  // Starting from the existing mesh keeps value and tag of nodes that survive the resize.
  arararoffloat3dM mesh = state.NodeMesh3D;
  mesh.resize(extended.size());
  for (std::size_t i = 0; i < extended.size(); ++i) {
    mesh[i].resize(extended[i].size());
    for (std::size_t j = 0; j < extended[i].size(); ++j) {
      mesh[i][j].resize(extended[i][j].size());
      for (std::size_t k = 0; k < extended[i][j].size(); ++k) {
        mesh[i][j][k].x = padded[i][j].re;
        mesh[i][j][k].y = padded[i][j].im;
        mesh[i][j][k].z = extended[i][j][k];
      }
    }
  }
  state.NodeMesh3D = std::move(mesh);
  return true;
}

}  // namespace pelvanor::mesh

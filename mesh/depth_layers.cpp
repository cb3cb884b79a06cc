/*
 * Turns the mesh options' text fields into a list of layer depths and then into depth columns at
 * every mesh node that follow the topography. DepthListOf parses and checks "Start height" and
 * "Increment" and builds the list with BuildDepthList; ShowMaxDepth and BuildNodeDepths both go
 * through it, so they share its checks and messages. BuildNodeDepths then asks ComputeNodeHeights
 * for the surface depth of each node and bends every column between that surface and a flat floor.
 * It writes the list and "Topo coeff" into the shared mesh state only after every step has
 * succeeded.
 */
#include "mesh/depth_layers.h"

#include <algorithm>
#include <cmath>

#include "mesh/node_heights.h"
#include "numerics/number_text.h"
#include "numerics/statistics.h"

namespace pelvanor::mesh {

arofdoubleM BuildDepthList(int N, double startHeight, double increment) {
  if (N < 1) return {};
  arofdoubleM d(N + 1, 0.0);
  d[1] = startHeight;
  // Worked: start 10 and increment 1.5 give d = 0, 10, 25, 47.5. Because d[0] = 0, the first
  // difference equals startHeight, and each later thickness is the one above it times the
  // increment.
  for (int k = 2; k <= N; ++k) d[k] = d[k - 1] + increment * std::fabs(d[k - 1] - d[k - 2]);
  return d;
}

bool DepthListOf(const MeshOptions& options, arofdoubleM& depths, std::string& error) {
  const double start = ParseNumber(options.startHeightText);
  const double increment = ParseNumber(options.incrementText);
  if (IsMissing(start) || IsMissing(increment)) {
    error = "\"Start height\" and \"Increment\" must be numbers.";
    return false;
  }
  // The first layer lies below the ground, and every layer below it has a thickness: a start
  // height of 0 or less, or an increment of 0 or less, gives layers of no or negative thickness
  // (a negative start height puts the first layer above the ground).
  if (start <= 0) {
    error = "\"Start height\" must be above 0 m: it is the thickness of the first layer below the ground.";
    return false;
  }
  if (increment <= 0) {
    error = "\"Increment\" must be above 0: each layer's thickness is the one above it times the increment.";
    return false;
  }
  arofdoubleM d = BuildDepthList(NearestWithin(options.zRows, kZRowsMin, kZRowsMax), start, increment);
  // With start and increment above 0 the depths rise with k. Once one overflows to infinity, every
  // later one is infinite or NaN, so checking the last depth is enough.
  if (d.empty() || !std::isfinite(d.back())) {
    error = "The depth layers are too thick to be built: lower \"Start height\" or \"Increment\".";
    return false;
  }
  depths = std::move(d);
  return true;
}

double ShowMaxDepth(const MeshOptions& options, std::string& caption) {
  arofdoubleM d;
  std::string error;
  // A failing list leaves maxDepth as MissingValue; the error text is dropped because only the
  // caption reports the result.
  const double maxDepth = DepthListOf(options, d, error) ? d.back() : MissingValue;
  caption = "Z - axis,  Max depth: " + FormatNumber(maxDepth, 1, 1);
  return maxDepth;
}

bool BuildNodeDepths(MeshState& state, const ararofcomplexM& mesh, const MeshOptions& options,
                     LDLState& solver, arararofdoubleM& depths, std::string& error) {
  if (mesh.empty() || mesh[0].empty()) {
    error = "There is no XY mesh to build depth rows on.";
    return false;
  }
  arofdoubleM d;
  if (!DepthListOf(options, d, error)) return false;
  const double topoCoeff = ParseNumber(options.topoCoeffText);
  if (IsMissing(topoCoeff)) {
    error = "\"Topo coeff\" must be a number.";
    return false;
  }
  NodeHeightOptions heightOptions;
  heightOptions.krigingTopo = options.krigingTopo;
  heightOptions.topoSmoothness = WithinRanges(options).topoSmoothness;
  heightOptions.krigingMargin = mesh.size() > state.MeshNodesXY.size() ? 1 : 0;
  ararofdoubleM S;
  if (!ComputeNodeHeights(state, mesh, heightOptions, solver, S)) {
    error = "The mesh nodes have no heights: there are no topography points and no station heights.";
    return false;
  }
  // smax is the deepest surface depth among the nodes, since depths are positive downwards.
  const double smax = FindMax2D(S, 0);
  const int N = static_cast<int>(d.size()) - 1;
  arararofdoubleM result(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    result[i].resize(S[i].size(), arofdoubleM(N + 1));
    for (std::size_t j = 0; j < S[i].size(); ++j) {
      const double s = S[i][j];
      // The second term starts at the node's surface (k = 0 gives s) and stretches its layers by 1
      // + topoCoeff (smax - s) / d[N], so shallower nodes get thicker layers; the first term caps
      // each depth at the flat level smax + d[k]. Worked: d[N] = 100, smax = 50, s = 10, topoCoeff
      // = 1 and k = N give 10 + 1.4 × 100 = 150 = smax + d[N]. With topoCoeff 1 the bottom row is
      // therefore flat.
      for (int k = 0; k <= N; ++k)
        result[i][j][k] = std::min(smax + d[k], s + (1 + topoCoeff * (smax - s) / d[N]) * d[k]);
    }
  }
  depths = std::move(result);
  state.DepthList = std::move(d);
  state.TopoCoeff = topoCoeff;
  return true;
}

}  // namespace pelvanor::mesh

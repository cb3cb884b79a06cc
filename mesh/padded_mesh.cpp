/*
 * Pads an XY node mesh with rows that grow outward. BuildPaddedXYMesh moves the nodes into the
 * frame of the basic directions and flips signs so that u grows with i and v with j. It then
 * measures robust-mean edge lines and mean outward directions, places each padding node
 * PaddingWidthSum beyond its nearest edge node, and transforms every node back.
 */
#include "mesh/padded_mesh.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh_frame.h"
#include "mesh/survey_analysis.h"
#include "numerics/statistics.h"

namespace pelvanor::mesh {
namespace {

double Distance(complexM a, complexM b) { return std::hypot(a.re - b.re, a.im - b.im); }

ararofcomplexM ToFrame(const ararofcomplexM& mesh, const MeshFrame& frame) {
  ararofcomplexM r(mesh.size());
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    r[i].resize(mesh[i].size());
    for (std::size_t j = 0; j < mesh[i].size(); ++j) r[i][j] = frame.ToFrame(mesh[i][j]);
  }
  return r;
}

// Component-wise robust mean of unit vectors; false when a vector has no length.
bool MeanDirection(const arofcomplexM& from, const arofcomplexM& to, complexM& direction) {
  arofdoubleM us, vs;
  for (std::size_t k = 0; k < from.size(); ++k) {
    const double length = Distance(from[k], to[k]);
    // A zero, NaN or infinite length between paired edge nodes fails the whole padding.
    if (!(length > 0) || !std::isfinite(length)) return false;
    us.push_back((to[k].re - from[k].re) / length);
    vs.push_back((to[k].im - from[k].im) / length);
  }
  // The mean of the unit vectors is not renormalised, so its length can be below 1.
  direction = {RobustMean(us), RobustMean(vs)};
  return true;
}

}  // namespace

// Example: n = 2, w0 = 100 and growth 1.1 give q ≈ 1.1105 and a sum of 111.05 + 123.32 ≈ 234.4.
double PaddingWidthSum(int n, double w0, double growth) {
  const double q = std::pow(growth, 1.1);
  double sum = 0, power = 1;
  for (int k = 1; k <= n; ++k) {
    power *= q;
    sum += w0 * power;
  }
  return sum;
}

double FirstPaddingWidth(const ararofcomplexM& mesh, const arofdoubleM& obsSettings) {
  if (obsSettings.size() >= 18 && obsSettings[17] > 1 && obsSettings[17] < 1e6) return obsSettings[17];
  if (mesh.empty() || mesh[0].empty()) return 0;
  return Distance(mesh.front().front(), mesh.back().back());
}

bool BuildPaddedXYMesh(int P, double growth, const ararofcomplexM& mesh, int basicDirection1,
                       int basicDirection2, const arofdoubleM& obsSettings, ararofcomplexM& padded,
                       std::string& error) {
  const int nI = static_cast<int>(mesh.size());
  const int nJ = nI > 0 ? static_cast<int>(mesh[0].size()) : 0;
  if (P < 0 || nI < 2 || nJ < 2 ||
      std::any_of(mesh.begin(), mesh.end(), [&](const arofcomplexM& row) { return static_cast<int>(row.size()) != nJ; })) {
    error = "The XY mesh needs at least two rows of nodes in each direction to be padded.";
    return false;
  }
  // +900 in tenths of a degree turns the first direction by 90 degrees before the frame is built.
  int a1 = WrapDirection(basicDirection1 + 900), a2 = WrapDirection(basicDirection2);
  MeshFrame frame = MakeMeshFrame(a1, a2);
  const int I = nI - 1, J = nJ - 1;
  ararofcomplexM R = ToFrame(mesh, frame);
  // Turn the frame by 90 degrees when u runs mainly along the second index.
  if (std::fabs(R[0][0].re - R[I][0].re) * std::fabs(R[0][0].im - R[0][J].im) <
      std::fabs(R[0][0].re - R[0][J].re) * std::fabs(R[0][0].im - R[I][0].im)) {
    a1 += 900;
    a2 += 900;
    frame = MakeMeshFrame(a1, a2);
    R = ToFrame(mesh, frame);
  }
  if (frame.Collapsed()) {
    error = kParallelDirectionsError;
    return false;
  }
  // Sign flips make index 0 the low side in both u and v. The same signs are applied again inside
  // FromFrame's argument, which undoes them.
  const double su = R[I][0].re >= R[0][0].re ? 1 : -1;
  const double sv = R[0][J].im >= R[0][0].im ? 1 : -1;
  for (auto& row : R)
    for (auto& p : row) p = {su * p.re, sv * p.im};

  arofdoubleM edge;
  auto edgeMean = [&](auto value, int count) {
    edge.assign(count, 0.0);
    for (int k = 0; k < count; ++k) edge[k] = value(k);
    return RobustMean(edge);
  };
  // Ei0 and Ei1 are the robust-mean u of the first and last i rows, and Ej0 and Ej1 the
  // robust-mean v of the first and last j columns. The outermost padding row lands on these
  // straight lines.
  const double Ei0 = edgeMean([&](int j) { return R[0][j].re; }, nJ);
  const double Ei1 = edgeMean([&](int j) { return R[I][j].re; }, nJ);
  const double Ej0 = edgeMean([&](int i) { return R[i][0].im; }, nI);
  const double Ej1 = edgeMean([&](int i) { return R[i][J].im; }, nI);

  arofcomplexM first(nJ), last(nJ);
  complexM Di0, Di1, Dj0, Dj1;
  for (int j = 0; j < nJ; ++j) first[j] = R[0][j], last[j] = R[I][j];
  // Di0 points from the last row toward the first, i.e. outward past i = 0, and Di1 points the
  // other way. The same holds for Dj0 and Dj1 along j.
  bool ok = MeanDirection(last, first, Di0) && MeanDirection(first, last, Di1);
  first.resize(nI);
  last.resize(nI);
  for (int i = 0; i < nI; ++i) first[i] = R[i][0], last[i] = R[i][J];
  ok = ok && MeanDirection(last, first, Dj0) && MeanDirection(first, last, Dj1);
  const double w0 = FirstPaddingWidth(mesh, obsSettings);
  if (!ok || !(w0 > 0) || !std::isfinite(w0)) {
    error = "The XY mesh has collapsed rows; it cannot be padded.";
    return false;
  }

  ararofcomplexM out(nI + 2 * P, arofcomplexM(nJ + 2 * P));
  for (int a = 0; a < nI + 2 * P; ++a)
    for (int b = 0; b < nJ + 2 * P; ++b) {
      const int i = a - P, j = b - P;
      // c is the nearest real node, and ni and nj count how many padding rows out the node lies in
      // each index.
      const complexM c = R[std::clamp(i, 0, I)][std::clamp(j, 0, J)];
      const int ni = i < 0 ? -i : (i > I ? i - I : 0);
      const int nj = j < 0 ? -j : (j > J ? j - J : 0);
      complexM node = c;
      if (ni > 0) {
        const complexM D = i < 0 ? Di0 : Di1;
        const double E = i < 0 ? Ei0 : Ei1;
        const double s = PaddingWidthSum(ni, w0, growth);
        // The across-edge coordinate blends from the edge node toward the mean edge line E. With P
        // = 1 the weight (P - ni)/P is 0, so the single padding row is straight. The along-edge
        // coordinate follows the edge node.
        node.re = (s * D.re + c.re) * (P - ni) / P + (s * D.re + E) * ni / P;
        node.im = s * D.im + c.im;
      }
      if (nj > 0) {
        const complexM D = j < 0 ? Dj0 : Dj1;
        const double E = j < 0 ? Ej0 : Ej1;
        const double s = PaddingWidthSum(nj, w0, growth);
        const complexM B = node;
        // Corner nodes take both offsets, with the j step starting from the node already moved in
        // i.
        node.re = B.re + s * D.re;
        node.im = (s * D.im + B.im) * (P - nj) / P + (s * D.im + E) * nj / P;
      }
      out[a][b] = frame.FromFrame({su * node.re, sv * node.im});
    }
  padded = std::move(out);
  return true;
}

}  // namespace pelvanor::mesh

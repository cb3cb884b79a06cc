/*
 * Estimates, for each axis of the mesh frame, how many survey lines the stations lie on, by three
 * separate methods, then reconciles them. TriangleLineCounts takes a median of triangle edge
 * spacings across each axis. SpectralLineCounts finds the dominant peak in the spectrum of a
 * smoothed station density. OccupancyLineCounts searches for the bin count whose grid points are
 * most fully loaded. ReconcileLineCounts runs all three on the shared MeshState and hands each
 * axis's three counts to ReconcileAxisCounts for a cell step and division range, then raises the v
 * count when there are too few cells for the stations.
 */
#include "mesh/line_count_estimators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "numerics/spectral_peaks.h"
#include "numerics/statistics.h"

namespace pelvanor::mesh {

namespace {

constexpr int kDensityLength = 1024;
constexpr int kSpectrumLength = 351;

// std::nearbyint follows the current rounding mode, which by default is to nearest with ties to
// even: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// Median of the values at sorted position (count - 1) div 2, at least 0.01.
double LowMedian(const arofdoubleM& values) {
  arofintM order;
  SortIndexByValue(values, order);
  // For an even count this takes the lower middle value: with 4 values, (4 - 1) / 2 = 1 picks the
  // second smallest. Callers pass non-empty lists, and the 0.01 floor keeps extent / m finite.
  return std::max(values[order[(values.size() - 1) / 2]], 0.01);
}

// Line count from a list of spacings; kNoTriangleEstimate when it cannot be formed.
int CountFromSpacings(const arofdoubleM& spacings, double extent) {
  if (spacings.empty()) return kNoTriangleEstimate;
  double m = LowMedian(spacings);
  const double mean = MeanOfValid(spacings);
  // When median and mean differ by more than a factor of 10, values outside mean / 10 .. 10 mean
  // are dropped and the median is taken again. Worked: spacings 1, 1, 1, 1000 give median 1 and
  // mean 250.75; only 1000 lies in 25.075 .. 2507.5, so m = 1000.
  if (std::min(m, mean) / std::max(m, mean) < 0.1) {
    arofdoubleM kept;
    for (double x : spacings)
      if (mean / 10 <= x && x <= mean * 10) kept.push_back(x);
    if (kept.empty()) return kNoTriangleEstimate;
    m = LowMedian(kept);
  }
  return RoundHalfEven(extent / m);
}

// Index 0, 1 or 2 of the edge (12, 13, 23) with the largest alignment; an edge is passed over
// only when another one is strictly larger.
int MostAligned(const std::array<double, 3>& a) {
  // Ties go to the lower index: {0.7, 0.7, 0.2} returns 0, because edge 0 is strictly smaller than
  // neither other edge.
  if (!(a[0] < a[1] || a[0] < a[2])) return 0;
  if (!(a[1] < a[0] || a[1] < a[2])) return 1;
  return 2;
}

// Kernel-smoothed density of the stations' coordinates in 1024 bins.
void FillDensity(const adatump& stations, bool alongU, double minimum, double extent,
                 arofdoubleM& density) {
  density.assign(kDensityLength, 0.0);
  // The extent is spread over 1023 bin widths, with at least 0.001 so a zero extent does not
  // divide by zero. Each station's position in bin units goes to AddStationKernel.
  const double w = std::max(extent / (kDensityLength - 1), 0.001);
  for (const MeshStation& s : stations) AddStationKernel(density, ((alongU ? s.x : s.y) - minimum) / w);
}

int OccupancyCount(const adatump& stations, bool alongU, double minimum, double extent) {
  double best = -1e30, wsum = 0, wtot = 0;
  int result = 0;
  // Bin counts are scored from 250 down to 2. With a strict greater-than, the largest g wins among
  // equal scores.
  for (int g = 250; g >= 2; --g) {
    const double w = std::max(extent / g, 0.01);
    arofdoubleM h(g + 1, 0.0);
    std::vector<std::pair<double, int>> a(g + 1, {0.0, 0}), b(g + 1, {0.0, 0});
    auto gather = [&](int c, double share) {
      h[c] += share;
      if (share > 0.75) a[c] = {a[c].first + share, a[c].second + 1};
      if (share > 0.5) b[c] = {b[c].first + 1, b[c].second + 1};
    };
    for (const MeshStation& s : stations) {
      const double t = ((alongU ? s.x : s.y) - minimum) / w;
      const int c = std::clamp(static_cast<int>(std::floor(t)), 0, g);
      const double p = 1 - (t - c);
      // Each station's weight is split linearly between grid points c and c + 1: t = 3.25 gives
      // 0.75 to 3 and 0.25 to 4.
      gather(c, p);
      if (c + 1 <= g) gather(c + 1, 1 - p);
    }
    double sh = 0, sa = 0, nb = 0;
    for (int i = 0; i <= g; ++i) {
      sh += h[i] * h[i];
      if (a[i].second != 0) sa += a[i].first / a[i].second;
      if (b[i].second != 0) nb += b[i].first / b[i].second;
    }
    // sa sums, per grid point, the mean of the shares above 0.75, so it is high when stations sit
    // close to grid points. nb counts grid points holding any share above 0.5. The score grows
    // with the fourth power of the mean strong share, with g, and with the sum of squared loads
    // sh.
    const double score = std::pow(sa / (g + 1), 4) * g * sh;
    if (score > best) {
      best = score;
      result = g;
    }
    // Only bin counts larger than their number of well-occupied grid points add nb - 1 to a
    // score-weighted mean.
    if (g > nb) {
      wsum += (nb - 1) * score;
      wtot += score;
    }
  }
  if (wtot != 0) {
    const double d = wsum / wtot;
    // When that mean rounds more than 1 away from the best g, the result becomes the rounded
    // average of the two.
    if (std::abs(RoundHalfEven(d) - result) > 1) result = RoundHalfEven((d + result) / 2);
  }
  return result;
}

// Relative difference of two counts: 10 and 11 give 1 / 11 ≈ 0.091. DoubledRatio compares 2a with
// b, so 5 and 10 give 0.
double Ratio(int a, int b) { return std::abs(a - b) / static_cast<double>(std::max(a, b)); }
double DoubledRatio(int a, int b) {
  return std::abs(2 * a - b) / static_cast<double>(std::max(2 * a, b));
}

// Step divisor of rule 5: a doubled count when two estimates are in a ratio of 2.
double DoubledCountDivisor(int t, int s, int o) {
  struct Pair {
    int a, b, other;
  };
  // (a, b) with h(a, b) < 0.05; the half of b is taken when a lies nearer the third estimate.
  const Pair pairs[] = {{s, o, t}, {s, t, o}, {t, o, s}, {t, s, o}, {o, s, t}, {o, t, s}};
  for (const Pair& p : pairs) {
    // The first listed pair whose doubled a matches b within 5% wins. The step 2r / divisor then
    // follows whichever of a and b lies nearer the third estimate. Worked: t = 10, s = 5, o = 11
    // match on (s, t). Since 5 is farther from 11 than 10 is, the divisor is 2 × 5 + 10 = 20 and
    // the step is r / 10.
    if (DoubledRatio(p.a, p.b) < 0.05) {
      return std::abs(p.a - p.other) < std::abs(p.b - p.other) ? p.a + p.b / 2.0 : 2.0 * p.a + p.b;
    }
  }
  // With no doubled pair, the divisor is t + o when their gap is strictly the smallest, else s +
  // o, so the step is r over that pair's mean.
  return std::abs(t - o) < std::abs(s - t) && std::abs(t - o) < std::abs(s - o) ? t + o : s + o;
}

}  // namespace

AxisReconciliation ReconcileAxisCounts(int t, int s, int o, double r, MeshType meshType) {
  // All three within 1% of s: the step uses their mean, r / ((s + t + o) / 3), and the range comes
  // from s and t within 2..300.
  if (Ratio(s, t) < 0.01 && Ratio(s, o) < 0.01)
    return {3 * r / (s + t + o), std::max(std::min(s, t), 2), std::min(std::max(s, t), 300)};
  // s and t agree within 5%: the step comes from s and the range is widened by one each way. For
  // General meshes the top also stretches to reach o.
  if (Ratio(s, t) < 0.05) {
    const int high = std::max(s, t) + 1;
    return {r / s, std::max(std::min(s, t) - 1, 2),
            meshType == MeshType::General ? std::min(std::max(high - 1, o) + 1, 300)
                                          : std::min(high, 300)};
  }
  if (Ratio(s, o) < 0.05)
    return {r / s, std::max(std::min(s, o) - 1, 2), std::min(std::max(s, o) + 1, 300)};
  if (Ratio(t, o) < 0.05)
    return {r / o, std::max(std::min(t, o) - 1, 2), std::min(std::max(s, o) + 1, 300)};
  // The lowest estimate above 1 sets the lower limit, so kNoTriangleEstimate and counts of 0 or 1
  // are skipped; the upper limit is the largest estimate, capped at 300.
  int low = 1000;
  for (int e : {o, s, t})
    if (e > 1) low = std::min(low, e);
  return {2 * r / DoubledCountDivisor(t, s, o), std::max(2, low),
          std::min(std::max({s, t, o}), 300)};
}

void SortIndexByValue(const arofdoubleM& values, arofintM& order) {
  order.resize(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&values](int a, int b) { return values[a] < values[b]; });
}

void TriangleLineCounts(const MeshState& state, int& nu, int& nv, double umin, double umax,
                        double vmin, double vmax) {
  nu = nv = kNoTriangleEstimate;
  if (state.StationTriangleCount < 0.9 * (state.StationVertexCount - 1 - 1)) return;
  arofdoubleM uSpacings, vSpacings;
  // StationTriangles is indexed from 1, and StationVertexIndex maps its 1-based vertices to
  // MeshStations.
  for (int t = 1; t <= state.StationTriangleCount; ++t) {
    const TriTriangle& tri = state.StationTriangles[t];
    auto station = [&state](int vertex) -> const MeshStation& {
      return state.MeshStations[state.StationVertexIndex[vertex - 1]];
    };
    const std::array<const MeshStation*, 3> p{&station(tri.p1), &station(tri.p2), &station(tri.p3)};
    // Edges 12, 13, 23: |du|, |dv| and the alignments with u and v.
    constexpr int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    std::array<double, 3> du{}, dv{}, alongU{}, alongV{};
    for (int e = 0; e < 3; ++e) {
      du[e] = std::fabs(p[ends[e][0]]->x - p[ends[e][1]]->x);
      dv[e] = std::fabs(p[ends[e][0]]->y - p[ends[e][1]]->y);
      const double d = std::hypot(du[e], dv[e]);
      alongU[e] = du[e] / d;
      alongV[e] = dv[e] / d;
    }
    // The other two edges of each most-aligned edge, in the order in which they are compared.
    constexpr int vPairs[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    constexpr int uPairs[3][2] = {{2, 1}, {2, 0}, {0, 1}};
    // For the edge most aligned with u, the v spacing comes from whichever of the other two edges
    // is more aligned with v, and the u spacing is chosen the same way with the axes swapped.
    const int* vp = vPairs[MostAligned(alongU)];
    const double vSpacing = alongV[vp[0]] > alongV[vp[1]] ? dv[vp[0]] : dv[vp[1]];
    const int* up = uPairs[MostAligned(alongV)];
    const double uSpacing = alongU[up[0]] > alongU[up[1]] ? du[up[0]] : du[up[1]];
    // Zero spacings from stations equal on an axis are left out, so they do not pull the median
    // down to its 0.01 floor.
    if (vSpacing != 0) vSpacings.push_back(vSpacing);
    if (uSpacing != 0) uSpacings.push_back(uSpacing);
  }
  nu = CountFromSpacings(uSpacings, std::fabs(umax - umin));
  nv = CountFromSpacings(vSpacings, std::fabs(vmax - vmin));
}

int FindSpectralPeaks(const arofdoubleM& density, arofintM& candidates) {
  arofcomplexM peaks = MergePeaks(SplinePeaks(RealSpectrum(density, kSpectrumLength), 4 * (kSpectrumLength - 2)));
  SortPeaks(peaks, 2);
  if (peaks.size() > 3) peaks.resize(3);
  candidates.clear();
  for (const complexM& p : peaks) {
    // A whole position gives one candidate and a fractional one gives both neighbours: 7.4 gives 7
    // and 8.
    if (p.re == std::floor(p.re)) {
      candidates.push_back(static_cast<std::int32_t>(p.re));
    } else {
      candidates.push_back(static_cast<std::int32_t>(std::floor(p.re)));
      candidates.push_back(static_cast<std::int32_t>(std::ceil(p.re)));
    }
  }
  return peaks.empty() ? 1 : RoundHalfEven(peaks.front().re);
}

void SpectralLineCounts(const MeshState& state, int& nu, int& nv, arofintM& uCandidates,
                        arofintM& vCandidates, double umin, double umax, double vmin, double vmax) {
  arofdoubleM density;
  FillDensity(state.MeshStations, true, umin, std::fabs(umax - umin), density);
  nu = FindSpectralPeaks(density, uCandidates);
  FillDensity(state.MeshStations, false, vmin, std::fabs(vmax - vmin), density);
  nv = FindSpectralPeaks(density, vCandidates);
}

void OccupancyLineCounts(const MeshState& state, int& nu, int& nv, double umin, double umax,
                         double vmin, double vmax) {
  nu = OccupancyCount(state.MeshStations, true, umin, std::fabs(umax - umin));
  nv = OccupancyCount(state.MeshStations, false, vmin, std::fabs(vmax - vmin));
}

LineCountReconciliation ReconcileLineCounts(const MeshState& state, MeshType meshType, double umin,
                                            double umax, double vmin, double vmax) {
  LineCountReconciliation r;
  int tu, tv, su, sv, ou, ov;
  TriangleLineCounts(state, tu, tv, umin, umax, vmin, vmax);
  SpectralLineCounts(state, su, sv, r.uCandidates, r.vCandidates, umin, umax, vmin, vmax);
  OccupancyLineCounts(state, ou, ov, umin, umax, vmin, vmax);
  const double ru = std::fabs(umax - umin), rv = std::fabs(vmax - vmin);
  const AxisReconciliation u = ReconcileAxisCounts(tu, su, ou, ru, meshType);
  const AxisReconciliation v = ReconcileAxisCounts(tv, sv, ov, rv, meshType);
  r.stepU = u.step;
  r.stepV = v.step;
  r.uLow = u.low;
  r.uHigh = u.high;
  r.vLow = v.low;
  r.vHigh = v.high;
  r.nu = r.stepU == 0 ? 1 : RoundHalfEven(ru / r.stepU);
  r.nv = r.stepV == 0 ? 1 : RoundHalfEven(rv / r.stepV);
  // Too few cells for the stations: take the largest v estimate. (The rule's alternative for
  // u never applies: it is reached only when uLow - uHigh > 3, and uLow <= uHigh.)
  const int stations = static_cast<int>(state.MeshStations.size());
  // There are too few cells when they number no more than 2 (stations - 1). Worked: 20 stations
  // need more than 38 cells, so nu = 4 and nv = 9 (36 cells) switch nv to the largest v estimate
  // and recompute stepV from it.
  if (2 * (stations - 1) > r.nu * r.nv) {
    r.nv = std::max({sv, tv, ov});
    r.stepV = rv / r.nv;
  }
  return r;
}

}  // namespace pelvanor::mesh

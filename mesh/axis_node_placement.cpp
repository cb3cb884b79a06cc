/*
 * Turns the stations' coordinates along one axis into grid-line positions. They are binned into a
 * kernel-weighted histogram of 14 bins per requested line, and an Akima spline of it gives the
 * peaks. The histogram is smoothed round by round until no more than count - 2 peaks remain. The
 * strongest of those, plus both ends, are spread where crowded, mapped back to coordinates and
 * snapped to the stations near them, using and overwriting the stations' marks. InsertExtraNodes
 * works on its own on any ascending positions.
 */
#include "mesh/axis_node_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numerics/akima_spline.h"
#include "numerics/statistics.h"

namespace pelvanor::mesh {
namespace {

struct CurvePoint {
  double t = 0;      // bin coordinate
  double value = 0;  // spline value
};
using CurvePoints = std::vector<CurvePoint>;

double Coordinate(const MeshStation& s, bool axisU) { return axisU ? s.x : s.y; }

// Histogram of the station coordinates with the 1-2-3-5-3-2-1 kernel split between the two
// nearest bins.
arofdoubleM StationHistogram(const adatump& stations, bool axisU, double cmin, double h, int L) {
  // The kernel sums to 17, so every station adds 17 in total; spread clamps offsets past either
  // end onto the end bins, which gathers weight there.
  static constexpr double kKernel[7] = {1, 2, 3, 5, 3, 2, 1};
  arofdoubleM hist(L, 0.0);
  auto spread = [&](int centre, double weight) {
    for (int o = -3; o <= 3; ++o) hist[std::clamp(centre + o, 0, L - 1)] += kKernel[o + 3] * weight;
  };
  for (const MeshStation& s : stations) {
    const double E = (Coordinate(s, axisU) - cmin) / h;
    const int b = static_cast<int>(std::clamp(std::nearbyint(E), 0.0, L - 1.0));
    // Example: E = 4.3 gives b = 4 and b2 = 5 with weights 0.7 and 0.3; a whole-number E puts all
    // its weight on b and zero on b2.
    const int b2 = b > E ? std::max(b - 1, 0) : std::min(b + 1, L - 1);
    const double wb = 1 - std::fabs(b - E);
    spread(b, wb);
    spread(b2, 1 - wb);
  }
  return hist;
}

arofdoubleM SplineOf(const arofdoubleM& hist) {
  arofdoubleM x(hist.size()), table;
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  BuildAkimaSpline(x, hist, static_cast<int>(hist.size()), table);
  return table;
}

// Peaks (separated by at least 3 bins, above 1) and the valleys between them of the spline,
// sampled every 0.1 bin from 2 to L - 3.
void FindPeaks(const arofdoubleM& spline, int L, CurvePoints& peaks, CurvePoints& valleys) {
  peaks.clear();
  valleys.clear();
  CurvePoint low{0, 1e100};
  // t runs from 2 to L - 3 in steps of 0.1, so the neighbour samples at t ± 0.1 stay inside the
  // spline's range 0..L-1.
  for (int tt = 20; tt <= 10 * (L - 1) - 20; ++tt) {
    const double t = tt / 10.0;
    const double s = EvalSpline(spline, t);
    if (s < low.value) low = {t, s};
    // low keeps tracking the lowest sample since the last kept peak, so valleys ends up one entry
    // longer than peaks: the valley before each peak, then the one after the last.
    if (!(s > EvalSpline(spline, t - 0.1) && s > EvalSpline(spline, t + 0.1) && s > 1)) continue;
    if (peaks.empty() || std::fabs(t - peaks.back().t) >= 3) {
      peaks.push_back({t, s});
      valleys.push_back(low);
      low = {0, 1e30};
    } else if (s > peaks.back().value) {
      peaks.back() = {t, s};
    }
  }
  valleys.push_back(low);
}

// Smooths the histogram once, less where peaks are far apart and valleys deep, so that weak
// and close peaks merge first.
void SmoothHistogram(arofdoubleM& hist, const CurvePoints& peaks, const CurvePoints& valleys, int n) {
  const int L = static_cast<int>(hist.size());
  // Needs at least one peak, because the fallbacks below read peaks.front(); the only caller
  // smooths only when it finds more peaks than n - 2.
  CurvePoints G = peaks;
  G.insert(G.end(), valleys.begin(), valleys.end());
  std::stable_sort(G.begin(), G.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
  const double histMax = *std::max_element(hist.begin(), hist.end());
  arofdoubleM weight(L, 0.0);
  for (int i = 0; i < L; ++i) {
    double depth = 1e9;
    bool inside = false;
    for (std::size_t g = 0; g + 1 < G.size(); ++g)
      if (G[g].t <= i && i <= G[g + 1].t) {
        depth = std::min(depth, std::fabs(G[g + 1].value - G[g].value));
        inside = true;
      }
    if (!inside)
      depth = i >= G.front().t ? std::fabs(G.back().value - hist[L - 1]) : std::fabs(G.front().value - hist[0]);
    double gap = 1e30;
    bool between = false;
    for (std::size_t p = 0; p + 1 < peaks.size(); ++p)
      if (peaks[p].t <= i && i <= peaks[p + 1].t) {
        gap = std::min(gap, peaks[p + 1].t - peaks[p].t);
        between = true;
      }
    if (!between) gap = i >= peaks.front().t ? (L - 1) - peaks.back().t : peaks.front().t;
    gap = std::max(1.0, gap);
    // Example: gap 14 and depth a quarter of histMax give 2 * 2 * 0.5 = 2 before normalising;
    // larger weights keep a bin closer to its value.
    weight[i] = (gap / 7) * (gap / 7) * std::sqrt(depth / histMax);
  }
  const double maxWeight = *std::max_element(weight.begin(), weight.end());
  double sum = 0;
  for (double& w : weight) {
    if (maxWeight > 0) w /= maxWeight;
    sum += w;
  }
  // Example: L = 70, n = 5 and weights summing to 35 give D = 100.
  double D = sum > 0 ? std::min(static_cast<double>(L) * n * 10 / sum, 5000.0) : 5000.0;
  const arofdoubleM o = hist;
  double oo = 0;
  for (double x : o) oo += x * x;
  for (int attempt = 0; attempt < 10; ++attempt) {
    double dd = 0;
    for (int i = 0; i < L; ++i) {
      const double C = D * weight[i];
      // Each attempt smooths the saved original o again with the new D, so attempts do not
      // compound.
      hist[i] = (o[std::max(i - 1, 0)] + C * o[i] + o[std::min(i + 1, L - 1)]) / (C + 2);
      dd += (hist[i] - o[i]) * (hist[i] - o[i]);
    }
    // r is the change in percent of the histogram's size; D is tuned until the change lies between
    // 0.1 and 1 percent, or the tenth attempt's result stays.
    const double r = oo > 0 ? 100 * std::sqrt(dd / oo) : 0;
    if (r > 1)
      D *= 1.1;
    else if (r < 0.1)
      D /= 1.1;
    else
      break;
  }
}

// Moves inner entries that crowd a neighbour towards the middle of their neighbours, as far as
// the spline stays close to the entry's value.
void RelieveCrowding(CurvePoints& points, const arofdoubleM& spline) {
  for (int pass = 0; pass < 11; ++pass)
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      const double m = std::min(points[i].t - points[i - 1].t, points[i + 1].t - points[i].t);
      const double w = points[i + 1].t - points[i - 1].t;
      // Example: neighbours at 0 and 10 with the entry at 3 give m / w = 0.3, so the entry moves.
      if (!(w > 0) || m / w >= 0.45) continue;
      const double middle = (points[i - 1].t + points[i + 1].t) / 2;
      const double start = points[i].t, value = points[i].value;
      for (int step = 0; step <= 20; ++step) {
        const double c = start + (middle - start) * step / 20;
        const double s = EvalSpline(spline, c);
        const double diff = std::fabs(s - value);
        // Every step of the 21 is tested, so a later step that passes can still move the entry
        // after an earlier one failed.
        if (diff / std::max(std::fabs(value), s) < 0.15 || diff < 0.5) points[i].t = c;
      }
    }
}

}  // namespace

arofdoubleM PlaceAxisNodes(MeshState& state, bool axisU, int count) {
  adatump& stations = state.MeshStations;
  if (stations.empty()) return {};
  const int n = std::max(2, std::abs(count));
  double cmin = 1e30, cmax = -1e30;
  for (const MeshStation& s : stations) {
    cmin = std::min(cmin, Coordinate(s, axisU));
    cmax = std::max(cmax, Coordinate(s, axisU));
  }
  const int L = 14 * n;
  // The 0.001 floor keeps h above zero when every station has the same coordinate.
  const double h = std::max((cmax - cmin) / (L - 1), 0.001);
  arofdoubleM hist = StationHistogram(stations, axisU, cmin, h, L);

  CurvePoints peaks, valleys, previous;
  arofdoubleM spline;
  for (int round = 1; round <= kMaxPeakRounds; ++round) {
    previous = peaks;
    spline = SplineOf(hist);
    FindPeaks(spline, L, peaks, valleys);
    const bool tooMany = static_cast<int>(peaks.size()) > n - 2;
    if (tooMany) SmoothHistogram(hist, peaks, valleys, n);
    // At least three rounds run; each smoothing changes hist, and the next round fits a new spline
    // to it.
    if (!tooMany && round >= 3) break;
  }
  // When the last smoothing merged too many peaks, the round before it is used; the resize below
  // trims it to n - 2.
  if (static_cast<int>(peaks.size()) < n - 2 && !previous.empty()) peaks = previous;

  std::stable_sort(peaks.begin(), peaks.end(), [L](const CurvePoint& a, const CurvePoint& b) {
    if (a.value != b.value) return a.value > b.value;
    // Higher peaks come first; among equal ones, the one nearer the middle bin is kept.
    return std::fabs(a.t - L / 2.0) < std::fabs(b.t - L / 2.0);
  });
  // The n - 2 strongest inner peaks, plus the ends at bins 0 and L - 1, make at most n entries.
  peaks.resize(std::min<std::size_t>(n - 2, peaks.size()));
  peaks.push_back({0, hist[0]});
  peaks.push_back({L - 1.0, hist[L - 1]});
  std::stable_sort(peaks.begin(), peaks.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
  RelieveCrowding(peaks, spline);

  arofdoubleM positions(peaks.size());
  for (std::size_t k = 0; k < peaks.size(); ++k) positions[k] = cmin + peaks[k].t * h;
  // The ends lie at the extreme coordinates, also when the bin width was raised to its minimum.
  positions.front() = cmin;
  positions.back() = cmax;

  // Snap each position to the robust mean of the not yet taken stations within 2 bins.
  for (MeshStation& s : stations) s.mark = 0;
  arofdoubleM near;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    near.clear();
    for (MeshStation& s : stations) {
      if (s.mark) continue;
      const double bin = std::clamp(std::nearbyint((Coordinate(s, axisU) - cmin) / h), 0.0, L - 1.0);
      // Positions are visited in ascending order, and a marked station is skipped, so each station
      // helps snap at most one position.
      if (std::fabs(bin - peaks[k].t) <= 2) {
        s.mark = 1;
        near.push_back(Coordinate(s, axisU));
      }
    }
    if (near.empty()) continue;
    const double centre = RobustMean(near);
    // A robust mean more than 2 bins away leaves the position where the peak put it.
    if (std::fabs(centre - positions[k]) < 2 * h) positions[k] = centre;
  }
  return positions;
}

void InsertExtraNodes(arofdoubleM& p, double ratio) {
  const std::size_t n0 = p.size();
  while (p.size() >= 3) {
    const std::size_t last = p.size() - 2;  // index of the last interval
    arofdoubleM q(last + 1);
    for (std::size_t k = 0; k <= last; ++k) q[k] = std::fabs(p[k + 1] - p[k]);
    // An end interval compares with its one neighbour, an inner one with the narrower of its two.
    auto reference = [&](std::size_t c) {
      if (c == 0) return q[1];
      if (c == last) return q[c - 1];
      return std::min(q[c - 1], q[c + 1]);
    };
    std::size_t chosen = q.size();
    for (std::size_t c = 0; c <= last; ++c)
      if (q[c] > ratio * reference(c) && (chosen == q.size() || q[c] > q[chosen])) chosen = c;
    if (chosen == q.size()) return;
    const std::size_t c = chosen;
    double estimate;
    if (c == 0)
      estimate = q[0] / q[1] / ratio;
    else if (c == last)
      estimate = q[last] / q[last - 1] / ratio;
    else
      estimate = (q[c] / std::max(q[c - 1], q[c + 1]) / ratio + q[c] / std::min(q[c - 1], q[c + 1]) / ratio) / 2;
    // Example: width 10 between neighbours 2 and 4 with ratio 1.5 gives (10/4/1.5 + 10/2/1.5)/2 =
    // 2.5, rounded by nearbyint to 2, so 3 parts.
    const int cnt = std::isnan(estimate) ? 1 : static_cast<int>(std::nearbyint(std::clamp(estimate, 1.0, 3.0)));
    arofdoubleM parts(cnt + 1);
    for (int j = 1; j <= cnt + 1; ++j)
      parts[j - 1] = c == 0 ? q[1] : c == last ? q[last - 1] : q[c - 1] + (q[c + 1] - q[c - 1]) * j / (cnt + 2);
    double total = 0;
    for (double s : parts) total += s;
    arofdoubleM widths;
    for (std::size_t k = 0; k <= last; ++k) {
      if (k != c) {
        widths.push_back(q[k]);
        continue;
      }
      // Scaling by q[c] / total keeps the split interval at its width, so no other position moves.
      for (double s : parts) widths.push_back(total > 0 ? q[c] * s / total : q[c] / parts.size());
    }
    arofdoubleM rebuilt{p[0]};
    for (double w : widths) rebuilt.push_back(rebuilt.back() + w);
    p = std::move(rebuilt);
    // Example: 5 original positions (4 intervals) stop the loop once there are more than 6
    // intervals.
    if (static_cast<double>(p.size() - 1) > 1.5 * (static_cast<double>(n0) - 1)) return;
  }
}

}  // namespace pelvanor::mesh

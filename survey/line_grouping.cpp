/*
 * Sorts plan stations into straight survey lines. CreateLinesAuto folds near-coincident stations
 * into one, then runs three groupings on the rest: neighbour chains with y stretched, neighbour
 * chains with x stretched, and fitted lines. It keeps the grouping with the lowest Score, maps its
 * indices back to the input, reinserts the folded stations and orders the lines. Each grouping
 * shifts points to a small origin, scales one axis by kStretch before the neighbour search, and
 * then grows and merges groups. Output drops groups of fewer than three and gives each kept group
 * a two-node polyline between its farthest members.
 */
#include "survey/line_grouping.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/gauss_jordan.h"
#include "numerics/svd.h"

namespace pelvanor::survey {

namespace {

using Neighbours = std::vector<std::array<int, 3>>;

constexpr double kStretch = 5;
// Stations closer than about 0.316 plan units are treated as one.
constexpr double kMergeDistance2 = 0.1;  // squared plan distance of merged stations

double Dist2(complexM a, complexM b) {
  const double dx = a.re - b.re, dy = a.im - b.im;
  return dx * dx + dy * dy;
}

bool ContainsInt(const arofintM& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Returns the value's position, whether it was already present or has just been appended.
int AddUniqueInt(arofintM& list, int v) {
  const auto it = std::find(list.begin(), list.end(), v);
  if (it != list.end()) return static_cast<int>(it - list.begin());
  list.push_back(v);
  return static_cast<int>(list.size()) - 1;
}

// Three nearest other points of every point (plain squared distance, lowest index on ties); a
// slot without a candidate holds point 0.
Neighbours FindNeighbours(const arofcomplexM& p) {
  const int n = static_cast<int>(p.size());
  Neighbours nb(p.size(), {0, 0, 0});
  for (int j = 0; j < n; ++j)
    for (int slot = 0; slot < 3; ++slot) {
      double best = 1e30;
      int found = 0;
      for (int k = 0; k < n; ++k) {
        if (k == j) continue;
        bool taken = false;
        for (int q = 0; q < slot; ++q) taken = taken || nb[j][q] == k;
        if (taken) continue;
        const double d = Dist2(p[j], p[k]);
        if (d < best) best = d, found = k;
      }
      nb[j][slot] = found;
    }
  return nb;
}

// Moves the smallest x and the smallest y to origin without changing relative positions: (5,7) and
// (6,9) with origin 0.1 become (0.1,0.1) and (1.1,2.1).
arofcomplexM Shifted(const arofcomplexM& points, double origin) {
  double minX = 1e300, minY = 1e300;
  for (const auto& q : points) minX = std::min(minX, q.re), minY = std::min(minY, q.im);
  arofcomplexM out = points;
  for (auto& q : out) q = {q.re - minX + origin, q.im - minY + origin};
  return out;
}

arofcomplexM Members(const arofintM& group, const arofcomplexM& p) {
  arofcomplexM out;
  for (int m : group) out.push_back(p[m]);
  return out;
}

// The misfit of groups of three or more, scaled by all points divided by covered points, so
// leaving points out raises the score. Example: 10 points with groups covering 8 and a misfit sum
// of 2 score 2.5. A grouping without any such group scores kNoGrouping.
double Score(const ararofintM& groups, const arofcomplexM& p) {
  double sum = 0;
  std::size_t members = 0;
  for (const auto& g : groups) {
    if (g.size() < 3) continue;
    LineFit fit;
    sum += GroupMisfit(Members(g, p), fit);
    members += g.size();
  }
  if (members == 0) return kNoGrouping;
  return sum * static_cast<double>(p.size()) / static_cast<double>(members);
}

// The two points of the group farthest apart (the first such ordered pair), the one nearer the
// coordinate origin first.
arofcomplexM FarthestPair(const arofintM& group, const arofcomplexM& p) {
  double best = -1e39;
  int bi = group[0], bj = group[0];
  for (int i : group)
    for (int j : group)
      if (const double d = Dist2(p[i], p[j]); d > best) best = d, bi = i, bj = j;
  const complexM origin{0, 0};
  // Output passes the unshifted points, so "nearer the origin" refers to input coordinates.
  if (Dist2(p[bj], origin) < Dist2(p[bi], origin)) std::swap(bi, bj);
  return {p[bi], p[bj]};
}

GroupingResult Output(const ararofintM& groups, double score, const arofcomplexM& original) {
  GroupingResult r;
  r.score = score;
  for (const auto& g : groups) {
    if (g.size() < 3) continue;
    r.groups.push_back(g);
    r.polylines.push_back(FarthestPair(g, original));
  }
  return r;
}

// --- first method ---

// Fitted line of a group in stretched coordinates (u, w): orientation 0 fits w = a + b u,
// orientation 1 u = a + b w, -1 no line; mean of the fitted coordinate.
struct GroupFit {
  double a = 0, b = 0, mean = 0;
  int orientation = -1;
};

// Least squares of the dependent coordinate on the independent one through the 2x2 normal
// equations. A singular system leaves a flat line at the mean, and slopes below 1e-10 are set to
// zero so relative-change tests compare exact zeros.
GroupFit FitOriented(const arofcomplexM& uw, int orientation) {
  GroupFit f;
  f.orientation = orientation;
  double n = 0, si = 0, sii = 0, sd = 0, sid = 0;
  for (const auto& q : uw) {
    const double ind = orientation == 0 ? q.re : q.im, dep = orientation == 0 ? q.im : q.re;
    n += 1, si += ind, sii += ind * ind, sd += dep, sid += ind * dep;
  }
  ararofdoubleM a{{n, si}, {si, sii}};
  arofdoubleM rhs{sd, sid}, x{sd / n, 0};
  if (!SolveGaussJordan(a, rhs, x)) x = {sd / n, 0};
  f.a = x[0];
  f.b = std::abs(x[1]) < 1e-10 ? 0 : x[1];
  f.mean = sd / n;
  return f;
}

struct Stretched {
  int mode;
  complexM operator()(complexM q) const {
    // Mode 0 scales y by kStretch, and mode 1 scales x.
    return mode == 0 ? complexM{q.re, kStretch * q.im} : complexM{kStretch * q.re, q.im};
  }
};

arofcomplexM StretchedMembers(const arofintM& group, const arofcomplexM& p, int mode) {
  arofcomplexM out;
  for (int m : group) out.push_back(Stretched{mode}(p[m]));
  return out;
}

GroupFit FitGroupLine(const arofintM& group, const arofcomplexM& p, int mode) {
  // A group of two or fewer gets orientation -1, which TryMerge refuses as a merge target.
  if (group.size() <= 2) return {};
  const arofcomplexM uw = StretchedMembers(group, p, mode);
  double u0 = 1e300, u1 = -1e300, w0 = 1e300, w1 = -1e300;
  for (const auto& q : uw) u0 = std::min(u0, q.re), u1 = std::max(u1, q.re), w0 = std::min(w0, q.im), w1 = std::max(w1, q.im);
  const double ru = u1 - u0, rw = w1 - w0;
  // Mode 0 fits u on w only when the w range is at least ten times the u range (ru 2 and rw 25
  // give orientation 1); mode 1 fits w on u only when the u range is at least ten times the w
  // range.
  const int orientation = mode == 0 ? (10 * ru <= rw ? 1 : 0) : (10 * rw <= ru ? 0 : 1);
  return FitOriented(uw, orientation);
}

// Whether group a's line hardly changes when the members of k join it (f weighs the sizes);
// value: the sum of the relative changes of slope and intercept.
bool TryMerge(const GroupFit& fitA, const arofintM& a, const arofintM& k, double f, const arofcomplexM& p, int mode,
              double& value) {
  if (fitA.orientation < 0) return false;
  arofintM both = k;
  both.insert(both.end(), a.begin(), a.end());
  const GroupFit u = FitOriented(StretchedMembers(both, p, mode), fitA.orientation);
  // The 1e-14 keeps the quotient finite when both slopes are zero.
  const double rb = std::abs(fitA.b - u.b) / (std::max(std::abs(u.b), std::abs(fitA.b)) + 1e-14);
  const double ra = std::abs(fitA.a - u.a) / (std::max(std::abs(u.a), std::abs(fitA.a)) + 1e-14);
  value = ra + rb;
  // The thresholds scale with f. For a group of 8 and a single joining point, f = sqrt(2/9), about
  // 0.47, so the slope may change by 0.47 % and the intercept by 0.047 %.
  return rb < 0.01 * f && ra < 0.001 * f;
}

// A breadth-first walk from each unused point along links where U is among V's three neighbours.
// At the root, the first linked neighbour fixes a reference direction, and other root links must
// lie within 20 degrees of it. Away from the root, V joins when the angle at U between V and U's
// parent is at most 20 degrees. LinkAngle folds angles, so continuing straight in either direction
// counts as 0.
ararofintM NeighbourChains(const arofcomplexM& p, const Neighbours& nb) {
  const int n = static_cast<int>(p.size());
  std::vector<char> used(p.size(), 0);
  arofintM parent(p.size(), -1);
  ararofintM groups;
  auto mutual = [&](int v, int u) { return nb[v][0] == u || nb[v][1] == u || nb[v][2] == u; };
  for (int P = 0; P < n; ++P) {
    if (used[P]) continue;
    arofintM G{P};
    used[P] = 1;
    parent[P] = -1;
    int ref = -1;
    for (std::size_t gi = 0; gi < G.size(); ++gi) {
      const int U = G[gi];
      for (int slot = 0; slot < 3; ++slot) {
        const int V = nb[U][slot];
        if (!mutual(V, U) || used[V]) continue;
        if (!ContainsInt(G, V)) parent[V] = U;
        const bool root = U == P;
        if (root) {
          if (ref < 0) ref = V;
          else if (LinkAngle(p[V], p[U], p[ref]) > 20) continue;
        }
        if (root || LinkAngle(p[V], p[U], p[parent[U]]) <= 20) {
          AddUniqueInt(G, V);
          used[V] = 1;
        }
      }
    }
    groups.push_back(G);
  }
  return groups;
}

// Merges group `from` into group `into` and refits it.
void MergeInto(ararofintM& groups, std::vector<GroupFit>& fits, std::size_t into, std::size_t from,
               const arofcomplexM& p, int mode) {
  // Callers always pass from after into, so erasing from leaves the index of into valid.
  groups[into].insert(groups[into].end(), groups[from].begin(), groups[from].end());
  groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(from));
  fits.erase(fits.begin() + static_cast<std::ptrdiff_t>(from));
  fits[into] = FitGroupLine(groups[into], p, mode);
}

// Passes over the groups, each merging the first group that has an accepted partner with its best
// one (the smallest value) and starting again from the first group, until a pass merges nothing.
// After a merge into group c only c has changed, so a group before it can now accept c alone: the
// groups before c are tried against c, and the full scans go on from c. This gives the merges of
// the restarted passes without rescanning every earlier pair.
void MergeChains(ararofintM& groups, std::vector<GroupFit>& fits, const arofcomplexM& p, int mode) {
  auto accepts = [&](std::size_t a, std::size_t k, double& v) {
    const double f = std::sqrt((groups[k].size() + 1.0) / (groups[a].size() + 1.0));
    return TryMerge(fits[a], groups[a], groups[k], f, p, mode, v);
  };
  std::size_t j = 0;
  while (j < groups.size()) {
    double best = 1e30;
    std::size_t bk = 0;
    for (std::size_t k = j + 1; k < groups.size(); ++k) {
      double v;
      if (accepts(j, k, v) && v < best) {
        best = v, bk = k;
        // A value of zero cannot be beaten, so the scan stops early.
        if (best == 0) break;
      }
    }
    if (best >= 1e30) {
      ++j;
      continue;
    }
    MergeInto(groups, fits, j, bk, p, mode);
    std::size_t changed = j;
    for (std::size_t i = 0; i < changed;) {
      double v;
      if (accepts(i, changed, v)) {
        MergeInto(groups, fits, i, changed, p, mode);
        changed = i;
        i = 0;
      } else {
        ++i;
      }
    }
    // The full scan resumes at the group that changed last; groups before it have just been
    // retried against it.
    j = changed;
  }
}

// Each point not in a group of three or more is tested alone against every group. The group with
// the smallest accepted value takes it and is refitted. f = sqrt(1 / (size + 1)) tightens the
// thresholds for larger groups.
void AttachSingles(ararofintM& groups, std::vector<GroupFit>& fits, const arofcomplexM& p, int mode) {
  std::vector<char> used(p.size(), 0);
  for (const auto& g : groups)
    if (g.size() >= 3)
      for (int m : g) used[m] = 1;
  for (int j = 0; j < static_cast<int>(p.size()); ++j) {
    if (used[j]) continue;
    double best = 1e30;
    std::size_t bg = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      double v;
      if (TryMerge(fits[g], groups[g], {j}, std::sqrt(1.0 / (groups[g].size() + 1.0)), p, mode, v) && v < best)
        best = v, bg = g;
    }
    if (best >= 1e30) continue;
    groups[bg].push_back(j);
    fits[bg] = FitGroupLine(groups[bg], p, mode);
  }
}

// --- second method ---

double MeanDistance(const arofintM& group, const arofcomplexM& p, const LineFit& fit) {
  double sum = 0;
  for (int m : group) sum += fit.Distance(p[m]);
  return sum / static_cast<double>(group.size());
}

// Whether x differences to the nearest neighbours add up to more than y differences.
bool StretchX(const arofcomplexM& p) {
  double sx = 0, sy = 0;
  for (std::size_t j = 0; j < p.size(); ++j) {
    double best = 1e300;
    std::size_t nearest = j;
    for (std::size_t k = 0; k < p.size(); ++k)
      if (k != j && Dist2(p[j], p[k]) < best) best = Dist2(p[j], p[k]), nearest = k;
    sx += std::abs(p[nearest].re - p[j].re);
    sy += std::abs(p[nearest].im - p[j].im);
  }
  return sx > sy;
}

// Seeds a group at each unused point K and always takes its nearest neighbour. Further neighbours
// of members join only within 10 degrees of the direction from G[0] to G[1]. After a fit, members
// farther than 5 times the misfit are dropped, and any later point within 3 times the misfit is
// added, even one already used elsewhere.
ararofintM GrowFittedLines(const arofcomplexM& s, const Neighbours& nb) {
  const int n = static_cast<int>(s.size());
  std::vector<char> used(s.size(), 0);
  ararofintM groups;
  for (int K = 0; K < n; ++K) {
    if (used[K]) continue;
    arofintM G{K};
    used[K] = 1;
    for (std::size_t gi = 0; gi < G.size(); ++gi)
      for (int slot = 0; slot < 3; ++slot) {
        const int V = nb[G[gi]][slot];
        if (slot == 0 || (G.size() >= 2 && LinkAngle(s[G[1]], s[G[0]], s[V]) < 10)) AddUniqueInt(G, V);
      }
    LineFit fit;
    const double N = GroupMisfit(Members(G, s), fit);
    // Walks backwards so erasing a member does not skip the next one.
    for (std::size_t m = G.size(); m-- > 0;) {
      if (fit.Distance(s[G[m]]) < 5 * N) used[G[m]] = 1;
      else G.erase(G.begin() + static_cast<std::ptrdiff_t>(m));
    }
    for (int t = K + 1; t < n; ++t)
      if (fit.Distance(s[t]) < 3 * N) AddUniqueInt(G, t), used[t] = 1;
    groups.push_back(G);
  }
  return groups;
}

// For each group j in turn, this refits j and absorbs the last later group whose mean distance
// from j's line is within 5 times j's misfit. It repeats until no group is absorbed, then moves on
// to the next j.
void MergeFittedLines(ararofintM& groups, const arofcomplexM& s) {
  for (std::size_t j = 0; j < groups.size(); ++j) {
    for (bool merged = true; merged;) {
      merged = false;
      if (groups[j].empty()) break;
      LineFit fit;
      const double N = GroupMisfit(Members(groups[j], s), fit);
      for (std::size_t k = groups.size() - 1; k > j; --k) {
        if (MeanDistance(groups[k], s, fit) > 5 * N) continue;
        for (int m : groups[k]) AddUniqueInt(groups[j], m);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(k));
        merged = true;
        break;
      }
    }
  }
}

// True when line b (two nodes) goes before line a.
bool LineGoesBefore(const arofcomplexM& b, const arofcomplexM& a) {
  // Lines running mainly in x come first, ordered by the y of their second node; the others
  // follow, ordered by the x of their second node.
  auto xDominant = [](const arofcomplexM& l) { return std::abs(l[0].re - l[1].re) > std::abs(l[0].im - l[1].im); };
  const bool xb = xDominant(b), xa = xDominant(a);
  if (xb && !xa) return true;
  if (xb && xa) return b[1].im < a[1].im;
  if (!xb && !xa) return b[1].re < a[1].re;
  return false;
}

}  // namespace

// Perpendicular distance from the line v = a + b u, where vertical swaps the roles of x and y.
double LineFit::Distance(complexM p) const {
  const double u = vertical ? p.im : p.re, v = vertical ? p.re : p.im;
  return std::abs(a + b * u - v) / std::sqrt(b * b + 1);
}

double GroupMisfit(const arofcomplexM& points, LineFit& fit) {
  fit = {};
  // y on x unless the group runs more north-south than east-west (every x equal among them): the
  // regression of y on x of a steep, slightly scattered line would misjudge its misfit.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const auto& q : points) x0 = std::min(x0, q.re), x1 = std::max(x1, q.re), y0 = std::min(y0, q.im), y1 = std::max(y1, q.im);
  fit.vertical = y1 - y0 > x1 - x0;
  double n = 0, su = 0, suu = 0, sv = 0, suv = 0;
  for (const auto& q : points) {
    const double u = fit.vertical ? q.im : q.re, v = fit.vertical ? q.re : q.im;
    n += 1, su += u, suu += u * u, sv += v, suv += u * v;
  }
  arofdoubleM x{0, 0};
  // The normal equations are solved by SVD; on failure a and b stay 0.
  if (SolveSVD({{n, su}, {su, suu}}, {sv, suv}, x, 1e-30)) fit.a = x[0], fit.b = x[1];
  double sum = 0;
  for (const auto& q : points) sum += fit.Distance(q);
  // The 0.1 floor keeps thresholds such as 5 times the misfit above zero: an exactly straight
  // group still accepts points within 0.5.
  return std::max(sum / n, 0.1);
}

// The angle at U between UV and UW, folded into 0..90 degrees: V(1,0), U(0,0), W(-1,0) give 180,
// folded to 0. A zero-length leg gives 0.
double LinkAngle(complexM V, complexM U, complexM W) {
  const double ax = V.re - U.re, ay = V.im - U.im, bx = W.re - U.re, by = W.im - U.im;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la == 0 || lb == 0) return 0;
  const double c = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
  const double d = std::acos(c) * 180 / M_PI;
  return std::min(d, 180 - d);
}

GroupingResult GroupByNeighbourChains(const arofcomplexM& points, int mode) {
  if (points.empty()) return {};
  const arofcomplexM p = Shifted(points, 0);
  arofcomplexM s;
  for (const auto& q : p) s.push_back(Stretched{mode}(q));
  // Neighbours are found in stretched coordinates, while the chain angles and fits use the shifted
  // points p with the stretch applied inside FitGroupLine.
  ararofintM groups = NeighbourChains(p, FindNeighbours(s));
  std::vector<GroupFit> fits;
  for (const auto& g : groups) fits.push_back(FitGroupLine(g, p, mode));
  MergeChains(groups, fits, p, mode);
  AttachSingles(groups, fits, p, mode);
  // Groups are sorted by fit orientation first and then by the mean of the fitted coordinate.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
      const GroupFit &a = fits[i], &b = fits[i + 1];
      if (b.orientation < a.orientation || (b.orientation == a.orientation && b.mean < a.mean)) {
        std::swap(groups[i], groups[i + 1]);
        std::swap(fits[i], fits[i + 1]);
        swapped = true;
      }
    }
  }
  return Output(groups, Score(groups, p), points);
}

GroupingResult GroupByFittedLines(const arofcomplexM& points) {
  if (points.empty()) return {};
  const arofcomplexM p = Shifted(points, 0.1);
  const bool stretchX = StretchX(p);
  arofcomplexM s = p;
  // The axis whose nearest-neighbour differences add up to more is the one scaled by kStretch.
  for (auto& q : s) (stretchX ? q.re : q.im) *= kStretch;
  ararofintM groups = GrowFittedLines(s, FindNeighbours(s));
  // Largest groups first, so MergeFittedLines grows the big groups before the small ones.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
      if (groups[i + 1].size() > groups[i].size()) std::swap(groups[i], groups[i + 1]), swapped = true;
  }
  MergeFittedLines(groups, s);
  return Output(groups, Score(groups, p), points);
}

GroupingResult CreateLinesAuto(const arofcomplexM& stations) {
  const std::size_t n = stations.size();
  std::vector<char> merged(n, 0);
  arofintM representative(n, -1);
  // Each station that has not been folded claims every later station within the merge distance, so
  // a representative always has a lower index and is never folded itself.
  for (std::size_t i = 0; i < n; ++i) {
    if (merged[i]) continue;
    for (std::size_t k = i + 1; k < n; ++k)
      if (Dist2(stations[i], stations[k]) < kMergeDistance2) merged[k] = 1, representative[k] = static_cast<int>(i);
  }
  arofintM workIndex;
  arofcomplexM work;
  for (std::size_t i = 0; i < n; ++i)
    if (!merged[i]) workIndex.push_back(static_cast<int>(i)), work.push_back(stations[i]);

  const GroupingResult r1 = GroupByNeighbourChains(work, 0), r2 = GroupByNeighbourChains(work, 1),
                       r3 = GroupByFittedLines(work);
  GroupingResult r = r1;
  // On equal scores the later method wins, so r1 is kept only when it is strictly lowest; r1 == r3
  // < r2 picks r3.
  if (r2.score <= r1.score && r2.score <= r3.score) r = r2;
  else if (r3.score <= r1.score && r3.score <= r2.score) r = r3;

  for (auto& g : r.groups)
    for (auto& m : g) m = workIndex[static_cast<std::size_t>(m)];
  for (std::size_t k = 0; k < n; ++k) {
    if (!merged[k]) continue;
    for (auto& g : r.groups) {
      const auto at = std::find(g.begin(), g.end(), representative[k]);
      // Each folded station goes right after its representative in every group holding that
      // representative, so representative 2 with folded 5 and 7 gives 2, 7, 5.
      if (at != g.end()) g.insert(at + 1, static_cast<int>(k));
    }
  }
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < r.groups.size(); ++i)
      if (LineGoesBefore(r.polylines[i + 1], r.polylines[i])) {
        std::swap(r.groups[i], r.groups[i + 1]);
        std::swap(r.polylines[i], r.polylines[i + 1]);
        swapped = true;
      }
  }
  for (auto& l : r.polylines)
    if (std::abs(l[0].im - l[1].im) > std::abs(l[0].re - l[1].re)) std::swap(l[0], l[1]);
  return r;
}

}  // namespace pelvanor::survey

/*
 * Builds the XY mesh whose lines follow the survey lines. With the manual divide type it returns
 * an even grid of the frame. Otherwise each station gets cell indices from its frame position, and
 * those indices are refined towards mean line positions, relieved where crowded, snapped to even
 * spacings and oriented. Cells that a station claims then take that station's position, and the
 * remaining cells are filled by parallelograms and then by interpolation along grid lines. The
 * frame nodes are optionally smoothed, mapped back through the frame and optionally subdivided.
 * The stations' ix, iy, fx, fy and x, y serve as scratch fields, and every return path puts them
 * back through RestoreStations.
 */
#include "mesh/line_mesh.h"

#include <algorithm>
#include <cmath>

#include "numerics/interpolation.h"
#include "numerics/statistics.h"

namespace pelvanor::mesh {
namespace {

// Marks a line without stations; FillLinePositions treats any value of 1e29 or more as missing, so
// this marker must stay above that threshold.
inline constexpr double kNoLine = 1e30;

// Removes the temporary stations and puts every station's working position back into x, y.
void RestoreStations(MeshState& state, std::size_t realStations) {
  // The min keeps resize from adding default stations when fewer than realStations exist.
  state.MeshStations.resize(std::min(realStations, state.MeshStations.size()));
  for (MeshStation& s : state.MeshStations) s.x = s.wx, s.y = s.wy;
}

int Round(double x) { return static_cast<int>(std::nearbyint(x)); }

// The even grid of the frame, the outer rows 1.5 divisions beyond the extents.
ararofcomplexM ManualGrid(const LineMeshFrame& in) {
  // Maps an index to division units: 0 gives -1.5, 1..n+1 give 0..n, and n+2 gives n+1.5; with n =
  // 2 that is -1.5, 0, 1, 2, 3.5.
  auto position = [](int i, int n) { return i == 0 ? -1.5 : i == n + 2 ? n + 1.5 : i - 1.0; };
  // (nU + 3) x (nV + 3) nodes: the nU + 1 division lines plus one outer line on each side.
  ararofcomplexM nodes(in.nU + 3, arofcomplexM(in.nV + 3));
  for (int i = 0; i <= in.nU + 2; ++i)
    for (int j = 0; j <= in.nV + 2; ++j)
      nodes[i][j] = in.frame.FromFrame({in.umin + (in.umax - in.umin) * position(i, in.nU) / in.nU,
                                        in.vmin + (in.vmax - in.vmin) * position(j, in.nV) / in.nV});
  return nodes;
}

// The index grid of the automatic line-following mesh: a node (frame u, v) per cell once filled.
class CellGrid {
 public:
  CellGrid(int ci, int cj) : ci_(ci), cj_(cj), filled_(ci, std::vector<char>(cj, 0)), at_(ci, arofcomplexM(cj)) {}
  int Columns() const { return ci_; }
  int Rows() const { return cj_; }
  bool Inside(int i, int j) const { return i >= 0 && i < ci_ && j >= 0 && j < cj_; }
  // Returns false outside the grid, so neighbour queries at the border need no separate bounds
  // check.
  bool Filled(int i, int j) const { return Inside(i, j) && filled_[i][j]; }
  complexM At(int i, int j) const { return at_[i][j]; }
  void Set(int i, int j, complexM p) { at_[i][j] = p, filled_[i][j] = 1; }
  bool AnyEmpty() const {
    for (const auto& column : filled_)
      for (char f : column)
        if (!f) return true;
    return false;
  }
  // Index along the line of the nearest filled cell from (i, j) in direction (di, dj); -1 for none.
  int FindFilledNeighbour(int i, int j, int di, int dj) const {
    // Every call in this file steps along one axis only, so returning a or b alone identifies the
    // neighbour.
    for (int a = i + di, b = j + dj; Inside(a, b); a += di, b += dj)
      if (filled_[a][b]) return di != 0 ? a : b;
    return -1;
  }
  // Mean of A + B - C over the complete quadrants around (i, j); k receives their number.
  complexM ParallelogramEstimate(int i, int j, int& k) const {
    static constexpr int kQuadrants[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    complexM sum{0, 0};
    k = 0;
    for (const auto& q : kQuadrants) {
      const int a = i + q[0], b = j + q[1];
      // A quadrant counts only when both side neighbours and the diagonal are filled; the missing
      // parallelogram corner is side + side - diagonal, e.g. sides (1,0) and (0,1) with diagonal
      // (1,1) give (0,0).
      if (!Filled(a, j) || !Filled(i, b) || !Filled(a, b)) continue;
      sum.re += At(a, j).re + At(i, b).re - At(a, b).re;
      sum.im += At(a, j).im + At(i, b).im - At(a, b).im;
      ++k;
    }
    // With k = 0 the result stays (0, 0), so callers must check k before using it.
    if (k > 0) sum = {sum.re / k, sum.im / k};
    return sum;
  }

 private:
  int ci_, cj_;
  std::vector<std::vector<char>> filled_;
  ararofcomplexM at_;
};

// Line positions with lines without stations interpolated over the index between their valid
// neighbours.
arofdoubleM FillLinePositions(const arofdoubleM& lines) {
  arofdoubleM out = lines;
  const int n = static_cast<int>(lines.size());
  for (int k = 0; k < n; ++k) {
    if (lines[k] < 1e29) continue;
    int lo = k - 1, hi = k + 1;
    while (lo >= 0 && lines[lo] >= 1e29) --lo;
    while (hi < n && lines[hi] >= 1e29) ++hi;
    // Missing lines at either end copy the nearest valid line instead of extrapolating; if no line
    // is valid, the entry keeps its marker.
    if (lo >= 0 && hi < n)
      out[k] = InterpolateLinear(k, lo, hi, lines[lo], lines[hi]);
    else if (lo >= 0)
      out[k] = lines[lo];
    else if (hi < n)
      out[k] = lines[hi];
  }
  return out;
}

// Step 2: every station moves to the column (row) of the nearest mean line position.
void RefineCells(adatump& stations, bool alongU) {
  int largest = 0;
  for (const MeshStation& s : stations) largest = std::max(largest, alongU ? s.ix : s.iy);
  // With only index 0 there is a single line and nothing to refine.
  if (largest < 1) return;
  arofdoubleM lines(largest + 1);
  arofdoubleM members;
  for (int k = 0; k <= largest; ++k) {
    members.clear();
    for (const MeshStation& s : stations)
      if ((alongU ? s.ix : s.iy) == k) members.push_back(alongU ? s.x : s.y);
    // 1e20 marks an empty line here; the spacing loop skips any pair containing a value of 1e19 or
    // more.
    lines[k] = members.empty() ? 1e20 : MeanOfValid(members);
  }
  double sum = 0;
  int count = 0;
  for (int k = 0; k < largest; ++k)
    if (lines[k] < 1e19 && lines[k + 1] < 1e19) {
      sum += alongU ? lines[k] - lines[k + 1] : std::fabs(lines[k] - lines[k + 1]);
      ++count;
    }
  // Spacing is the mean gap between adjacent non-empty lines: lines at 0, 10, 20 give 10.
  const double spacing = count > 0 ? std::fabs(sum) / count : 0;
  // The negated test also returns on NaN.
  if (!(spacing > 0)) return;
  for (MeshStation& s : stations) {
    const double c = alongU ? s.x : s.y;
    int best = 0;
    for (int k = 1; k <= largest; ++k)
      if (std::fabs(lines[k] - c) < std::fabs(lines[best] - c)) best = k;
    const double d = std::fabs(lines[best] - c);
    const double f = lines[best] >= c ? best - d / spacing : best + d / spacing;
    if (alongU)
      s.ix = best, s.fx = f;
    else
      s.iy = best, s.fy = f;
  }
}

// Step 4: when the stations' coordinates snap to at most n + 1 evenly spaced values, those
// values become the lines. Returns the new division number, or n when nothing changed.
int SnapEvenLines(adatump& stations, bool alongU, double lo, double hi, int n) {
  // s is a quarter of the division width, and coordinates snap to multiples of it: lo 0, hi 100, n
  // 4 give s = 6.25.
  const double s = (hi - lo) / n / 4;
  if (!(s > 0)) return n;
  auto snapped = [&](const MeshStation& st) { return lo + s * std::nearbyint(((alongU ? st.x : st.y) - lo) / s); };
  arofdoubleM values;
  auto find = [&](double x) {
    for (std::size_t k = 0; k < values.size(); ++k)
      if (std::fabs(values[k] - x) < 1e-5) return static_cast<int>(k);
    return -1;
  };
  for (const MeshStation& st : stations)
    if (find(snapped(st)) < 0) values.push_back(snapped(st));
  // More than n + 1 distinct values means the stations do not sit on an even set, so the indices
  // stay as they are.
  if (static_cast<int>(values.size()) - 1 > n) return n;
  // After sorting, find returns each value's rank, so the indices grow with the coordinate:
  // snapped 0, 25, 50 give indices 0, 1, 2 and the result 2.
  std::sort(values.begin(), values.end());
  for (MeshStation& st : stations) {
    const int k = find(snapped(st));
    if (alongU)
      st.ix = k, st.fx = k;
    else
      st.iy = k, st.fy = k;
  }
  return static_cast<int>(values.size()) - 1;
}

// Step 5: index order so that the stations' distance from the origin grows with both indices.
void OrientCells(adatump& stations) {
  int maxIx = 0, maxIy = 0;
  for (const MeshStation& s : stations) maxIx = std::max(maxIx, s.ix), maxIy = std::max(maxIy, s.iy);
  ararofintM G(maxIx + 1, arofintM(maxIy + 1, -1));
  // When two stations share a cell, the later one is the one recorded.
  for (std::size_t k = 0; k < stations.size(); ++k) G[stations[k].ix][stations[k].iy] = static_cast<int>(k);
  // Radius from the origin in working coordinates wx, wy, which the refinement does not change.
  auto r = [&](int k) { return std::hypot(stations[k].wx, stations[k].wy); };
  double alongJ = 0, alongI = 0;
  for (int i = 0; i <= maxIx; ++i)
    for (int j = 0; j <= maxIy; ++j) {
      if (G[i][j] < 0) continue;
      // Sums the change in radius over each pair of occupied adjacent cells; a negative total
      // along an axis mirrors that axis's indices below.
      if (j < maxIy && G[i][j + 1] >= 0) alongJ += r(G[i][j + 1]) - r(G[i][j]);
      if (i < maxIx && G[i + 1][j] >= 0) alongI += r(G[i + 1][j]) - r(G[i][j]);
    }
  for (MeshStation& s : stations) {
    if (alongJ < 0) s.iy = maxIy - s.iy;
    if (alongI < 0) s.ix = maxIx - s.ix;
  }
}

// Step 6: robust mean line positions per column (u) or row (v); kNoLine for lines without stations.
arofdoubleM LinePositions(const adatump& stations, bool alongU) {
  int largest = 0;
  for (const MeshStation& s : stations) largest = std::max(largest, alongU ? s.ix : s.iy);
  arofdoubleM lines(largest + 1, kNoLine), members;
  for (int k = 0; k <= largest; ++k) {
    members.clear();
    for (const MeshStation& s : stations)
      if ((alongU ? s.ix : s.iy) == k) members.push_back(alongU ? s.x : s.y);
    if (!members.empty()) lines[k] = RobustMean(members);
  }
  return lines;
}

// Fills empty cells from complete quadrants, first requiring four, then three, two and one. Each
// stage sweeps until a pass adds nothing, so cells backed by more parallelograms settle before
// weaker estimates are allowed. Cells set earlier in a sweep already feed later cells in the same
// sweep.
void FillByParallelograms(CellGrid& grid) {
  for (int c = 4; c >= 1; --c) {
    bool added = true;
    while (added) {
      added = false;
      for (int i = 0; i < grid.Columns(); ++i)
        for (int j = 0; j < grid.Rows(); ++j) {
          if (grid.Filled(i, j)) continue;
          int k = 0;
          const complexM estimate = grid.ParallelogramEstimate(i, j, k);
          if (k >= c) grid.Set(i, j, estimate), added = true;
        }
    }
  }
}

// Step 11: rounds of filling by interpolation along the grid lines. Returns false when a cell
// is still empty after the last round.
bool FillByLines(CellGrid& grid, const arofdoubleM& X, const arofdoubleM& Y) {
  struct Neighbours {
    int im, ip, jm, jp;
  };
  auto neighbours = [&](int i, int j) {
    return Neighbours{grid.FindFilledNeighbour(i, j, -1, 0), grid.FindFilledNeighbour(i, j, 1, 0),
                      grid.FindFilledNeighbour(i, j, 0, -1), grid.FindFilledNeighbour(i, j, 0, 1)};
  };
  // A coordinate interpolated along the first (second) index between the nodes at a and b.
  auto alongI = [&](int i, int j, int a, int b, bool wantY) {
    const complexM pa = grid.At(a, j), pb = grid.At(b, j);
    return wantY ? InterpolateLinear(X[i], X[a], X[b], pa.im, pb.im) : InterpolateLinear(X[i], X[a], X[b], pa.re, pb.re);
  };
  auto alongJ = [&](int i, int j, int a, int b, bool wantY) {
    const complexM pa = grid.At(i, a), pb = grid.At(i, b);
    return wantY ? InterpolateLinear(Y[j], Y[a], Y[b], pa.im, pb.im) : InterpolateLinear(Y[j], Y[a], Y[b], pa.re, pb.re);
  };
  auto ruleA = [&](int i, int j, int) -> bool {
    const Neighbours n = neighbours(i, j);
    if (n.im < 0 || n.ip < 0 || n.jm < 0 || n.jp < 0) return false;
    // Takes x from the neighbours along the second index and y from those along the first.
    grid.Set(i, j, {alongJ(i, j, n.jm, n.jp, false), alongI(i, j, n.im, n.ip, true)});
    return true;
  };
  auto ruleB = [&](int i, int j, int round) -> bool {
    const Neighbours n = neighbours(i, j);
    if (n.im < 0 || n.ip < 0) return false;
    // In rounds 1 and 2 this rule also needs a neighbour along the second index; from round 3 the
    // first-index pair alone suffices.
    if (round <= 2 && n.jm < 0 && n.jp < 0) return false;
    const double y = alongI(i, j, n.im, n.ip, true);
    double x;
    if (n.jm >= 0 && n.jp >= 0)
      x = alongJ(i, j, n.jm, n.jp, false);
    else if (n.jp >= 0)
      x = grid.At(i, n.jp).re;
    else if (n.jm >= 0)
      x = (grid.At(i, n.jm).re + alongI(i, j, n.im, n.ip, false)) / 2;
    else
      x = alongI(i, j, n.im, n.ip, false);
    grid.Set(i, j, {x, y});
    return true;
  };
  auto ruleC = [&](int i, int j, int round) -> bool {
    const Neighbours n = neighbours(i, j);
    if (n.jm < 0 || n.jp < 0) return false;
    if (round <= 2 && n.im < 0 && n.ip < 0) return false;
    const double x = alongJ(i, j, n.jm, n.jp, false);
    double y;
    if (n.im >= 0 && n.ip >= 0)
      y = alongI(i, j, n.im, n.ip, true);
    else if (n.ip >= 0)
      y = grid.At(n.ip, j).im;
    else if (n.im >= 0)
      y = (grid.At(n.im, j).im + alongJ(i, j, n.jm, n.jp, true)) / 2;
    else
      y = alongJ(i, j, n.jm, n.jp, true);
    grid.Set(i, j, {x, y});
    return true;
  };
  auto ruleD = [&](int i, int j, int round) -> bool {
    // Rule D only copies coordinates from single neighbours, so it is held back until round 3,
    // after the interpolating rules have had two rounds.
    if (round < 3) return false;
    const Neighbours n = neighbours(i, j);
    if (n.im < 0 || n.jp < 0) {
      if (n.ip >= 0 && n.jm >= 0) return grid.Set(i, j, {grid.At(i, n.jm).re, grid.At(n.ip, j).im}), true;
      if (n.ip >= 0 && n.jp >= 0) return grid.Set(i, j, {grid.At(i, n.jp).re, grid.At(n.ip, j).im}), true;
    }
    if (n.im >= 0 && n.jp >= 0 && n.jm < 0) return grid.Set(i, j, {grid.At(i, n.jp).re, grid.At(n.im, j).im}), true;
    if (n.im >= 0 && n.jm >= 0) return grid.Set(i, j, {grid.At(i, n.jm).re, grid.At(n.im, j).im}), true;
    return false;
  };
  // Generic lambda so that each rule closure can be passed; it sweeps until a full pass sets no
  // cell.
  auto repeat = [&](auto& rule, int round) {
    bool added = true;
    while (added) {
      added = false;
      for (int i = 0; i < grid.Columns(); ++i)
        for (int j = 0; j < grid.Rows(); ++j)
          if (!grid.Filled(i, j) && rule(i, j, round)) added = true;
    }
  };
  // Rounds end early once no cell is empty; the round number is what relaxes rules B to D.
  for (int round = 1; round <= kLineFillRounds && grid.AnyEmpty(); ++round) {
    repeat(ruleA, round);
    repeat(ruleB, round);
    repeat(ruleC, round);
    repeat(ruleD, round);
  }
  return !grid.AnyEmpty();
}

// One line of values smoothed 1-2-1 with the already smoothed previous value. Constant values
// stay; evenly spaced ones do not (v[0] moves a third of a step inwards and the sweep carries the
// shift on), so only a line parallel to the smoothed axis keeps its nodes in place: a tilted
// straight line moves.
void SmoothLine(arofdoubleM& v) {
  const std::size_t n = v.size();
  if (n < 2) return;
  const double second = v[1];
  v[0] = (2 * v[0] + second) / 3;
  // Each interior value uses the already updated v[k-1], so the sweep runs in sequence: 0, 3, 6
  // become 1, 10/3, 46/9.
  for (std::size_t k = 1; k + 1 < n; ++k) v[k] = (v[k - 1] + v[k] + v[k + 1]) / 3;
  v[n - 1] = (v[n - 2] + 2 * v[n - 1]) / 3;
}

// Step 12, "Smooth mesh": lines along the second index, then along the first, both read from
// the unsmoothed nodes and written into one copy.
ararofcomplexM SmoothMesh(const ararofcomplexM& nodes) {
  ararofcomplexM out = nodes;
  // Expects a non-empty rectangular grid; nodes[0] fixes nJ for every row.
  const int nI = static_cast<int>(nodes.size()), nJ = static_cast<int>(nodes[0].size());
  arofdoubleM line;
  for (int i = 0; i < nI; ++i) {
    // Smooths the coordinate across the line: when the end-to-end x span is at least the y span,
    // the y values are smoothed.
    const bool smoothY = std::fabs(nodes[i][0].re - nodes[i][nJ - 1].re) >= std::fabs(nodes[i][0].im - nodes[i][nJ - 1].im);
    line.resize(nJ);
    for (int j = 0; j < nJ; ++j) line[j] = smoothY ? nodes[i][j].im : nodes[i][j].re;
    SmoothLine(line);
    for (int j = 0; j < nJ; ++j) (smoothY ? out[i][j].im : out[i][j].re) = line[j];
  }
  for (int j = 0; j < nJ; ++j) {
    const bool smoothY = std::fabs(nodes[0][j].re - nodes[nI - 1][j].re) >= std::fabs(nodes[0][j].im - nodes[nI - 1][j].im);
    line.resize(nI);
    // Reads from nodes, not out, so a coordinate smoothed in both passes keeps only this pass's
    // result.
    for (int i = 0; i < nI; ++i) line[i] = smoothY ? nodes[i][j].im : nodes[i][j].re;
    SmoothLine(line);
    for (int i = 0; i < nI; ++i) (smoothY ? out[i][j].im : out[i][j].re) = line[i];
  }
  return out;
}

// Step 14: every cell divided into (exU + 1) x (exV + 1) by bilinear interpolation.
ararofcomplexM Subdivide(const ararofcomplexM& nodes, int exU, int exV) {
  const int cellsI = static_cast<int>(nodes.size()) - 1, cellsJ = static_cast<int>(nodes[0].size()) - 1;
  const int pi = exU + 1, pj = exV + 1;
  // Example: 3 node rows with exU = 1 give 2 cells of 2 parts each, which is 5 rows.
  ararofcomplexM out(cellsI * pi + 1, arofcomplexM(cellsJ * pj + 1));
  for (int i = 0; i < cellsI; ++i)
    for (int j = 0; j < cellsJ; ++j)
      for (int r = 0; r <= pi; ++r)
        for (int c = 0; c <= pj; ++c) {
          const double s = static_cast<double>(r) / pi, t = static_cast<double>(c) / pj;
          const complexM a = nodes[i][j], b = nodes[i][j + 1], d = nodes[i + 1][j], e = nodes[i + 1][j + 1];
          // Nodes on shared cell edges are written by both cells with the same value, because at s
          // or t equal to 0 or 1 only the edge's two nodes contribute.
          out[i * pi + r][j * pj + c] = {(1 - s) * (1 - t) * a.re + (1 - s) * t * b.re + s * (1 - t) * d.re + s * t * e.re,
                                         (1 - s) * (1 - t) * a.im + (1 - s) * t * b.im + s * (1 - t) * d.im + s * t * e.im};
        }
  return out;
}

}  // namespace

void RelieveCrowdedCells(adatump& stations) {
  int previous = -1;
  for (int round = 0; round < 10; ++round) {
    int maxIx = 0, maxIy = 0;
    for (const MeshStation& s : stations) maxIx = std::max(maxIx, s.ix), maxIy = std::max(maxIy, s.iy);
    // Cells are rebuilt each round from the current indices, so moves made in a round are counted
    // in the next one.
    std::vector<std::vector<std::vector<int>>> cells(maxIx + 1, std::vector<std::vector<int>>(maxIy + 1));
    for (std::size_t k = 0; k < stations.size(); ++k)
      cells[std::max(stations[k].ix, 0)][std::max(stations[k].iy, 0)].push_back(static_cast<int>(k));
    int crowded = 0;
    for (const auto& column : cells)
      for (const auto& cell : column) crowded += cell.size() >= 2;
    // Stops when no cell is crowded or when the crowded count matches the previous round, meaning
    // the last round moved nothing useful.
    if (crowded == 0 || crowded == previous) return;
    previous = crowded;
    // The occupied map is updated as stations move, so two crowded cells cannot send stations into
    // the same empty neighbour in one round.
    std::vector<std::vector<char>> occupied(maxIx + 1, std::vector<char>(maxIy + 1, 0));
    for (int i = 0; i <= maxIx; ++i)
      for (int j = 0; j <= maxIy; ++j) occupied[i][j] = !cells[i][j].empty();
    static constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i <= maxIx; ++i)
      for (int j = 0; j <= maxIy; ++j) {
        auto& cell = cells[i][j];
        if (cell.size() < 2) continue;
        int empty = 0;
        for (const auto& n : kNeighbours) {
          const int a = i + n[0], b = j + n[1];
          if (a >= 0 && a <= maxIx && b >= 0 && b <= maxIy && !occupied[a][b]) ++empty;
        }
        if (empty > 1) continue;
        double best = 1e10;
        int bestStation = -1, bestA = 0, bestB = 0;
        for (int k : cell)
          for (int n = 0; n < 4; ++n) {
            const int a = i + kNeighbours[n][0], b = j + kNeighbours[n][1];
            if (a < 0 || a > maxIx || b < 0 || b > maxIy || occupied[a][b]) continue;
            const double d = n < 2 ? std::fabs(a - stations[k].fx) : std::fabs(b - stations[k].fy);
            if (d < 0.6 && (n == 0 || d > 0.1) && d < best) best = d, bestStation = k, bestA = a, bestB = b;
          }
        if (bestStation < 0) continue;
        stations[bestStation].ix = bestA;
        stations[bestStation].iy = bestB;
        occupied[bestA][bestB] = 1;
        cell.resize(1);
      }
  }
}

bool BuildLineFollowingMesh(MeshState& state, MeshOptions& options, const LineMeshFrame& in,
                            ararofcomplexM& nodes, std::string& error) {
  if (in.nU < 1 || in.nV < 1) {
    RestoreStations(state, in.realStations);
    error = "The line-following mesh needs at least one division along each axis.";
    return false;
  }
  if (options.divideType == DivideType::Manual) {
    RestoreStations(state, in.realStations);
    nodes = ManualGrid(in);
    return true;
  }
  adatump& stations = state.MeshStations;
  int nU = in.nU, nV = in.nV;
  // Floors of 0.01 apply to the spans used for the rounded indices; e.g. umin 0, umax 100, nU 4
  // and x = 37 give ix = 1 and fx = 1.48.
  const double uSpan = std::max(in.umax - in.umin, 0.01), vSpan = std::max(in.vmax - in.vmin, 0.01);
  for (MeshStation& s : stations) {
    s.ix = std::max(0, Round((s.x - in.umin) * nU / uSpan));
    s.fx = (s.x - in.umin) * nU / (in.umax - in.umin);
    s.iy = std::max(0, Round((s.y - in.vmin) * nV / vSpan));
    s.fy = (s.y - in.vmin) * nV / (in.vmax - in.vmin);
  }
  // Each pass refines u and then v, so the v refinement sees the u indices just updated.
  for (int pass = 0; pass < kLineRefinementPasses; ++pass) {
    RefineCells(stations, true);
    RefineCells(stations, false);
  }
  RelieveCrowdedCells(stations);

  const bool snapU = in.uIsX ? !options.useDivisions2 : !options.useDivisions1;
  const bool snapV = in.uIsX ? !options.useDivisions1 : !options.useDivisions2;
  int& uControl = in.uIsX ? options.divisions1 : options.divisions2;
  int& vControl = in.uIsX ? options.divisions2 : options.divisions1;
  if (snapU) {
    const int n = SnapEvenLines(stations, true, in.umin, in.umax, nU);
    // The snapped count replaces the working division number and is written back to the options'
    // division control.
    if (n != nU) nU = n, uControl = NearestWithin(n, kDivisionsMin, kDivisionsMax);
  }
  if (snapV) {
    const int n = SnapEvenLines(stations, false, in.vmin, in.vmax, nV);
    if (n != nV) nV = n, vControl = NearestWithin(n, kDivisionsMin, kDivisionsMax);
  }
  // Orientation runs before the line positions are taken, so Lu and Lv follow the final index
  // order.
  OrientCells(stations);
  arofdoubleM Lu = LinePositions(stations, true), Lv = LinePositions(stations, false);

  // Cells, with a border row and column of empty cells on each side.
  int maxIx = 0, maxIy = 0;
  for (MeshStation& s : stations) {
    // Shifting by one leaves index 0 and maxIx + 1 as an empty border on each side of the grid
    // built below.
    s.ix += 1, s.iy += 1, s.fx += 1, s.fy += 1;
    maxIx = std::max(maxIx, s.ix), maxIy = std::max(maxIy, s.iy);
  }
  CellGrid grid(maxIx + 2, maxIy + 2);
  ararofdoubleM distance(maxIx + 2, arofdoubleM(maxIy + 2, MissingValue));
  ararofintM claimant(maxIx + 2, arofintM(maxIy + 2, -1));
  for (std::size_t k = 0; k < stations.size(); ++k) {
    const MeshStation& s = stations[k];
    const double rx = std::nearbyint(s.fx) - s.fx, ry = std::nearbyint(s.fy) - s.fy;
    const double d = std::hypot(rx, ry);
    // A station claims its cell only when fx and fy are both within 0.1 of an integer; among
    // claimants the smallest offset wins, e.g. fx 3.05 and fy 2.92 give d of about 0.094.
    if (std::fabs(rx) < 0.1 && std::fabs(ry) < 0.1 && d < distance[s.ix][s.iy])
      distance[s.ix][s.iy] = d, claimant[s.ix][s.iy] = static_cast<int>(k);
  }
  // The node of a claimed cell sits at the station that claimed it (the one nearest its cell
  // position).
  for (int i = 0; i < grid.Columns(); ++i)
    for (int j = 0; j < grid.Rows(); ++j)
      if (claimant[i][j] >= 0) grid.Set(i, j, {stations[claimant[i][j]].x, stations[claimant[i][j]].y});

  // Corners half a line spacing and more beyond the outer lines, and the line positions of
  // every index.
  auto spacing = [](const arofdoubleM& L) { return L.size() > 1 ? (L.back() - L.front()) / (L.size() - 1) : 0.0; };
  // X and Y end up with one entry per grid column and row, so X[i] is the u of column i, border
  // included.
  const arofdoubleM Xf = FillLinePositions(Lu), Yf = FillLinePositions(Lv);
  // Spacing runs first to last over the filled positions: four lines from 0 to 30 give 10, which
  // puts the corner at -15.
  const double sx = spacing(Xf), sy = spacing(Yf);
  // Only these two opposite corners are seeded, giving the parallelogram fill anchors beyond the
  // outer lines.
  grid.Set(0, 0, {Xf.front() - 1.5 * sx, Yf.front() - 1.5 * sy});
  grid.Set(grid.Columns() - 1, grid.Rows() - 1, {Xf.back() + 1.5 * sx, Yf.back() + 1.5 * sy});
  arofdoubleM X{Xf.front() - 1.5 * sx}, Y{Yf.front() - 1.5 * sy};
  X.insert(X.end(), Xf.begin(), Xf.end());
  Y.insert(Y.end(), Yf.begin(), Yf.end());
  X.push_back(Xf.back() + 1.5 * sx);
  Y.push_back(Yf.back() + 1.5 * sy);

  FillByParallelograms(grid);
  const bool complete = FillByLines(grid, X, Y);
  // Restores before the completeness check so that both outcomes leave the stations restored.
  RestoreStations(state, in.realStations);
  if (!complete) {
    error = "The line-following mesh left cells without a node; try the \"Manual\" divide type or other division numbers.";
    return false;
  }
  ararofcomplexM frameNodes(grid.Columns(), arofcomplexM(grid.Rows()));
  for (int i = 0; i < grid.Columns(); ++i)
    for (int j = 0; j < grid.Rows(); ++j) frameNodes[i][j] = grid.At(i, j);
  // Smoothing works in frame coordinates, before the nodes are mapped back to survey coordinates.
  if (options.smoothMesh) frameNodes = SmoothMesh(frameNodes);
  ararofcomplexM out(frameNodes.size(), arofcomplexM(frameNodes[0].size()));
  for (std::size_t i = 0; i < out.size(); ++i)
    for (std::size_t j = 0; j < out[i].size(); ++j) out[i][j] = in.frame.FromFrame(frameNodes[i][j]);
  if (options.extraDivisions1 >= 1 || options.extraDivisions2 >= 1) {
    const int exU = in.uIsX ? options.extraDivisions1 : options.extraDivisions2;
    const int exV = in.uIsX ? options.extraDivisions2 : options.extraDivisions1;
    // A negative extra count is clamped to 0 when only the other axis asks for subdivision.
    out = Subdivide(out, std::max(exU, 0), std::max(exV, 0));
  }
  nodes = std::move(out);
  return true;
}

}  // namespace pelvanor::mesh

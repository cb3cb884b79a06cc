/*
 * Proposes a structured mesh for surveyed stations: two grid directions, the number of divisions
 * along each and, on a first build, a stack of depth layers. AnalyseSurvey runs the steps in
 * order. BuildTrigTable must precede ToMeshFrame, which overwrites each station's x and y with
 * mesh-frame coordinates that ScoreDivisions then reads. Directions come from typed angles or from
 * DirectionSearch, which rates an angle by how sharply the projections cluster. Division counts
 * are chosen by scoring station weight on the nodes of candidate grids, kept in
 * MeshState.DivisionCountGrid for PruneEmptyRows.
 */
#include "mesh/survey_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "numerics/number_text.h"

namespace pelvanor::mesh {

namespace {

// Sine and cosine per tenth of a degree; indices 0 .. 1800 cover 0 .. 180 degrees, the range
// WrapDirection returns.
constexpr int kTrigTableLength = 1810;
constexpr int kHistogramLength = 521;
// Upper bound on the adjustment rounds of FitGeometricSeries; positive inputs converge in far
// fewer, so reaching it means the inputs cannot be fitted.
constexpr int kMaxSeriesRounds = 100000;

int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// An extent [min, max] of projected values; unfilled it spans -2e30.
struct Extent {
  double min = 1e30;
  double max = -1e30;
  double Size() const { return max - min; }
};

// Projection histograms of the stations' working coordinates for the direction search.
class DirectionSearch {
 public:
  explicit DirectionSearch(const adatump& stations)
      : stations_(stations), values_(stations.size()) {}

  // Score of angle a (degrees) as the across-line direction: how sharply the stations'
  // projections on a bunch, over the squared extent. With two projections the projection on the
  // normal of a is added to the same histogram and both extents divide. The score does not
  // depend on the angle itself, so that a survey scores alike however it is turned.
  double FirstDirectionScore(double a, bool twoProjections) {
    const double s = std::sin(Radians(a)), c = std::cos(Radians(a));
    histogram_.fill(0);
    // Project leaves its values in values_, so each Fill must come right after the Project whose
    // values it bins.
    lastP_ = Project(c, s);
    Fill(lastP_);
    if (!twoProjections) return SumOfSquares() / std::pow(lastP_.Size(), 2);
    lastQ_ = Project(-s, c);
    Fill(lastQ_);
    return SumOfSquares() / std::pow(lastP_.Size() * lastQ_.Size(), 2);
  }

  // Score of angle b (degrees) as the second direction: the projection on the normal of b.
  double SecondDirectionScore(double b) {
    const double s = std::sin(Radians(b)), c = std::cos(Radians(b));
    histogram_.fill(0);
    const Extent q = Project(-s, c);
    Fill(q);
    return SumOfSquares() / std::pow(q.Size(), 2);
  }

  // Squared extents of the first and second projections evaluated last by the first-direction
  // search; an extent never filled counts as 0.
  double LastSquaredExtents() const {
    auto squared = [](const Extent& e) {
      return std::fabs(e.Size()) < 1e15 ? e.Size() * e.Size() : 0.0;
    };
    return squared(lastP_) + squared(lastQ_);
  }

 private:
  Extent Project(double cx, double cy) {
    Extent e;
    for (std::size_t k = 0; k < stations_.size(); ++k) {
      values_[k] = stations_[k].wx * cx + stations_[k].wy * cy;
      e.min = std::min(e.min, values_[k]);
      e.max = std::max(e.max, values_[k]);
    }
    return e;
  }

  void Fill(const Extent& e) {
    // The extent is spread over 512 bins, with the maximum landing in bin 511; the 0.001 floor
    // keeps a zero extent from dividing by zero.
    const double w = std::max(e.Size() / 511, 0.001);
    for (double p : values_) {
      const int k =
          std::clamp(static_cast<int>(std::floor((p - e.min) / w)), 0, kHistogramLength - 5);
      // Each value adds a 1-3-5-3-1 kernel over five bins, so the sum of squares rewards
      // clustering: ten values in one bin give 100 x (1+9+25+9+1) = 4500, ten in far-apart bins
      // give 10 x 45 = 450.
      histogram_[k] += 1;
      histogram_[k + 1] += 3;
      histogram_[k + 2] += 5;
      histogram_[k + 3] += 3;
      histogram_[k + 4] += 1;
    }
  }

  double SumOfSquares() const {
    double sum = 0;
    for (int h : histogram_) sum += static_cast<double>(h) * h;
    return sum;
  }

  const adatump& stations_;
  std::vector<double> values_;
  std::array<std::int32_t, kHistogramLength> histogram_{};
  Extent lastP_, lastQ_;
};

// Coarse (1 degree over -45 .. 134) then fine (0.1 degree) search of the across-line direction.
double SearchFirstDirection(DirectionSearch& search, bool twoProjections) {
  double best = -1e30, a1 = 0;
  // Lines have no sense, so 180 one-degree steps cover every direction.
  for (int a = -45; a <= 134; ++a) {
    const double score = search.FirstDirectionScore(a, twoProjections);
    if (score > best) {
      best = score;
      a1 = a;
    }
  }
  // A fine pass in tenths over one degree either side of the coarse best, e.g. a1 = 37 scans 360
  // .. 380; the strict > keeps the earlier angle on ties.
  const int from = RoundHalfEven(10 * a1 - 10), to = RoundHalfEven(10 * a1 + 10);
  for (int t = from; t <= to; ++t) {
    const double score = search.FirstDirectionScore(t / 10.0, twoProjections);
    if (score > best) {
      best = score;
      a1 = t / 10.0;
    }
  }
  return a1;
}

// Second direction within 30 degrees of a1; equal scores prefer the angle nearer a1.
double SearchSecondDirection(DirectionSearch& search, double a1) {
  double best = -1e30, a2 = a1;
  auto consider = [&](double b) {
    const double score = search.SecondDirectionScore(b);
    if (score > best || (score == best && std::fabs(b - a1) < std::fabs(a2 - a1))) {
      best = score;
      a2 = b;
    }
  };
  // Whole degrees are kept only within 30 of a1, then tenths one degree either side of the coarse
  // winner.
  for (int b = -180; b <= 180; ++b)
    if (std::fabs(b - a1) <= 30) consider(b);
  const int from = RoundHalfEven(10 * a2 - 10), to = RoundHalfEven(10 * a2 + 10);
  for (int t = from; t <= to; ++t) consider(t / 10.0);
  return a2;
}

struct FrameExtents {
  double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
};

// Writes every station's mesh-frame (u, v) into its x, y and returns the extents.
FrameExtents ToMeshFrame(MeshState& state, int d1, int d2) {
  // TrigTable holds (sin, cos) in (re, im). Here u is the projection on direction d1 and v the
  // projection on the normal of d2, so with d1 == d2 the frame is orthogonal.
  const complexM t1 = state.TrigTable[d1], t2 = state.TrigTable[d2];
  FrameExtents e;
  // Every station's x and y are overwritten, and ScoreDivisions reads them, so the frame must be
  // current before scoring.
  for (MeshStation& s : state.MeshStations) {
    s.x = s.wx * t1.im + s.wy * t1.re;
    s.y = -s.wx * t2.re + s.wy * t2.im;
    e.umin = std::min(e.umin, s.x);
    e.umax = std::max(e.umax, s.x);
    e.vmin = std::min(e.vmin, s.y);
    e.vmax = std::max(e.vmax, s.y);
  }
  return e;
}

// The choice of division numbers (steps 8 to 12 of the analysis).
class DivisionChooser {
 public:
  DivisionChooser(MeshState& state, MeshType meshType, const FrameExtents& e)
      : state_(state), type_(meshType), e_(e) {}

  double Score(int nU, int nV) {
    return ScoreDivisions(state_, type_, nU, nV, e_.umin, e_.umax, e_.vmin, e_.vmax,
                          state_.DivisionCountGrid);
  }
  bool Better(double score, double best) const {
    // General scores are penalties (lower is better); the other types give fill ratios (higher is
    // better).
    return type_ == MeshType::General ? score < best : score > best;
  }

  // Best pair of the candidate lists; an axis without a usable candidate keeps fallback.
  void ScoreCandidates(const arofintM& uCand, const arofintM& vCand, int& nU, int& nV) {
    // Because the search starts from a finite worst value, an infinite General score never wins,
    // and an infinite (perfect) score of the other types always does.
    double best = type_ == MeshType::General ? 1e30 : -1e30;
    for (int cu : uCand)
      for (int cv : vCand) {
        const double score = Score(cu, cv);
        if (Better(score, best)) {
          best = score;
          nU = cu;
          nV = cv;
        }
      }
  }

  // Scans every pair of the ranges (u outer, v inner); true when a pair beat the chosen one.
  bool ScanRanges(int uLow, int uHigh, int vLow, int vHigh, int& nU, int& nV) {
    double best = Score(nU, nV);
    bool improved = false;
    for (int cu = uLow; cu <= uHigh; ++cu)
      for (int cv = vLow; cv <= vHigh; ++cv) {
        const double score = Score(cu, cv);
        if (score > best) {
          best = score;
          nU = cu;
          nV = cv;
          improved = true;
        }
      }
    return improved;
  }

  const ararofdoubleM& Grid() const { return state_.DivisionCountGrid; }

 private:
  MeshState& state_;
  MeshType type_;
  FrameExtents e_;
};

void ChooseDivisions(MeshState& state, const SurveyAnalysisOptions& options, bool firstBuild,
                     const FrameExtents& e, SurveyAnalysisResult& result, double& stepU,
                     double& stepV) {
  const double ru = std::fabs(e.umax - e.umin), rv = std::fabs(e.vmax - e.vmin);
  LineCountReconciliation rec =
      ReconcileLineCounts(state, options.meshType, e.umin, e.umax, e.vmin, e.vmax);
  stepU = rec.stepU;
  stepV = rec.stepV;
  if (rec.uLow == rec.uHigh) rec.uCandidates = {rec.uLow};
  if (rec.vLow == rec.vHigh) rec.vCandidates = {rec.vLow};
  // An axis whose range is under a thousandth of the other's, as for stations on one straight
  // line, gets step 0 and later a single division.
  if (std::min(ru, rv) / std::max(ru, rv) < 0.001) (ru <= rv ? stepU : stepV) = 0;
  if (firstBuild && options.meshType == MeshType::OneLine) (stepU >= stepV ? stepV : stepU) = 0;

  const bool fewTriangles = state.StationTriangleCount < 2;
  result.oneLine = false;
  int uLow = rec.uLow, uHigh = rec.uHigh, vLow = rec.vLow, vHigh = rec.vHigh;
  // With fewer than two station triangles, the axis with the smaller step is also pinned to one
  // division.
  if (stepU == 0 || (fewTriangles && stepU < stepV)) {
    uLow = uHigh = 1;
    result.oneLine = true;
  }
  if (stepV == 0 || (fewTriangles && stepV < stepU)) {
    vLow = vHigh = 1;
    result.oneLine = true;
  }
  if (result.oneLine) {
    result.meshTypeOneLine = true;
    (stepU <= stepV ? rec.uCandidates : rec.vCandidates) = {1};
  }

  DivisionChooser chooser(state, options.meshType, e);
  int nU = 0, nV = 0;
  chooser.ScoreCandidates(rec.uCandidates, rec.vCandidates, nU, nV);
  // No candidate on an axis (no spectral peak): start from the reconciled division number.
  if (nU == 0) nU = std::clamp(rec.nu, uLow, uHigh);
  if (nV == 0) nV = std::clamp(rec.nv, vLow, vHigh);
  chooser.Score(nU, nV);
  uLow = std::min(uLow, nU);
  uHigh = std::max(uHigh, nU);
  vLow = std::min(vLow, nV);
  vHigh = std::max(vHigh, nV);
  // When the full scan finds nothing better, a second scan looks two divisions either side of the
  // current pair, never below 2.
  if (options.meshType != MeshType::General &&
      !chooser.ScanRanges(uLow, uHigh, vLow, vHigh, nU, nV)) {
    chooser.ScanRanges(std::max(nU - 2, 2), nU + 2, std::max(nV - 2, 2), nV + 2, nU, nV);
  }
  // Rescoring the final pair leaves DivisionCountGrid sized (nU+1) x (nV+1) for these counts,
  // which PruneEmptyRows indexes without checks.
  chooser.Score(nU, nV);
  PruneEmptyRows(chooser.Grid(), nU, nV);
  result.nU = nU;
  result.nV = nV;
}

}  // namespace

int WrapDirection(int direction) {
  // For example, -50 becomes 1750 and 1850 becomes 50, while 1800 itself stays, matching the
  // table's last index. A value such as 5000 is still out of range after one step (3200) and goes
  // through the modulo to 1400.
  if (direction < 0) direction += 1800;
  if (direction > 1800) direction -= 1800;
  // A direction typed far outside 0 .. 180 degrees: bring it into the table's range.
  if (direction < 0 || direction > 1800) direction = ((direction % 1800) + 1800) % 1800;
  return direction;
}

void BuildTrigTable(MeshState& state) {
  if (state.TrigTable.size() >= 11) return;
  state.TrigTable.resize(kTrigTableLength);
  for (int a = 0; a < kTrigTableLength; ++a) {
    const double r = Radians(a / 10.0);
    state.TrigTable[a] = {std::sin(r), std::cos(r)};
  }
  // Exact values at 90 and 180 degrees replace the rounding residue of std::cos (about 6e-17 at 90
  // degrees).
  state.TrigTable[900] = {1, 0};
  state.TrigTable[1800] = {0, -1};
}

bool FitGeometricSeries(int& count, double& first, double total, double& ratio) {
  if (!(total > 0 && first > 0) || !std::isfinite(total) || !std::isfinite(first) || count < 1)
    return false;
  const int n0 = count;
  int c = count;
  double f = first;
  for (int round = 0; round < kMaxSeriesRounds; ++round) {
    // The ratio rises from 1.1 in steps of 0.001 until the sum of c terms lies within 1% of total
    // or the ratio passes 1.4. Since r is bumped after each sum, the fitted ratio is r - 0.001.
    double r = 1.1, sum = 0;
    bool fitted = false;
    do {
      sum = 0;
      double term = f;
      for (int k = 0; k < c; ++k, term *= r) sum += term;
      r += 0.001;
      fitted = std::fabs(total - sum) / total < 0.01;
    } while (!fitted && r <= 1.4);
    if (fitted) {
      count = c;
      first = f;
      ratio = r - 0.001;
      return true;
    }
    // A sum still too large first shrinks the count while it stays above two thirds of the request
    // (12 can fall to 8), then cuts the first term by 10%. A sum too small adds layers until the
    // count reaches 1.2 times the request (15 for 12), then grows the first term.
    if (sum > total) {
      if (1.5 * c > n0) {
        --c;
      } else {
        f *= 0.9;
      }
    } else if (c / 1.2 >= n0) {
      f /= 0.9;
    } else {
      ++c;
    }
  }
  return false;
}

double ScoreDivisions(const MeshState& state, MeshType meshType, int nU, int nV, double umin,
                      double umax, double vmin, double vmax, ararofdoubleM& grid) {
  if (nU < 1 || nV < 1) {
    // No cells: the worst score of the type.
    grid.assign(std::max(nU, 0) + 1, arofdoubleM(std::max(nV, 0) + 1, 0.0));
    return meshType == MeshType::General ? std::numeric_limits<double>::infinity()
                                         : -std::numeric_limits<double>::infinity();
  }
  const double wu = std::max(std::fabs(umax - umin) / nU, 1e-10);
  const double wv = std::max(std::fabs(vmax - vmin) / nV, 1e-10);
  grid.assign(nU + 1, arofdoubleM(nV + 1, 0.0));
  for (const MeshStation& s : state.MeshStations) {
    const double t = (s.x - umin) / wu, r = (s.y - vmin) / wv;
    if (meshType == MeshType::General) {
      // Node indices are clamped to the grid, and each station is shared among the four
      // surrounding nodes by bilinear weights summing to 1; on the last node line i1 == i, so the
      // whole weight stays there.
      const int i = static_cast<int>(std::clamp(std::floor(t), 0.0, static_cast<double>(nU)));
      const int j = static_cast<int>(std::clamp(std::floor(r), 0.0, static_cast<double>(nV)));
      const int i1 = std::min(i + 1, nU), j1 = std::min(j + 1, nV);
      grid[i][j] += (i + 1 - t) * (j + 1 - r);
      grid[i1][j] += (t - i) * (j + 1 - r);
      grid[i1][j1] += (t - i) * (r - j);
      grid[i][j1] += (i + 1 - t) * (r - j);
    } else {
      grid[static_cast<int>(std::clamp(std::nearbyint(t), 0.0, static_cast<double>(nU)))]
          [static_cast<int>(std::clamp(std::nearbyint(r), 0.0, static_cast<double>(nV)))] += 1;
    }
  }
  if (meshType == MeshType::General) {
    double score = 0;
    for (const arofdoubleM& row : grid)
      for (double w : row)
        score += w > 1.5 ? std::pow(2 * w - 2, 4)
                 : w > 1 ? std::pow(2 * w - 2, 2)
                         : std::pow(2 - 2 * w, 2);
    return score;
  }
  double filled = 0, penalty = 0;
  // Each empty node costs (nU nV)^(-1/4), e.g. 0.5 for a 4 x 4 division, and a node with w > 1
  // stations costs w cubed; filled counts the nodes with at least one station.
  const double emptyPenalty = 1 / std::sqrt(std::sqrt(static_cast<double>(nU) * nV));
  for (const arofdoubleM& row : grid)
    for (double w : row) {
      if (w >= 1) filled += 1;
      if (w > 1) penalty += w * w * w;
      if (w < 1) penalty += emptyPenalty;
    }
  // Every node holding exactly one station: a perfect fit.
  return penalty == 0 ? std::numeric_limits<double>::infinity() : filled / penalty;
}

void PruneEmptyRows(const ararofdoubleM& grid, int& nU, int& nV) {
  int emptyColumns = 0, emptyRows = 0;
  for (int i = 0; i <= nU; ++i) {
    double largest = 0;
    for (int j = 0; j <= nV; ++j) largest = std::max(largest, grid[i][j]);
    // A node line whose largest weight is under 0.15 counts as empty, and one division is dropped
    // per empty line, wherever that line lies.
    if (largest < 0.15) ++emptyColumns;
  }
  for (int j = 0; j <= nV; ++j) {
    double largest = 0;
    for (int i = 0; i <= nU; ++i) largest = std::max(largest, grid[i][j]);
    if (largest < 0.15) ++emptyRows;
  }
  nU -= emptyColumns;
  nV -= emptyRows;
}

SurveyAnalysisResult AnalyseSurvey(MeshState& state, bool firstBuild,
                                   const SurveyAnalysisOptions& options) {
  SurveyAnalysisResult result;
  if (state.MeshStations.empty()) {
    result.error = "There are no stations to build a mesh on.";
    return result;
  }
  BuildTrigTable(state);
  result.oneLine = state.StationTriangleCount < 2;

  DirectionSearch search(state.MeshStations);
  double a1 = 0, a2 = 0;
  if (options.separateDirections) {
    const double typed1 = ParseNumber(options.direction1Text);
    const double typed2 = ParseNumber(options.direction2Text);
    if (IsMissing(typed1) || IsMissing(typed2) || std::fabs(typed1) > 1e6 ||
        std::fabs(typed2) > 1e6) {
      result.error = "The axis angles must be numbers of degrees.";
      return result;
    }
    // The first direction is kept as the normal of the typed angle, so 90 degrees is added here
    // and taken off again for direction1.
    a1 = typed1 + 90;
    a2 = typed2;
  } else {
    const bool twoProjections = options.orthogonal || result.oneLine;
    a1 = SearchFirstDirection(search, twoProjections);
    // With two projections the search already fixes an orthogonal frame, so the second direction
    // equals the first, and ToMeshFrame then gives perpendicular u and v.
    a2 = twoProjections ? a1 : SearchSecondDirection(search, a1);
  }

  const int D1 = RoundHalfEven(10 * a1), D2 = RoundHalfEven(10 * a2);
  const int d1 = WrapDirection(D1), d2 = WrapDirection(D2);
  const FrameExtents e = ToMeshFrame(state, d1, d2);

  double stepU = 0, stepV = 0;
  if (options.divideType == DivideType::Manual) {
    result.nU = options.divisions1;
    result.nV = options.divisions2;
  } else {
    ChooseDivisions(state, options, firstBuild, e, result, stepU, stepV);
    const complexM t1 = state.TrigTable[d1];
    // Since t1 holds (sin, cos) of d1, the typed first division number goes to nU when the u axis
    // lies within 45 degrees of the x axis, and to nV otherwise.
    const bool alongU = std::fabs(t1.im) >= std::fabs(t1.re);
    if (options.useDivisions1) (alongU ? result.nU : result.nV) = options.divisions1;
    if (options.useDivisions2) (alongU ? result.nV : result.nU) = options.divisions2;
  }

  result.direction1 = WrapDirection(D1 - 900);
  result.direction2 = WrapDirection(D2);

  if (firstBuild) {
    // The proposal starts from the cell diagonal of the division steps and fits twelve layers into
    // a quarter of the combined extent of the last first-direction projections.
    double cell = std::sqrt(stepU * stepU + stepV * stepV);
    const double total = std::sqrt(search.LastSquaredExtents()) / 4;
    int count = 12;
    double ratio = 0;
    if (FitGeometricSeries(count, cell, total, ratio)) {
      result.depthProposed = true;
      result.zRows = count;
      result.startHeightText = FormatNumber(cell, 0, 1);
      result.incrementText = FormatNumber(ratio, 0, 1);
    } else {
      result.error = "No depth layers could be proposed: the survey gives no cell size or extent.";
    }
  }
  return result;
}

}  // namespace pelvanor::mesh

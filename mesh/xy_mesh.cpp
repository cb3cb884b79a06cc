/*
 * Builds the plan (XY) mesh nodes from the stations. The checks come first, then the directions
 * and divisions, taken from the survey analysis or from the typed options. The stations are mapped
 * into the frame of the two directions, and grid lines are placed on each axis: even steps for
 * Manual, PlaceAxisNodes otherwise, or a line-following mesh for a single line. Edge rows are
 * added, the nodes are mapped back to world coordinates, oriented and, if asked for, centred.
 * During a build the station x and y hold frame coordinates and temporary stations may be
 * appended; RestoreStations undoes both. The state and options are written only once a build
 * succeeds.
 */
#include "mesh/xy_mesh.h"

#include <algorithm>
#include <cmath>

#include "mesh/axis_node_placement.h"
#include "mesh/line_mesh.h"
#include "mesh/mesh_autocorrect.h"
#include "mesh/mesh_frame.h"
#include "mesh/survey_analysis.h"
#include "numerics/number_text.h"

namespace pelvanor::mesh {
namespace {

// Directions are kept in integer tenths of a degree, so 12.34 degrees becomes 123 and 900 is a
// right angle.
int Tenths(double degrees) { return static_cast<int>(std::nearbyint(10 * degrees)); }

// A number typed in a text field, or false when the text does not parse or lies beyond limit.
bool Number(const std::string& text, double& value, double limit = 1e12) {
  // Fails when ParseNumber yields its missing value or when the magnitude reaches limit (1e6 for
  // the angles, 1e12 otherwise).
  value = ParseNumber(text);
  return !IsMissing(value) && std::fabs(value) < limit;
}

struct Extents {
  // Starts inverted, so the first Add sets all four bounds.
  double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
  void Add(complexM p) {
    umin = std::min(umin, p.re), umax = std::max(umax, p.re);
    vmin = std::min(vmin, p.im), vmax = std::max(vmax, p.im);
  }
};

void RestoreStations(MeshState& state, std::size_t count) {
  // resize drops the stations WidenDegenerateAxes appended, and x and y get back their world
  // values from wx and wy.
  state.MeshStations.resize(count);
  for (MeshStation& s : state.MeshStations) s.x = s.wx, s.y = s.wy;
}

// Grid-line positions along one frame axis.
arofdoubleM AxisLines(MeshState& state, const MeshOptions& options, bool axisU, double lo, double hi,
                      int& n, int extra, int& divisionControl) {
  if (options.divideType == DivideType::Manual) {
    const double step = std::max(1e-4, (hi - lo) / n);
    arofdoubleM X(n + 1);
    for (int k = 0; k <= n; ++k) X[k] = lo + k * step;
    return X;
  }
  // n + 1 lines are asked for. If fewer come back, the placement is asked again for that count,
  // and n and the division control then follow the count actually placed.
  arofdoubleM X = PlaceAxisNodes(state, axisU, n + 1);
  if (static_cast<int>(X.size()) < n + 1) X = PlaceAxisNodes(state, axisU, static_cast<int>(X.size()));
  if (options.insertExtraNodes) InsertExtraNodes(X, 2.0);
  n = static_cast<int>(X.size()) - 1;
  divisionControl = NearestWithin(n, kDivisionsMin, kDivisionsMax);
  if (extra > 0) {
    arofdoubleM fine{X.front()};
    for (std::size_t k = 0; k + 1 < X.size(); ++k)
      for (int p = 1; p <= extra + 1; ++p) fine.push_back(X[k] + (X[k + 1] - X[k]) * p / (extra + 1));
    X = std::move(fine);
  }
  return X;
}

// One row added at each end, 1.5 times the width of the row it is added to.
void AddEdgeRows(arofdoubleM& X) {
  // Needs at least two lines. For example, 0, 50, 100 becomes -75, 0, 50, 100, 175.
  const std::size_t last = X.size() - 1;
  const double low = X[0] - 1.5 * std::fabs(X[1] - X[0]);
  const double high = X[last] + 1.5 * std::fabs(X[last] - X[last - 1]);
  X.insert(X.begin(), low);
  X.push_back(high);
}

// An axis without divisions (or the narrow axis of a single line) gets two temporary stations
// a quarter of the other extent apart, beside the first station; they serve only this build.
void WidenDegenerateAxes(MeshState& state, bool manual, bool oneLine, int& nU, int& nV, Extents& e) {
  // The first station is a copy, not a reference, because push_back in add may reallocate
  // MeshStations.
  const MeshStation first = state.MeshStations[0];
  auto add = [&](double u, double v) {
    MeshStation t;
    t.x = u, t.y = v;
    state.MeshStations.push_back(t);
    e.Add({u, v});
  };
  // s is an eighth of the v extent, so the two added stations at plus and minus s span a quarter
  // of it: a v extent of 800 gives s = 100 and a u spread of 200.
  if (nU == 0 || (oneLine && e.vmax - e.vmin > e.umax - e.umin)) {
    const double s = (e.vmax - e.vmin) / 8;
    // Manual keeps a typed count of 2 or more; the other divide types always get 2.
    nU = manual ? std::max(2, nU) : 2;
    add(first.x - s, first.y);
    add(first.x + s, first.y);
  }
  if (nV == 0 || (oneLine && e.vmax - e.vmin < e.umax - e.umin)) {
    const double s = (e.umax - e.umin) / 8;
    nV = manual ? std::max(2, nV) : 2;
    add(first.x, first.y - s);
    add(first.x, first.y + s);
  }
}

}  // namespace

// Returns an (I + 2) x (J + 2) grid. Each new node is the bilinear point at fraction 0.5 in its
// cell, so it sits at the cell centre. The outer ring uses -0.5 or 1.5 of the edge cell, half a
// cell outside: a single cell from 0 to 1 gives u at -0.5, 0.5 and 1.5. N needs at least two nodes
// each way.
ararofcomplexM CenteredMesh(const ararofcomplexM& N) {
  const int I = static_cast<int>(N.size()) - 1, J = static_cast<int>(N[0].size()) - 1;
  auto fraction = [](int g, int last) { return g == 0 ? -0.5 : g == last + 1 ? 1.5 : 0.5; };
  ararofcomplexM out(I + 2, arofcomplexM(J + 2));
  for (int g = 0; g <= I + 1; ++g)
    for (int k = 0; k <= J + 1; ++k) {
      const double s = fraction(g, I), t = fraction(k, J);
      const int a = std::clamp(g - 1, 0, I - 1), b = std::clamp(k - 1, 0, J - 1);
      const complexM p00 = N[a][b], p01 = N[a][b + 1], p10 = N[a + 1][b], p11 = N[a + 1][b + 1];
      out[g][k] = {(1 - s) * (1 - t) * p00.re + (1 - s) * t * p01.re + s * (1 - t) * p10.re + s * t * p11.re,
                   (1 - s) * (1 - t) * p00.im + (1 - s) * t * p01.im + s * (1 - t) * p10.im + s * t * p11.im};
    }
  return out;
}

// The i direction is made to follow x first: if |dx along i| * |dy along j| is smaller than |dy
// along i| * |dx along j|, the grid is transposed. Then rows and columns are reversed as needed,
// so x grows with i and y with j.
void NormaliseOrientation(ararofcomplexM& nodes) {
  if (nodes.empty() || nodes[0].empty()) return;
  int I = static_cast<int>(nodes.size()) - 1, J = static_cast<int>(nodes[0].size()) - 1;
  if (std::fabs(nodes[I][0].re - nodes[0][0].re) * std::fabs(nodes[0][J].im - nodes[0][0].im) <
      std::fabs(nodes[I][0].im - nodes[0][0].im) * std::fabs(nodes[0][J].re - nodes[0][0].re)) {
    ararofcomplexM t(J + 1, arofcomplexM(I + 1));
    for (int i = 0; i <= I; ++i)
      for (int j = 0; j <= J; ++j) t[j][i] = nodes[i][j];
    nodes = std::move(t);
    std::swap(I, J);
  }
  if (nodes[I][0].re < nodes[0][0].re) std::reverse(nodes.begin(), nodes.end());
  if (nodes[0][J].im < nodes[0][0].im)
    for (auto& row : nodes) std::reverse(row.begin(), row.end());
}

bool BuildXYMesh(MeshState& state, MeshOptions& options, const AskYesNo& ask, std::string& error) {
  const std::size_t n0 = state.MeshStations.size();
  if (n0 < 2) {
    error = "At least two stations at different places are needed to build a mesh.";
    return false;
  }
  // The work is done on a clamped copy, o, which is written back to options only at the end of a
  // successful build.
  MeshOptions o = WithinRanges(options);
  // The topography question is asked only on the first build, and only when a callback is given.
  if (state.MeshFirstBuild && ask) CheckTopography(state, ask);

  // Range texts from the station extremes, unless the ranges are typed.
  const bool typedRanges = o.manualRanges && o.divideType == DivideType::Manual;
  // The indices of the extreme stations are kept because a typed range limit is later paired with
  // the other coordinate of the station that holds that extreme.
  double wxMin = 1e30, wxMax = -1e30, wyMin = 1e30, wyMax = -1e30;
  std::size_t kxMin = 0, kxMax = 0, kyMin = 0, kyMax = 0;
  for (std::size_t k = 0; k < n0; ++k) {
    const MeshStation& s = state.MeshStations[k];
    if (s.wx < wxMin) wxMin = s.wx, kxMin = k;
    if (s.wx > wxMax) wxMax = s.wx, kxMax = k;
    if (s.wy < wyMin) wyMin = s.wy, kyMin = k;
    if (s.wy > wyMax) wyMax = s.wy, kyMax = k;
  }
  if (!typedRanges) {
    o.rangeMinXText = FormatNumber(wxMin, 2, 1);
    o.rangeMinYText = FormatNumber(wyMin, 2, 1);
    o.rangeMaxXText = FormatNumber(wxMax, 2, 1);
    o.rangeMaxYText = FormatNumber(wyMax, 2, 1);
  }
  double typed1 = 0, typed2 = 0;
  if (o.separateDirections &&
      !(Number(o.direction1Text, typed1, 1e6) && Number(o.direction2Text, typed2, 1e6))) {
    error = "The axis angles must be numbers of degrees.";
    return false;
  }
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  if (typedRanges && !(Number(o.rangeMinXText, xMin) && Number(o.rangeMinYText, yMin) &&
                       Number(o.rangeMaxXText, xMax) && Number(o.rangeMaxYText, yMax))) {
    error = "The axis ranges must be numbers.";
    return false;
  }

  // Directions and divisions from the survey analysis.
  const SurveyAnalysisResult analysis = AnalyseSurvey(state, state.MeshFirstBuild, AnalysisOptionsOf(o));
  // With the stations and texts checked above, an error here only says that no depth layers
  // could be proposed; the directions and divisions stand.
  int direction1 = analysis.direction1, direction2 = analysis.direction2;
  // Negative counts become 0, which WidenDegenerateAxes treats as an axis without divisions.
  int nU = std::max(0, analysis.nU), nV = std::max(0, analysis.nV);
  const bool oneLine = analysis.oneLine || o.meshType == MeshType::OneLine;
  // For a single line the second direction is the first plus 90 degrees; typed angles still
  // override this just below.
  if (oneLine) direction2 = direction1 + 900;
  if (analysis.meshTypeOneLine || (state.MeshFirstBuild && oneLine)) o.meshType = MeshType::OneLine;
  if (o.separateDirections) direction1 = Tenths(typed1), direction2 = Tenths(typed2);
  if (analysis.depthProposed) {
    o.zRows = NearestWithin(analysis.zRows, kZRowsMin, kZRowsMax);
    o.startHeightText = analysis.startHeightText;
    o.incrementText = analysis.incrementText;
  }

  // Stations in the mesh frame.
  const MeshFrame frame = BasicMeshFrame(direction1, direction2);
  // Two parallel directions give no frame; the stations are put back before the error is returned.
  if (frame.Collapsed()) {
    RestoreStations(state, n0);
    error = kParallelDirectionsError;
    return false;
  }
  Extents e;
  for (MeshStation& s : state.MeshStations) {
    const complexM uv = frame.ToFrame({s.wx, s.wy});
    s.x = uv.re, s.y = uv.im;
    e.Add(uv);
  }
  if (typedRanges) {
    // The typed limits only widen the station extents, so a range typed inside the stations does
    // not narrow the mesh.
    e.Add(frame.ToFrame({xMin, state.MeshStations[kxMin].wy}));
    e.Add(frame.ToFrame({xMax, state.MeshStations[kxMax].wy}));
    e.Add(frame.ToFrame({state.MeshStations[kyMin].wx, yMin}));
    e.Add(frame.ToFrame({state.MeshStations[kyMax].wx, yMax}));
  }
  // The larger component of the unit vector at direction1 + 90 degrees decides whether the frame's
  // u axis takes divisions1 and extraDivisions1 or the "2" controls.
  const complexM t1 = SinCosTenths(WrapDirection(direction1 + 900));
  const bool uIsX = std::fabs(t1.im) >= std::fabs(t1.re);
  if (o.useDivisions1) (uIsX ? nU : nV) = o.divisions1;
  if (o.useDivisions2) (uIsX ? nV : nU) = o.divisions2;
  // For a single line running along v, the swap gives the longer axis the larger count.
  if (oneLine && e.vmax - e.vmin > e.umax - e.umin && nV < nU) std::swap(nU, nV);

  WidenDegenerateAxes(state, o.divideType == DivideType::Manual, oneLine, nU, nV, e);
  // The negated comparisons also catch NaN extents.
  if (!(e.umax - e.umin > 0) || !(e.vmax - e.vmin > 0)) {
    RestoreStations(state, n0);
    error = "All stations lie at one point; a mesh needs stations spread over an area or a line.";
    return false;
  }

  // Controls.
  (uIsX ? o.divisions1 : o.divisions2) = NearestWithin(nU, kDivisionsMin, kDivisionsMax);
  (uIsX ? o.divisions2 : o.divisions1) = NearestWithin(nV, kDivisionsMin, kDivisionsMax);
  // The direction texts are rewritten only when the angles are not typed; their order follows
  // uIsX, like the divisions.
  if (!o.separateDirections) {
    (uIsX ? o.direction2Text : o.direction1Text) = FormatNumber(direction1 / 10.0, 1, 1);
    (uIsX ? o.direction1Text : o.direction2Text) = FormatNumber(direction2 / 10.0, 1, 1);
  }
  double rotation = state.SurveyRotation;
  // The first build takes the rotation from the first direction text; later builds keep the
  // state's survey rotation.
  if (state.MeshFirstBuild) {
    rotation = ParseNumber(o.direction1Text);
    o.rotationText = o.direction1Text;
  }

  ararofcomplexM nodes;
  // The line-following mesh serves the OneLine type, and also Regular when the analysis finds a
  // single line.
  if (o.meshType == MeshType::OneLine || (o.meshType == MeshType::Regular && oneLine)) {
    LineMeshFrame in{e.umin, e.umax, e.vmin, e.vmax, nU, nV, uIsX, n0, frame};
    if (!BuildLineFollowingMesh(state, o, in, nodes, error)) return false;
  } else {
    const int exU = uIsX ? o.extraDivisions1 : o.extraDivisions2;
    const int exV = uIsX ? o.extraDivisions2 : o.extraDivisions1;
    int& uControl = uIsX ? o.divisions1 : o.divisions2;
    int& vControl = uIsX ? o.divisions2 : o.divisions1;
    arofdoubleM X = AxisLines(state, o, true, e.umin, e.umax, nU, exU, uControl);
    arofdoubleM Y = AxisLines(state, o, false, e.vmin, e.vmax, nV, exV, vControl);
    if (X.size() < 2 || Y.size() < 2) {
      RestoreStations(state, n0);
      error = "No grid lines could be placed over the stations.";
      return false;
    }
    // Each pass adds one line at each end of both axes, so edgeRows = 2 adds four lines per axis.
    for (int r = 0; r < o.edgeRows; ++r) {
      AddEdgeRows(X);
      AddEdgeRows(Y);
    }
    SortDoubles(X);
    SortDoubles(Y);
    // The stations get back their count n0 and world x and y before the autocorrect runs and the
    // nodes are formed.
    RestoreStations(state, n0);
    nodes.assign(X.size(), arofcomplexM(Y.size()));
    for (std::size_t i = 0; i < X.size(); ++i)
      for (std::size_t j = 0; j < Y.size(); ++j) nodes[i][j] = {X[i], Y[j]};
    if (o.meshType == MeshType::Regular) {
      // The autocorrect measures in the frame of the directions of this build.
      const int saved1 = state.BasicDirection1, saved2 = state.BasicDirection2;
      state.BasicDirection1 = direction1, state.BasicDirection2 = direction2;
      AutocorrectMesh(state, nodes, AutocorrectMode::Frame);
      state.BasicDirection1 = saved1, state.BasicDirection2 = saved2;
    }
    // The nodes go from frame coordinates back to world coordinates.
    for (auto& row : nodes)
      for (auto& p : row) p = frame.FromFrame(p);
  }

  NormaliseOrientation(nodes);
  if (o.centered) nodes = CenteredMesh(nodes);

  // Any earlier failure returns before this point, leaving the state's nodes, directions and
  // rotation as they were.
  state.MeshNodesXY = std::move(nodes);
  state.BasicDirection1 = direction1;
  state.BasicDirection2 = direction2;
  state.SurveyRotation = rotation;
  state.MeshFirstBuild = false;
  options = o;
  return true;
}

}  // namespace pelvanor::mesh

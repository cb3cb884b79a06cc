/*
 * Fits a layer of equivalent sources to one field's values and derives from it horizontal and
 * vertical derivatives, the layer's field and, for magnetic data, the field reduced to the pole.
 * Prepare thins the valid points to centres, subtracts a level and fits a reference radial-basis
 * interpolant whose gradients and weights are the targets. LayerError and SearchLayerDepth then
 * solve the plain layer at trial depths and cache its strengths. Finish solves a
 * value-and-derivative system at the chosen depth and keeps whichever misfit is smaller.
 * SolveEquivalentLayer drives this order through the caller's dialogs.
 */
#include "data/equivalent_layer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/obs_settings.h"
#include "data/smoothing_operator.h"
#include "data/survey_spacing.h"
#include "data/xy_derivatives.h"
#include "numerics/bicgstab.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/statistics.h"

namespace pelvanor::data {
namespace {

// At least 6 centres, as the message in Prepare says; thinning aims at about 4000 centres however
// many points there are.
constexpr std::size_t kMinCentres = 6;
constexpr double kCentresWanted = 4000;
constexpr double kReferenceAxis = 10;  // axis factors of the reference interpolant (S = 1)
constexpr double kShapeSpread = 1.01;  // the shapes around h_r that weigh the derivatives
constexpr double kPointStep = 0.01;    // difference step of the layer's derivatives at the points
constexpr double kRowStep = 0.1;       // of the derivative rows and the vertical derivative
constexpr double kMinDepth = 0.1, kMaxDepth = 10000;

// Rounds factor·sqrt(m) and holds it between 10 and 200: m = 400 gives 80 at factor 4, and 400,
// capped to 200, at factor 20.
int IterationLimit(std::size_t m, double factor) {
  return static_cast<int>(std::min(std::nearbyint(std::max(10.0, factor * std::sqrt(static_cast<double>(m)))), 200.0));
}

// The derivative weights from the shape sensitivities s: min(1, 10 B / (B + s_i)).
arofdoubleM DerivativeWeights(const arofdoubleM& s) {
  // B weighs the robust mean twice and the plain mean once; s_i up to 9B keeps weight 1, and 19B
  // gives 0.5. Entries with B + s_i not above 0 keep 1.
  const double b = (2 * RobustMean(s) + MeanOfValid(s)) / 3;
  arofdoubleM w(s.size(), 1.0);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (b + s[i] > 0) w[i] = std::min(1.0, 10 * b / (b + s[i]));
  return w;
}

}  // namespace

EquivalentLayer::EquivalentLayer(LayerInput input, NumericsState& numerics)
    : in_(std::move(input)), numerics_(numerics) {}

// centre counts in centres_, not in the points; the source is offset by t in z from that point.
Vector3 EquivalentLayer::SourceAt(std::size_t centre, double t) const {
  const std::size_t c = centres_[centre];
  return {in_.Points.X[c], in_.Points.Y[c], in_.Points.Z[c] + t};
}

Vector3 EquivalentLayer::PointAt(std::size_t i) const { return {in_.Points.X[i], in_.Points.Y[i], in_.Points.Z[i]}; }

bool EquivalentLayer::Prepare(std::string& error) {
  const std::size_t n = in_.Points.Size();
  const SurveySpacing spacing = SurveyGridSpacing(in_.Points.X, in_.Points.Y);
  const double lo = std::min(spacing.px, spacing.py), hi = std::max(spacing.px, spacing.py);
  // The reference shape is 5 times the smaller grid spacing, or the larger one when the smaller is
  // 0.
  reference_ = RbfMetric{1, kReferenceAxis, kReferenceAxis, kReferenceAxis, 10 * (lo != 0 ? lo : hi) / 2};

  std::vector<std::size_t> valid;
  for (std::size_t i = 0; i < n; ++i)
    if (!IsMissing(in_.Values[i]) && in_.Mask[i]) valid.push_back(i);
  // Every step-th valid point becomes a centre: 12001 valid points give step round(12000/4000) = 3
  // and 4001 centres.
  const std::size_t step =
      valid.empty() ? 1 : std::max<std::size_t>(1, static_cast<std::size_t>(std::nearbyint((valid.size() - 1) / kCentresWanted)));
  centres_.clear();
  for (std::size_t k = 0; k < valid.size(); k += step) centres_.push_back(valid[k]);
  const std::size_t m = centres_.size();
  if (m < kMinCentres) {
    error = "The equivalent layer needs at least 6 points with values";
    return false;
  }
  // 2·spacing·sqrt(n/m): a spacing of 10 proposes 20 when every point is a centre, and 40 with a
  // quarter of them.
  proposedDepth_ = 2 * std::sqrt(in_.MeanSpacing * in_.MeanSpacing * static_cast<double>(n) / static_cast<double>(m));

  arofdoubleM centreValues;
  for (std::size_t c : centres_) centreValues.push_back(in_.Values[c]);
  // Every fit works on values relative to level_, a trimmed mean (parameter 0.2); Finish later
  // shifts it by the layer's level term.
  level_ = TrimmedMean(centreValues, 0.2);
  arofdoubleM rhs;
  for (double v : centreValues) rhs.push_back(v - level_);
  if (!FitRbf(in_.Points, centres_, rhs, reference_, numerics_.LDL, fit_)) {
    error = "The reference interpolant cannot be solved";
    return false;
  }
  ReferenceDerivatives();
  return true;
}

// Fills refX_/refY_ with the reference gradient at each point, takes each point's sensitivity as
// the square root of the change in that gradient between shapes 1.01 times larger and smaller, and
// brackets the gradient lengths in gmin_/gmax_ for Misfit.
void EquivalentLayer::ReferenceDerivatives() {
  const std::size_t n = in_.Points.Size();
  refX_.assign(n, MissingValue);
  refY_.assign(n, MissingValue);
  arofdoubleM sx(n), sy(n);
  RbfMetric wide = reference_, narrow = reference_;
  wide.Shape *= kShapeSpread;
  narrow.Shape /= kShapeSpread;
  gmin_ = 1e30;
  gmax_ = -1e30;
  for (std::size_t i = 0; i < n; ++i) {
    RbfGradient(in_.Points, fit_, reference_, i, refX_[i], refY_[i]);
    double wx, wy, nx, ny;
    RbfGradient(in_.Points, fit_, wide, i, wx, wy);
    RbfGradient(in_.Points, fit_, narrow, i, nx, ny);
    sx[i] = std::sqrt(std::abs(wx - nx));
    sy[i] = std::sqrt(std::abs(wy - ny));
    const double g = std::hypot(refX_[i], refY_[i]);
    gmin_ = std::min(gmin_, g);
    gmax_ = std::max(gmax_, g);
  }
  wx_ = DerivativeWeights(sx);
  wy_ = DerivativeWeights(sy);
}

// Sums only the first count sources, so callers can leave out the level column's entry.
void EquivalentLayer::LayerDerivatives(const arofdoubleM& strengths, std::size_t count, double t, double h) {
  const std::size_t n = in_.Points.Size();
  layerX_.assign(n, 0);
  layerY_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 p = PointAt(i);
    for (std::size_t j = 0; j < count; ++j) {
      const Vector3 s = SourceAt(j, t);
      layerX_[i] += strengths[j] * LayerKernelDerivative(in_.Source, s, in_.DataTag, p, 0, h);
      layerY_[i] += strengths[j] * LayerKernelDerivative(in_.Source, s, in_.DataTag, p, 1, h);
    }
  }
}

double EquivalentLayer::Misfit() const {
  double sum = 0, weights = 0;
  for (std::size_t i = 0; i < layerX_.size(); ++i) {
    sum += std::hypot((refX_[i] - layerX_[i]) * wx_[i], (refY_[i] - layerY_[i]) * wy_[i]);
    weights += (wx_[i] + wy_[i]) / 2;
  }
  // A field of one gradient everywhere has no spread to measure against.
  const double spread = gmax_ > gmin_ ? gmax_ - gmin_ : 1.0;
  return weights > 0 ? 100 * (sum / spread) / weights : 0;
}

// Sources sit at the first m-1 centres; the last column is a constant -|g[0][0]|, a level term
// solved with them. Returns the derivative misfit, not a value misfit, and caches strengths and
// depth for Finish.
double EquivalentLayer::LayerError(double t) {
  const std::size_t m = centres_.size();
  ararofdoubleM g(m, arofdoubleM(m));
  arofdoubleM rhs(m);
  for (std::size_t i = 0; i < m; ++i) {
    const Vector3 p = PointAt(centres_[i]);
    for (std::size_t j = 0; j + 1 < m; ++j) g[i][j] = LayerKernel(in_.Source, SourceAt(j, t), in_.DataTag, p);
    rhs[i] = in_.Values[centres_[i]] - level_;
  }
  const double levelColumn = -std::abs(g[0][0]);
  for (std::size_t i = 0; i < m; ++i) g[i][m - 1] = levelColumn;
  arofdoubleM w;
  SolveBiCGStab(numerics_.IterSolver, g, rhs, w, IterationLimit(m, 4));
  numerics_.IterSolver.SolverProgress = 0;
  plainStrengths_ = w;
  plainDepth_ = t;
  LayerDerivatives(w, m - 1, t, kPointStep);
  return Misfit();
}

// Newton-like steps: h = min(5, t/10), slope from t-h and t+h, next depth t - e0/(2.4·slope),
// clamped to 0.1..10000. From t = 20 with errors 8, 12 and 10 at 18, 22 and 20, the next depth is
// about 15.83.
double EquivalentLayer::SearchLayerDepth(double& error, double t) {
  double best = 1e30, tb = t;
  for (int pass = 0; pass < 4; ++pass) {
    const double h = std::min(5.0, t / 10);
    const double below = LayerError(t - h);
    if (below < best) best = below, tb = t - h;
    const double above = LayerError(t + h);
    if (above < best) best = above, tb = t + h;
    const double e0 = LayerError(t);
    const double slope = (above - below) / (2 * h);
    const double next = t - e0 / (2.4 * slope);
    if (slope == 0 || !std::isfinite(next)) break;  // no direction: the best depth so far
    t = std::clamp(next, kMinDepth, kMaxDepth);
  }
  // The final LayerError call leaves the cached strengths at the depth returned: the last step, or
  // the best side sample when that is better.
  error = LayerError(t);
  if (error > best) {
    error = LayerError(tb);
    return tb;
  }
  return t;
}

LayerOutput EquivalentLayer::Finish(double t, double plainError, const LayerDialogs& dialogs) {
  const std::size_t n = in_.Points.Size(), m = centres_.size();
  if (plainDepth_ != t) plainError = LayerError(t);
  const arofdoubleM plain = plainStrengths_;
  // The level with the plain layer's level column, and the reference refitted to it.
  level_ -= std::abs(LayerKernel(in_.Source, SourceAt(0, t), in_.DataTag, PointAt(centres_[0]))) * plain[m - 1];
  arofdoubleM rhs;
  for (std::size_t c : centres_) rhs.push_back(in_.Values[c] - level_);
  RefitRbf(numerics_.LDL, rhs, fit_);
  ReferenceDerivatives();
  // fit_ and the LDL state are released only after RefitRbf and ReferenceDerivatives have been
  // given them.
  fit_.Matrix.clear();
  numerics_.LDL.FactoredMatrix = nullptr;

  // Values and both derivatives at the centres, each row scaled by its weight / sqrt(|row|).
  ararofdoubleM a(3 * m, arofdoubleM(m));
  // Rows 0..m-1 hold values, m..2m-1 x and 2m..3m-1 y derivatives; here all m centres carry a
  // source.
  arofdoubleM b(3 * m);
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t c = centres_[i];
    const Vector3 p = PointAt(c);
    for (std::size_t j = 0; j < m; ++j) {
      const Vector3 s = SourceAt(j, t);
      a[i][j] = LayerKernel(in_.Source, s, in_.DataTag, p);
      a[m + i][j] = LayerKernelDerivative(in_.Source, s, in_.DataTag, p, 0, kRowStep);
      a[2 * m + i][j] = LayerKernelDerivative(in_.Source, s, in_.DataTag, p, 1, kRowStep);
    }
    b[i] = in_.Values[c] - level_;
    b[m + i] = refX_[c];
    b[2 * m + i] = refY_[c];
    const double weights[3] = {1, 3 * wx_[c], 3 * wy_[c]};
    for (int k = 0; k < 3; ++k) {
      arofdoubleM& row = a[k * m + i];
      double norm = 0;
      for (double v : row) norm += v * v;
      norm = std::sqrt(norm);
      if (norm <= 0) continue;
      // A row of norm N ends at weight·sqrt(N): norm 100 with weight 1 gives scale 0.1 and norm
      // 10. Derivative rows weigh 3 times the point's weight; zero rows stay unscaled.
      const double scale = weights[k] / std::sqrt(norm);
      for (double& v : row) v *= scale;
      b[k * m + i] *= scale;
    }
  }
  if (dialogs.ConstrainedSolve) dialogs.ConstrainedSolve(true);
  arofdoubleM w;
  SolveNormalBiCGStab(numerics_.IterSolver, a, b, w, IterationLimit(m, 20));
  numerics_.IterSolver.SolverProgress = 0;
  if (dialogs.ConstrainedSolve) dialogs.ConstrainedSolve(false);
  a.clear();

  LayerDerivatives(w, m, t, kPointStep);
  const double constrainedError = Misfit();
  std::size_t sources = m;
  LayerOutput out;
  out.Depth = t;
  // The plain layer is kept when its misfit is smaller; its last strength is the level term, so
  // only m-1 sources are summed, and the layer derivatives are recomputed for the strengths kept.
  if (constrainedError > plainError) {
    w = plain;
    sources = m - 1;
    out.Error = plainError;
    LayerDerivatives(w, sources, t, kPointStep);
  } else {
    out.Error = constrainedError;
  }
  if (dialogs.ShowStatus) dialogs.ShowStatus("Error is " + FormatNumber(out.Error, 0, 1) + "%");

  out.DerivativeX = refX_;
  out.DerivativeY = refY_;
  out.ReducedToPole = layerX_;
  out.DerivativeZ.assign(n, 0);
  out.LayerField.assign(n, 0);
  LayerSource pole = in_.Source;
  pole.Directions = FieldDirections{};  // inclination 90, declination and azimuth 0
  if (in_.Source.Magnetic) out.ReducedToPole.assign(n, level_);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 p = PointAt(i);
    for (std::size_t j = 0; j < sources; ++j) {
      const Vector3 s = SourceAt(j, t);
      out.DerivativeZ[i] += w[j] * LayerKernelDerivative(in_.Source, s, in_.DataTag, p, 2, kRowStep);
      out.LayerField[i] += w[j] * LayerKernel(in_.Source, s, in_.DataTag, p);
      if (in_.Source.Magnetic) out.ReducedToPole[i] += w[j] * LayerKernel(pole, s, in_.DataTag, p);
    }
  }
  return out;
}

// Asks for depths until the user stops: Cancel returns false, an unreadable depth asks again, Ok
// evaluates the typed depth and the other answer searches from it. No to retry finishes at the
// last depth and error.
bool SolveEquivalentLayer(const LayerInput& input, NumericsState& numerics, const LayerDialogs& dialogs,
                          LayerOutput& output, std::string& error) {
  EquivalentLayer layer(input, numerics);
  if (!layer.Prepare(error)) return false;
  double t = layer.ProposedDepth(), e = 0;
  while (true) {
    std::string text = FormatNumber(t, 1, 1);
    const DepthAnswer answer = dialogs.AskDepth(text);
    if (answer == DepthAnswer::Cancel) return false;
    t = ParseNumber(text, true, kMinDepth, kMaxDepth);
    if (IsMissing(t)) continue;  // shown again with "*"
    if (answer == DepthAnswer::Ok)
      e = layer.LayerError(t);
    else
      t = layer.SearchLayerDepth(e, t);
    const RetryAnswer retry = dialogs.AskRetry("Depth: " + FormatNumber(t, 1, 1) + ", Approximate error is " +
                                               FormatNumber(e, 0, 1) + "%, try another depth?");
    if (retry == RetryAnswer::Cancel) return false;
    if (retry == RetryAnswer::No) break;
  }
  output = layer.Finish(t, e, dialogs);
  return true;
}

// Normalises a copy of the settings, but rebuilds data.ProcessingPointMask itself before copying
// it into the input.
LayerInput EquivalentLayerInput(DataState& data, int field) {
  const tdata& points = data.ObsPoints[static_cast<std::size_t>(field)];
  arofdoubleM settings = data.ObsSettings;
  NormaliseObsSettings(settings);
  LayerInput in;
  data.ProcessingPointMask = EarlierPointMask(points, 1e-3);
  in.Mask = data.ProcessingPointMask;
  for (const obspoint& p : points) {
    in.Points.X.push_back(p[kSlotX]);
    in.Points.Y.push_back(p[kSlotY]);
    in.Points.Z.push_back(SensorDepth(p, field, settings));
    in.Values.push_back(p[kSlotObserved]);
  }
  in.Source.Magnetic = field == kMagneticField;
  if (in.Source.Magnetic) {
    in.Source.Directions = FieldDirectionsFrom(settings);
    const double type = settings[kObsMagDataType];
    // A magnetic data type above 1 becomes tag type + 3: type 2 gives 5.
    if (!IsMissing(type) && type > 1) in.DataTag = static_cast<int>(type) + 3;
  }
  in.MeanSpacing = MeanPointSpacing(points);
  return in;
}

void StoreEquivalentLayer(DataState& data, int field, const LayerOutput& output) {
  tdata& points = data.ObsPoints[static_cast<std::size_t>(field)];
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i][kSlotDerivativeX] = output.DerivativeX[i];
    points[i][kSlotDerivativeY] = output.DerivativeY[i];
    points[i][kSlotDerivativeZ] = output.DerivativeZ[i];
    points[i][kSlotReducedToPole] = output.ReducedToPole[i];
    points[i][kSlotEquivalentLayer] = output.LayerField[i];
  }
}

bool ReduceToPole(DataState& data, std::string& error) {
  tdata& points = data.ObsPoints[kMagneticField];
  // A missing vertical derivative at the first point means no layer has been stored.
  if (points.empty() || IsMissing(points[0][kSlotDerivativeZ])) {
    error = "Calculate equialent layer before";
    return false;
  }
  NormaliseObsSettings(data.ObsSettings);
  const double type = data.ObsSettings[kObsMagDataType];
  if (type == 2 || type == 3) {
    error = "Horizontal field components (Tx, Ty) cannot be reduced to the pole";
    return false;
  }
  data.ObsSettings[kObsInclination] = 90;
  data.ObsSettings[kObsDeclination] = 0;
  data.ObsSettings[kObsAzimuthY] = 0;
  for (obspoint& p : points) {
    p[kSlotObserved] = p[kSlotReducedToPole];
    // The old derivatives belong to the unreduced field, and the Euler solutions to the old
    // values, so both are dropped.
    p[kSlotDerivativeX] = p[kSlotDerivativeY] = p[kSlotDerivativeZ] = MissingValue;
  }
  data.EulerSolutions.clear();
  data.EulerMaxLevel = 0;
  return true;
}

}  // namespace pelvanor::data

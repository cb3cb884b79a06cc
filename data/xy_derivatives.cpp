/*
 * Computes the x and y derivatives of one field's observed values by fitting a radial-basis
 * interpolant and differentiating it at every point. ComputeXYDerivatives drives the chain: mask
 * of near-duplicates, point coordinates and depths, a metric from the survey spacing, then the
 * fit. The points are written back only when both the metric and the fit succeed.
 */
#include "data/xy_derivatives.h"

#include <cmath>

#include "data/obs_settings.h"
#include "data/survey_spacing.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {

// Quadratic pass that compares each point with every earlier one and clears it at the first match
// within distance, so the first of a cluster keeps true; for example, (0,0), (0,5e-5) and (1,0)
// with distance 1e-4 give true, false, true.
arofboolM EarlierPointMask(const tdata& points, double distance) {
  arofboolM mask(points.size(), true);
  for (std::size_t i = 1; i < points.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (std::hypot(points[i][kSlotX] - points[j][kSlotX], points[i][kSlotY] - points[j][kSlotY]) <= distance) {
        mask[i] = false;
        break;
      }
  return mask;
}

bool DerivativeMetric(double px, double py, RbfMetric& metric) {
  const double a = 2 * px, b = 2 * py;
  if (a == 0 && b == 0) return false;
  metric = RbfMetric{};
  // The ratio is used only when the smaller doubled spacing is nonzero (px 2, py 4 give Ay 0.5);
  // otherwise Ay is 1.
  metric.Ay = std::min(a, b) != 0 ? a / b : 1;
  metric.Shape = a != 0 ? a : b;  // a line along y has no x spacing: its shape follows y
  return true;
}

bool BuildDerivativeInterpolant(const RbfPoints& points, const arofdoubleM& values, const arofboolM& mask,
                                const RbfMetric& metric, LDLState& solver, arofdoubleM& dx, arofdoubleM& dy) {
  std::vector<std::size_t> centres;
  arofdoubleM rhs;
  for (std::size_t i = 0; i < points.Size(); ++i)
    if (!IsMissing(values[i]) && mask[i]) {
      centres.push_back(i);
      rhs.push_back(values[i]);
    }
  RbfFit fit;
  if (centres.empty() || !FitRbf(points, std::move(centres), rhs, metric, solver, fit)) return false;
  dx.assign(points.Size(), MissingValue);
  dy.assign(points.Size(), MissingValue);
  for (std::size_t i = 0; i < points.Size(); ++i) RbfGradient(points, fit, metric, i, dx[i], dy[i]);
  return true;
}

bool ComputeXYDerivatives(DataState& data, int field, LDLState& solver, std::string& error) {
  tdata& points = data.ObsPoints[static_cast<std::size_t>(field)];
  // This is a copy, so normalising it for the depth lookup leaves data.ObsSettings as it was.
  arofdoubleM settings = data.ObsSettings;
  NormaliseObsSettings(settings);
  // The mask is stored before either check below, so it is replaced even when the call then
  // returns false.
  data.ProcessingPointMask = EarlierPointMask(points, 1e-4);
  RbfPoints work;
  arofdoubleM values;
  for (const obspoint& p : points) {
    work.X.push_back(p[kSlotX]);
    work.Y.push_back(p[kSlotY]);
    work.Z.push_back(SensorDepth(p, field, settings));
    values.push_back(p[kSlotObserved]);
  }
  const SurveySpacing spacing = SurveyGridSpacing(work.X, work.Y);
  RbfMetric metric;
  if (!DerivativeMetric(spacing.px, spacing.py, metric)) {
    error = "The survey has no spacing along x or y: the derivatives are not calculated";
    return false;
  }
  arofdoubleM dx, dy;
  if (!BuildDerivativeInterpolant(work, values, data.ProcessingPointMask, metric, solver, dx, dy)) {
    error = "No observed values: the derivatives are not calculated";
    return false;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i][kSlotDerivativeX] = dx[i];
    points[i][kSlotDerivativeY] = dy[i];
  }
  return true;
}

}  // namespace pelvanor::data

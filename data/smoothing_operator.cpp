/*
 * Fits the R ln R smoothing interpolant to one field's observed values and writes the evaluated
 * values back. SmoothingPointMask picks the points that enter the fit. FitSmoothing rebuilds
 * DataState's ProcessingPointMask from it and lists those points. It then solves for weights at
 * every CentreStep-th listed point, measured from their mean. SmoothedValues evaluates the fit at
 * all listed points with a wider shape. StoreSmoothedValues maps those values back through the
 * same mask, so the mask must not change between fit and store.
 */
#include "data/smoothing_operator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "data/obs_settings.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

constexpr double kScale = 1000.0;
constexpr double kFitShape = 0.3;
constexpr double kCoincidentDistance = 0.1;
constexpr double kCentresWanted = 2000.0;

double Kernel(double dx, double dy, double dz, double shape) {
  return RbfKernel(std::sqrt(kScale * (dx * dx + dy * dy + dz * dz + shape * shape)));
}

}  // namespace

double RbfKernel(double r) { return r > 0 ? r * std::log(r) : 0.0; }

double MeanPointSpacing(const tdata& points) {
  if (points.empty()) return 0;
  double x0 = points[0][kSlotX], x1 = x0, y0 = points[0][kSlotY], y1 = y0;
  for (const obspoint& p : points) {
    x0 = std::min(x0, p[kSlotX]);
    x1 = std::max(x1, p[kSlotX]);
    y0 = std::min(y0, p[kSlotY]);
    y1 = std::max(y1, p[kSlotY]);
  }
  const double w = x1 - x0, h = y1 - y0, n = static_cast<double>(points.size());
  return w * h != 0 ? std::sqrt(w * h / n) : std::sqrt(w * w + h * h) / n;
}

std::size_t SmoothingCentreStep(std::size_t m) {
  if (m == 0) return 1;
  // For example, m = 5001 gives 2.5, which rounds to 2. m = 7001 gives 3.5, which rounds to 4. m =
  // 1000 gives 0, which is raised to 1.
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::nearbyint(static_cast<double>(m - 1) / kCentresWanted)));
}

arofboolM SmoothingPointMask(const tdata& points) {
  arofboolM mask(points.size(), true);
  // Plan cells of the coincidence distance: a point's near neighbours lie in its cell or the eight
  // around it.
  std::map<std::pair<long long, long long>, std::vector<std::size_t>> cells;
  // Cells are as wide as the coincidence distance, so any point closer than it lies in the 3 by 3
  // block around a point's cell.
  auto cellOf = [](const obspoint& p) {
    return std::pair<long long, long long>(static_cast<long long>(std::floor(p[kSlotX] / kCoincidentDistance)),
                                           static_cast<long long>(std::floor(p[kSlotY] / kCoincidentDistance)));
  };
  for (std::size_t i = 0; i < points.size(); ++i) cells[cellOf(points[i])].push_back(i);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (IsMissing(points[i][kSlotObserved])) {
      mask[i] = false;
      continue;
    }
    const auto [cx, cy] = cellOf(points[i]);
    for (long long gx = cx - 1; gx <= cx + 1 && mask[i]; ++gx)
      for (long long gy = cy - 1; gy <= cy + 1 && mask[i]; ++gy) {
        const auto it = cells.find({gx, gy});
        if (it == cells.end()) continue;
        for (std::size_t j : it->second) {
          // Only later points can remove a point, so of a coincident group the last one stays.
          if (j <= i) continue;
          const double dx = points[j][kSlotX] - points[i][kSlotX], dy = points[j][kSlotY] - points[i][kSlotY];
          if (dx * dx + dy * dy < kCoincidentDistance * kCoincidentDistance) {
            mask[i] = false;
            break;
          }
        }
      }
  }
  return mask;
}

bool FitSmoothing(DataState& data, int field, LDLState& solver, SmoothingFit& fit) {
  const tdata& points = data.ObsPoints[field];
  data.ProcessingPointMask = SmoothingPointMask(points);
  // The settings are normalised on a copy, which leaves data.ObsSettings as it was.
  arofdoubleM settings = data.ObsSettings;
  NormaliseObsSettings(settings);
  // The fit is built in a local and moved out only on success, so fit is unchanged on failure. The
  // mask set above stays either way.
  SmoothingFit f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!data.ProcessingPointMask[i]) continue;
    f.X.push_back(points[i][kSlotX]);
    f.Y.push_back(points[i][kSlotY]);
    f.Z.push_back(SensorDepth(points[i], field, settings));
    f.Value.push_back(points[i][kSlotObserved]);
  }
  if (f.Value.empty()) return false;
  f.CentreStep = SmoothingCentreStep(f.Value.size());
  std::vector<std::size_t> centres;
  // For example, 5001 listed points with step 2 give centres 0, 2, ..., 5000, which is 2501
  // centres.
  for (std::size_t i = 0; i < f.Value.size(); i += f.CentreStep) centres.push_back(i);
  const std::size_t c = centres.size();
  double sum = 0;
  for (std::size_t i : centres) sum += f.Value[i];
  f.Level = sum / static_cast<double>(c);
  ararofdoubleM a(c, arofdoubleM(c));
  arofdoubleM b(c);
  for (std::size_t i = 0; i < c; ++i) {
    const std::size_t p = centres[i];
    // The right-hand side is the value less the centres' mean, so the weights model only the
    // departure from Level.
    b[i] = f.Value[p] - f.Level;
    for (std::size_t j = 0; j < c; ++j) {
      const std::size_t q = centres[j];
      a[i][j] = Kernel(f.X[p] - f.X[q], f.Y[p] - f.Y[q], f.Z[p] - f.Z[q], kFitShape);
    }
  }
  if (!SolveLDL(solver, a, b, f.Weights)) return false;
  fit = std::move(f);
  return true;
}

double DefaultSmoothingRadius(const SmoothingFit& fit, double spacing) {
  if (fit.CentreCount() == 0) return 0;
  // For example, s = 5, m = 5001 and c = 2501 give 2 sqrt(25 × 1.9996), about 14.14.
  return 2.0 * std::sqrt(spacing * spacing * static_cast<double>(fit.Value.size()) / static_cast<double>(fit.CentreCount()));
}

arofdoubleM SmoothedValues(const SmoothingFit& fit, double radius) {
  const double shape = radius / 2.0;
  arofdoubleM values(fit.Value.size());
  for (std::size_t p = 0; p < values.size(); ++p) {
    double sum = fit.Level;
    for (std::size_t j = 0; j < fit.CentreCount(); ++j) {
      // This rebuilds the centre positions FitSmoothing chose, one per weight. With radius 0.6 the
      // shape equals the fit's 0.3, so each centre gets back its own observed value up to the
      // solver's accuracy.
      const std::size_t q = j * fit.CentreStep;
      sum += fit.Weights[j] * Kernel(fit.X[p] - fit.X[q], fit.Y[p] - fit.Y[q], fit.Z[p] - fit.Z[q], shape);
    }
    values[p] = sum;
  }
  return values;
}

void StoreSmoothedValues(DataState& data, int field, const arofdoubleM& values) {
  tdata& points = data.ObsPoints[field];
  std::size_t k = 0;
  // The loop stops at the shortest of points, mask and values. Skipped points keep their observed
  // values.
  for (std::size_t i = 0; i < points.size() && i < data.ProcessingPointMask.size() && k < values.size(); ++i)
    if (data.ProcessingPointMask[i]) points[i][kSlotObserved] = values[k++];
}

}  // namespace pelvanor::data

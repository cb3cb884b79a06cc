/*
 * Fits Euler's homogeneity equation in a window around each observation point. Gather picks the
 * valued points within the radius, BuildWindow turns them into gradient rows and right-hand sides
 * relative to the centre, and WindowSolver fits x0, y0, z0 and B by damped Gauss-Newton steps,
 * each chosen by a five-lambda search, with the position stepped in BoundedTransform coordinates.
 * SolveWindow scores the fit and drops solutions pinned at the horizontal bound, EulerWindow grows
 * the radius over passes in Auto mode keeping the least misfit, and RunEulerDeconvolution
 * validates the input and calls EulerWindow for every point in order.
 */
#include "data/euler_deconvolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "numerics/missing_value.h"
#include "numerics/statistics.h"
#include "numerics/svd.h"

namespace pelvanor::data {
namespace {

// Scales the normalised position from [-1, 1] to [-0.9, 0.9] before artanh, so every position
// within the bounds maps to a finite value.
constexpr double kSpread = 0.9;
constexpr int kUnknowns = 4;  // x0, y0, z0, B
using Unknowns = std::array<double, kUnknowns>;

bool HasValue(const obspoint& p) { return p[kSlotObserved] != MissingValue; }

// The points of one window, relative to its centre's sensor.
struct WindowData {
  // One row per member in member order; observed[k] is the right-hand side dx Tx + dy Ty + dz Tz +
  // N T of the same member.
  std::vector<std::array<double, 3>> gradient;  // Tx, Ty, Tz
  arofdoubleM observed;                        // o_k
  double structureIndex = 0;

  // The model is linear in the unknowns, so gradient[k] and structureIndex are also the Jacobian
  // row that DampedStep uses.
  double Predicted(std::size_t k, const Unknowns& p) const {
    return p[0] * gradient[k][0] + p[1] * gradient[k][1] + p[2] * gradient[k][2] + structureIndex * p[3];
  }
  double SquaredMisfit(const Unknowns& p) const {
    double sum = 0;
    for (std::size_t k = 0; k < observed.size(); ++k) sum += std::pow(observed[k] - Predicted(k, p), 2);
    return sum;
  }
};

// Scans every point, so each call costs time linear in the point count; the centre itself is a
// member when it has a value, since its distance is 0.
std::vector<int> Gather(const tdata& points, int centre, double radius) {
  std::vector<int> members;
  const obspoint& c = points[static_cast<std::size_t>(centre)];
  for (std::size_t k = 0; k < points.size(); ++k)
    if (HasValue(points[k]) && std::hypot(points[k][kSlotX] - c[kSlotX], points[k][kSlotY] - c[kSlotY]) <= radius)
      members.push_back(static_cast<int>(k));
  return members;
}

WindowData BuildWindow(const tdata& points, const arofdoubleM& depths, int centre, const std::vector<int>& members,
                       double n) {
  WindowData w;
  w.structureIndex = n;
  const obspoint& c = points[static_cast<std::size_t>(centre)];
  const double zc = depths[static_cast<std::size_t>(centre)];
  for (int m : members) {
    const obspoint& p = points[static_cast<std::size_t>(m)];
    const std::array<double, 3> g{p[kSlotDerivativeX], p[kSlotDerivativeY], p[kSlotDerivativeZ]};
    // Offsets are taken from the centre's position and sensor depth, so the fitted x0, y0, z0 are
    // relative to the centre and SolveWindow adds them back.
    const double dx = p[kSlotX] - c[kSlotX], dy = p[kSlotY] - c[kSlotY], dz = depths[static_cast<std::size_t>(m)] - zc;
    w.gradient.push_back(g);
    w.observed.push_back(dx * g[0] + dy * g[1] + dz * g[2] + n * p[kSlotEquivalentLayer]);
  }
  return w;
}

// The window solver: damped steps over a lambda search, as the Euler tool window runs them.
class WindowSolver {
 public:
  WindowSolver(const WindowData& w, const std::array<BoundedTransform, 3>& bounds) : w_(w), bounds_(bounds) {}

  Unknowns Solve(Unknowns p, int iterations) {
    // prev starts at 1e8 so the first step is practically never judged converged; lo and hi bound
    // the first lambda search.
    double prev = 1e8, lo = 1e-5, hi = 0.1;
    for (int it = 0; it < iterations; ++it) {
      // The residual is taken once per iteration and every trial step of the lambda search is
      // built from it.
      base_ = p;
      residual_.resize(w_.observed.size());
      for (std::size_t k = 0; k < residual_.size(); ++k) residual_[k] = w_.observed[k] - w_.Predicted(k, base_);
      const double lambda = LambdaSearch(lo, hi, p);
      const double v = w_.SquaredMisfit(p);
      // An exact fit (v = prev = 0) has converged too.
      if (std::max(prev, v) == 0 || std::fabs(v - prev) / std::max(prev, v) < 1e-4) break;
      prev = v;
      // The next search spans two decades around the chosen lambda, floored at 1e-8: a choice of
      // 1e-3 gives lo 1e-4 and hi 1e-2.
      const double chosen = std::max(lambda, 1e-8);
      lo = 0.1 * chosen;
      hi = 10 * chosen;
    }
    // p already holds the step of the last iteration, including the one that met the convergence
    // test.
    return p;
  }

 private:
  // Five lambdas from hi down to lo on a log scale; the one of least misfit (the lowest lambda on
  // ties) is run once more into p.
  double LambdaSearch(double lo, double hi, Unknowns& p) const {
    std::array<double, 5> lnMisfit{};
    for (int i = 4; i >= 0; --i) {
      Unknowns trial;
      lnMisfit[static_cast<std::size_t>(i)] = std::log(DampedStep(LnLambda(lo, hi, i), trial));
    }
    int best = 0;
    for (int i = 1; i < 5; ++i)
      if (lnMisfit[static_cast<std::size_t>(i)] < lnMisfit[static_cast<std::size_t>(best)]) best = i;
    DampedStep(LnLambda(lo, hi, best), p);
    return std::exp(LnLambda(lo, hi, best));
  }

  // Point i of five evenly spaced on a log scale: i = 0 gives lo, i = 4 gives hi, i = 2 their
  // geometric mean.
  static double LnLambda(double lo, double hi, int i) {
    return std::log(lo) + (std::log(hi) - std::log(lo)) * i / 4.0;
  }

  // One damped, scaled step from base_; a step that would leave the bounds of a position is cut
  // by 5 for that unknown, up to five attempts. Returns the squared misfit at the result.
  double DampedStep(double lnLambda, Unknowns& result) const {
    const double lambda = std::exp(lnLambda);
    // t holds dx/du at the current position for x0, y0, z0, turning their Jacobian columns into
    // derivatives in transformed coordinates; B is not transformed and keeps 1. g is the
    // per-unknown cut factor of the bound check.
    Unknowns t{1, 1, 1, 1}, g{1, 1, 1, 1};
    for (int i = 0; i < 3; ++i) t[i] = bounds_[i].InverseDerivative(bounds_[i].Forward(base_[i]));
    Unknowns normal{}, delta{};
    // J^T J and J^T r are built once from the fixed residual; only the scaling changes between
    // attempts.
    ararofdoubleM jtj(kUnknowns, arofdoubleM(kUnknowns, 0.0));
    for (std::size_t k = 0; k < w_.observed.size(); ++k) {
      const Unknowns j{w_.gradient[k][0], w_.gradient[k][1], w_.gradient[k][2], w_.structureIndex};
      for (int a = 0; a < kUnknowns; ++a) {
        normal[a] += j[a] * residual_[k];
        for (int b = 0; b < kUnknowns; ++b) jtj[a][b] += j[a] * j[b];
      }
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
      ararofdoubleM m(kUnknowns, arofdoubleM(kUnknowns, 0.0));
      Unknowns s{};
      for (int a = 0; a < kUnknowns; ++a) {
        // With g = 1 this scaling turns the diagonal of m into the square root of the scaled
        // diagonal before lambda is added; an unknown with a zero column gets s = 0, so its delta
        // is 0.
        const double diagonal = jtj[a][a] * t[a] * t[a];
        s[a] = diagonal == 0 ? 0 : std::pow(diagonal, -0.25);
      }
      arofdoubleM q(kUnknowns), x(kUnknowns, 0.0);
      for (int a = 0; a < kUnknowns; ++a) {
        for (int b = 0; b < kUnknowns; ++b) m[a][b] = jtj[a][b] * t[a] * t[b] * g[a] * g[b] * s[a] * s[b];
        q[a] = g[a] * s[a] * t[a] * normal[a];
        m[a][a] += lambda;
      }
      SolveSVD(m, q, x, 1e-8);
      bool inside = true;
      for (int a = 0; a < kUnknowns; ++a) delta[a] = x[a] * g[a] * s[a];
      // The bound test adds delta to the position directly and covers only x0, y0, z0; after the
      // fifth attempt the last delta is used even if still outside.
      for (int a = 0; a < 3; ++a) {
        const double moved = base_[a] + delta[a];
        if (moved != bounds_[a].Clamp(moved)) {
          g[a] /= 5;
          inside = false;
        }
      }
      if (inside) break;
    }
    // Positions move in u (Forward, add delta, Inverse); Inverse can land slightly beyond the
    // bounds, hence the clamp.
    for (int a = 0; a < 3; ++a)
      result[a] = bounds_[a].Clamp(bounds_[a].Inverse(bounds_[a].Forward(base_[a]) + delta[a]));
    result[3] = base_[3] + delta[3];
    return w_.SquaredMisfit(result);
  }

  const WindowData& w_;
  const std::array<BoundedTransform, 3>& bounds_;
  Unknowns base_{};
  arofdoubleM residual_;
};

// The window's accepted row, or an empty row.
EulerRow SolveWindow(const tdata& points, const arofdoubleM& depths, int centre, const std::vector<int>& members,
                     double radius, double depthExtent, const EulerSettings& settings) {
  const obspoint& c = points[static_cast<std::size_t>(centre)];
  const double zc = depths[static_cast<std::size_t>(centre)];
  // zs is the surface depth relative to the centre's sensor, the shallowest allowed z0; the
  // deepest is 1.5 (depthExtent + zs).
  const double zs = c[kSlotSurface] - zc;
  const double zMax = 1.5 * (depthExtent + zs);
  // Written as a negated comparison so a NaN bound also gives an empty row.
  if (!(zMax > zs)) return {};
  const std::array<BoundedTransform, 3> bounds{BoundedTransform(-3 * radius, 3 * radius),
                                               BoundedTransform(-3 * radius, 3 * radius),
                                               BoundedTransform(zs, zMax)};
  const WindowData w = BuildWindow(points, depths, centre, members, settings.StructureIndex);
  arofdoubleM layerField;
  for (int m : members) layerField.push_back(points[static_cast<std::size_t>(m)][kSlotEquivalentLayer]);
  // The search starts under the centre, halfway down the depth extent below the surface, with B at
  // the mean of the members' layer field.
  Unknowns p{0, 0, zs + depthExtent / 2, MeanOfValid(layerField)};
  p = WindowSolver(w, bounds).Solve(p, settings.Iterations);

  const double meanObserved = std::accumulate(w.observed.begin(), w.observed.end(), 0.0) / w.observed.size();
  double spread = 0;
  for (double o : w.observed) spread += std::fabs(o - meanObserved);
  // d is twice the mean absolute deviation of the right-hand sides, the spread floored at 1e-7.
  const double d = 2 * std::max(spread, 1e-7) / static_cast<double>(w.observed.size());
  // norm grows as d squared above 1 and as its square root below: d = 4 gives 16, d = 0.25 gives
  // 0.5. The misfit is 100 times the mean absolute residual over norm.
  const double norm = d > 1 ? std::max(d * d, 1e-7) : std::max(std::sqrt(d), 1e-7);
  double misfit = 0;
  for (std::size_t k = 0; k < w.observed.size(); ++k) misfit += std::fabs(w.observed[k] - w.Predicted(k, p)) / norm;
  misfit = 100 * misfit / static_cast<double>(w.observed.size());

  // A horizontal position within 5 % of the three-radius bound counts as pinned there and the
  // window gives no row.
  const double reach = 0.95 * 3 * radius;
  if (std::fabs(p[0]) > reach || std::fabs(p[1]) > reach) return {};
  return {p[0] + c[kSlotX], p[1] + c[kSlotY], p[2] + zc, p[3], misfit};
}

}  // namespace

BoundedTransform::BoundedTransform(double min, double max) : min_(min), max_(max) {
  // a and b lie a fifth inside each bound; k_ makes Forward(b) - Forward(a) equal b - a, and as
  // Unscaled(mid) is 0, s_ is mid. For [0, 10]: Unscaled(8) = artanh(0.54), about 0.604, so k_ is
  // about 4.97 and s_ is 5.
  const double a = min + (max - min) / 5, b = max - (max - min) / 5, mid = (min + max) / 2;
  k_ = (b - a) / (Unscaled(b) - Unscaled(a));
  s_ = mid - k_ * Unscaled(mid);
}

double BoundedTransform::Unscaled(double x) const {
  // Inside the bounds |c| is at most 0.9; the 0.9999 clamp only keeps artanh finite for positions
  // outside them.
  const double c = std::clamp(kSpread * (2 * (x - min_) / (max_ - min_) - 1), -0.9999, 0.9999);
  return std::atanh(c);
}

double BoundedTransform::Forward(double x) const { return k_ * Unscaled(x) + s_; }

double BoundedTransform::Inverse(double u) const {
  // Undoes Forward; because tanh can come close to 1, the result can lie up to about a ninth of
  // the half-width beyond either bound.
  return (std::tanh((u - s_) / k_) * (max_ - min_) + kSpread * (min_ + max_)) / (2 * kSpread);
}

// The chain rule of Inverse: (max - min) / (2 kSpread k_) times one minus tanh squared.
double BoundedTransform::InverseDerivative(double u) const {
  const double th = std::tanh((u - s_) / k_);
  return (1 - th * th) * (max_ - min_) / (k_ * 2 * kSpread);
}

double BoundedTransform::Clamp(double x) const { return std::clamp(x, min_, max_); }

EulerRow EulerWindow(const tdata& points, const arofdoubleM& sensorDepths, int centre, double depthExtent,
                     const EulerSettings& settings) {
  if (!HasValue(points[static_cast<std::size_t>(centre)])) return {};
  // Auto growth stops once the window holds every valued point.
  const auto withValue = static_cast<std::size_t>(std::count_if(points.begin(), points.end(), HasValue));
  // Divided by 1.1 because each pass multiplies first, so pass 1 uses the set radius.
  double r = settings.Radius / 1.1;
  std::size_t last = 3, limit = 0;
  EulerRow best;
  for (int pass = 1;; ++pass) {
    r *= 1.1;
    std::vector<int> members = Gather(points, centre, r);
    // Auto: grow by 10 % until the window gains points, or holds every point there is.
    while (settings.AutoRadius && members.size() <= last + 1 && members.size() < withValue) {
      r *= 1.1;
      members = Gather(points, centre, r);
    }
    // The next Auto pass grows until it has more members than this one; the start value 3 makes
    // the first pass grow to at least 5.
    last = members.size() - 1;
    // The first window sets the cap: 9 members give last 8 and limit 32, so passes stop after a
    // window exceeds 33 members.
    if (pass == 1) limit = 4 * last;
    // With fewer than 5 members for 4 unknowns no window is solved; best keeps what earlier passes
    // found.
    if (members.size() < 5) break;
    EulerRow row = SolveWindow(points, sensorDepths, centre, members, r, depthExtent, settings);
    // Without Auto only the first window's row counts, accepted or empty.
    if (!settings.AutoRadius) return row;
    if (!row.empty() && (best.empty() || row[4] < best[4])) best = std::move(row);
    if (pass == 10 || members.size() > limit + 1 || members.size() == withValue) break;
  }
  return best;
}

bool RunEulerDeconvolution(const tdata& points, const arofdoubleM& sensorDepths, double depthExtent,
                           const EulerSettings& settings, const std::function<void(int percent)>& progress,
                           EulerResult& result, std::string& error) {
  result = EulerResult{};
  // Rejects the MissingValue marker as well as non-finite and non-positive radii.
  if (!std::isfinite(settings.Radius) || settings.Radius <= 0 || settings.Radius == MissingValue) {
    error = "The window radius must be a positive number";
    return false;
  }
  const bool layerReady = std::any_of(points.begin(), points.end(), [](const obspoint& p) {
    return HasValue(p) && p[kSlotDerivativeZ] != MissingValue;
  });
  if (!layerReady) {
    error = "Calculate equialent layer before";
    return false;
  }
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Progress runs from 0 at the first point to 100 at the last; a single point reports 100.
    if (progress) progress(n > 1 ? static_cast<int>(std::lround(100.0 * i / (n - 1))) : 100);
    EulerRow row = EulerWindow(points, sensorDepths, static_cast<int>(i), depthExtent, settings);
    if (row.empty()) continue;
    // MaxLevel starts at 0, so negative B never raises it, and rows whose x0 is exactly 0 are left
    // out.
    if (row[0] != 0) result.MaxLevel = std::max(result.MaxLevel, row[3]);
    result.Solutions.push_back(std::move(row));
  }
  return true;
}

}  // namespace pelvanor::data

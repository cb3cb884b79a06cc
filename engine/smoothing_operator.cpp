#include "engine/smoothing_operator.h"

#include "engine/focusing_weight.h"

namespace engine {
namespace {

constexpr int kFocusedMethod = 4;
// Half the step of the central difference of the focusing correction: 5000 = 1 / (2 x 0.0001).
constexpr double kFocusStep = 0.0001;
constexpr double kFocusInverseDoubleStep = 5000.0;

bool Focused(const EngineState& state) { return state.Method == kFocusedMethod; }

// The term before the NormType 0 division, for values v, a per-link factor factor(i, j) of link j
// of group i, and the
// per-group focusing diagonal psi.
template <class LinkFactor>
std::vector<double> ApplyRoughness(const EngineState& state, const std::vector<double>& v, LinkFactor factor,
                                   const std::vector<double>& psi) {
  const InversionState& inv = state.Inversion;
  const RobustWeightSet& R = inv.RobustWeights[state.ActiveField];
  const std::size_t groups = v.size();
  const bool robust = inv.RobustWeightsReady && R[0].size() == groups;
  const double e = state.TermEpsilon, sharpness = state.Sharpness;
  std::vector<double> out(groups, 0.0);
  if (state.NormType == 0) {
    for (std::size_t i = 0; i < groups; ++i) {
      double weights = 0.0, neighbours = 0.0;
      const auto& links = inv.SmoothingLinks[i];
      for (std::size_t j = 0; j < links.size(); ++j) {
        const double wu = links[j].weight * factor(i, j);
        weights += wu;
        neighbours += wu * v[links[j].group];
      }
      out[i] = v[i] * (weights + e + sharpness * psi[i]) - neighbours;
      if (robust) out[i] *= R[0][i];
    }
    return out;
  }
  const int kinds = SmoothingKindCount(state);
  std::vector<double> diagonal(groups), t(groups);
  for (int k = 1; k <= kinds; ++k) {
    for (std::size_t i = 0; i < groups; ++i) {
      double weights = 0.0, neighbours = 0.0;
      const auto& links = inv.SmoothingLinks[i];
      for (std::size_t j = 0; j < links.size(); ++j)
        if (links[j].kind == k) {
          const double wu = links[j].weight * factor(i, j);
          weights += wu;
          neighbours += wu * v[links[j].group];
        }
      diagonal[i] = weights + e / kinds + sharpness * psi[i] / kinds;
      t[i] = v[i] * diagonal[i] - neighbours;
      if (robust) t[i] *= R[k][i];
    }
    for (std::size_t i = 0; i < groups; ++i) {
      const auto& links = inv.SmoothingLinks[i];
      for (std::size_t j = 0; j < links.size(); ++j)
        if (links[j].kind == k) out[links[j].group] -= links[j].weight * factor(i, j) * t[i];
      out[i] += t[i] * diagonal[i];
    }
  }
  return out;
}

std::vector<double> Difference(const arofsinglem& a, const arofsinglem& b) {
  std::vector<double> d(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) d[i] = static_cast<double>(a[i]) - b[i];
  return d;
}

// psi_i = W(r_i, at_i) for the focused method, else 0.
std::vector<double> FocusDiagonal(const EngineState& state, const arofsinglem& at) {
  const arofsinglem& r = state.Inversion.ReferenceVector[state.ActiveField];
  std::vector<double> psi(at.size(), 0.0);
  if (Focused(state))
    for (std::size_t i = 0; i < psi.size(); ++i) psi[i] = FocusingWeight(state, r[i], at[i]);
  return psi;
}

}  // namespace

int SmoothingKindCount(const EngineState& state) {
  if (state.NormType == 2) return state.DiagonalOn ? 14 : 6;
  return state.DiagonalOn ? 7 : 3;
}

void BuildSmoothingOperator(EngineState& state) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  arofsinglem& gradient = inv.SmoothingGradient[f];
  gradient.assign(groups, 0.0f);
  if (!inv.SmoothingTermOn) return;

  const arofsinglem& x = inv.GroupVector[f];
  const arofsinglem& r = inv.ReferenceVector[f];
  const bool focused = Focused(state);
  // The uncorrected focusing weight W(x_i, x_n) of every link (1 without focusing).
  std::vector<std::vector<double>> plain(groups);
  for (std::size_t i = 0; i < groups; ++i)
    for (SmoothingLink& l : inv.SmoothingLinks[i]) {
      const double w = focused ? FocusingWeight(state, x[i], x[l.group]) : 1.0;
      plain[i].push_back(w);
      if (!focused) {
        l.focus[f] = 1.0;
        continue;
      }
      const double xn = x[l.group];
      const double slope = FocusingWeight(state, x[i], xn + kFocusStep) - FocusingWeight(state, x[i], xn - kFocusStep);
      l.focus[f] = w + ((static_cast<double>(x[i]) - r[i]) - (xn - r[l.group])) * kFocusInverseDoubleStep * slope;
    }

  const auto uncorrected = [&](std::size_t i, std::size_t j) { return plain[i][j]; };
  const std::vector<double> g = ApplyRoughness(state, Difference(x, r), uncorrected, FocusDiagonal(state, x));
  for (std::size_t i = 0; i < groups; ++i)
    gradient[i] = static_cast<float>(state.NormType == 0 ? g[i] / inv.GroupWeight[f][i] : g[i]);
}

void ApplySmoothingOperator(const EngineState& state, const arofsinglem& p, double lambda, arofsinglem& out) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  out.assign(groups, 0.0f);
  if (!inv.SmoothingTermOn) {
    for (std::size_t i = 0; i < groups; ++i) out[i] = static_cast<float>(lambda * p[i]);
    return;
  }
  const bool focused = Focused(state);
  const auto stored = [&](std::size_t i, std::size_t j) { return focused ? inv.SmoothingLinks[i][j].focus[f] : 1.0; };
  const std::vector<double> values(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(groups));
  const std::vector<double> s =
      ApplyRoughness(state, values, stored, FocusDiagonal(state, inv.IterationStartVector[f]));
  for (std::size_t i = 0; i < groups; ++i) {
    double v = s[i];
    if (state.NormType == 0) {
      const double weight = inv.GroupWeight[f][i];
      v = state.LimitBased ? v / (weight * inv.LimitStepFactor[f][i]) : v / weight;
    }
    out[i] = static_cast<float>(v);
  }
  for (std::size_t i = 0; i < groups; ++i) out[i] = static_cast<float>(lambda * out[i]);
}

}  // namespace engine

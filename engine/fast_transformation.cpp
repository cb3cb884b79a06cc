#include "engine/fast_transformation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/group_scaling.h"
#include "engine/param_transform.h"
#include "engine/result_output.h"
#include "engine/sensitivity_matrix.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr double kGoldenRatio = 1.618033988749895;
constexpr const char* kMatrixErrorStatus = "Error in sensitivity matrix";

// Missing values (and NaN, which compares false both ways) are not valid data.
bool IsValidValue(double v) { return v < MissingValue || v > MissingValue; }

// One model cell: its sensitivity rows and the squared norm of their sum over the valid points.
struct TransformationCell {
  std::vector<std::int32_t> rows;
  double normSq = 0.0;
};

// The state of one transformation run. Model, coefficient and trial arrays are flat, indexed
// (ix x ny + iy) x nz + iz like the cell records.
class TransformationRun {
 public:
  TransformationRun(EngineContext& context, bool bounded)
      : context_(context), state_(context.state), f_(context.state.ActiveField), bounded_(bounded),
        matrix_(context.state.SensitivityMatrix[context.state.ActiveField]) {}

  bool Run() {
    if (!BuildCells()) {
      context_.status.Status(kMatrixErrorStatus);
      return false;
    }
    context_.status.Step(0, 0);
    context_.status.Status("Transformation");
    BuildData();
    BuildStartModel();
    for (int pass = 1; pass <= kTransformationPasses; ++pass) {
      if (!Pass(pass == 1)) break;
      const double percent = (pass * 0.02) * 100;
      context_.status.Step(percent, 0);
      context_.status.Status("Transformation " + FormatStatusNumber(percent, 0, true) + "%");
    }
    return Finish();
  }

 private:
  // Cell records of every model cell; false when a row is missing or shorter than the points.
  bool BuildCells() {
    const Array3<double>& model = state_.ModelValues[f_];
    nx_ = model.size();
    ny_ = nx_ ? model[0].size() : 0;
    nz_ = ny_ ? model[0][0].size() : 0;
    for (const auto& plane : model) {
      if (plane.size() != ny_) return false;
      for (const auto& column : plane)
        if (column.size() != nz_) return false;
    }
    cells_.assign(nx_ * ny_ * nz_, TransformationCell{});
    const auto& mesh = state_.MeshNodes;
    if (cells_.empty() || mesh.empty() || mesh[0].empty() || mesh[0][0].empty()) return true;
    const int hx = static_cast<int>(mesh.size()) - 1, hy = static_cast<int>(mesh[0].size()) - 1,
              hz = static_cast<int>(mesh[0][0].size()) - 1;
    const std::size_t points = state_.FieldPoints[f_].size();
    std::int32_t row = -1;
    for (int x = 0; x < hx; ++x)
      for (int y = 0; y < hy; ++y)
        for (int z = 0; z < hz; ++z) {
          ++row;
          const bool ring = x == 0 || y == 0 || x == hx - 1 || y == hy - 1 || z == hz - 1;
          if (ring && !state_.InfiniteBorders) continue;
          if (static_cast<std::size_t>(row) >= matrix_.size() || matrix_[row].size() < points) return false;
          const std::size_t ix = std::min<std::size_t>(std::max(x - 1, 0), nx_ - 1);
          const std::size_t iy = std::min<std::size_t>(std::max(y - 1, 0), ny_ - 1);
          const std::size_t iz = std::min<std::size_t>(z, nz_ - 1);
          cells_[Index(ix, iy, iz)].rows.push_back(row);
        }
    return true;
  }

  std::size_t Index(std::size_t ix, std::size_t iy, std::size_t iz) const { return (ix * ny_ + iy) * nz_ + iz; }

  void BuildData() {
    const tdata& points = state_.FieldPoints[f_];
    data_.assign(points.size(), 0.0f);
    valid_.assign(points.size(), 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i)
      if (IsValidValue(points[i].value)) {
        data_[i] = static_cast<float>(ObservedAnomaly(state_, points[i]));
        valid_[i] = 1.0f;
      }
    residual_ = data_;
    response_.assign(points.size(), 0.0f);
  }

  double Clamp(double v) const { return std::max(lo_, std::min(hi_, v)); }

  void BuildStartModel() {
    lo_ = state_.ParamLower[f_];
    hi_ = state_.ParamUpper[f_];
    model_.assign(cells_.size(), Clamp(0.0));
    if (bounded_) {
      SetupParamTransform(bounds_, lo_, hi_, false, 0.0, kTransformationAlpha);
      for (std::size_t ix = 0; ix < nx_; ++ix)
        for (std::size_t iy = 0; iy < ny_; ++iy)
          for (std::size_t iz = 0; iz < nz_; ++iz) model_[Index(ix, iy, iz)] = Clamp(state_.ModelValues[f_][ix][iy][iz]);
    }
    coefficient_.assign(cells_.size(), 0.0);
    unbounded_.assign(cells_.size(), 0.0);
  }

  // TransformationResponse: out := sum over cells and their rows of row x model value.
  void Response(const std::vector<double>& model, arofsinglem& out) const {
    FillSingles(out, 0.0f);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      if (model[c] == 0.0) continue;
      const float v = static_cast<float>(model[c]);
      for (const std::int32_t r : cells_[c].rows) VecAxpy(out, matrix_[r], v);
    }
  }

  // The cell's summed sensitivity over the points (the row itself when it has one).
  const arofsinglem& SummedRows(const TransformationCell& cell, arofsinglem& scratch) const {
    if (cell.rows.size() == 1 && matrix_[cell.rows[0]].size() == data_.size()) return matrix_[cell.rows[0]];
    scratch.assign(data_.size(), 0.0f);
    for (const std::int32_t r : cell.rows) VecAdd(scratch, matrix_[r]);
    return scratch;
  }

  void ComputeCoefficients(bool firstPass, float F) {
    arofsinglem sum, masked;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      TransformationCell& cell = cells_[c];
      const arofsinglem& s = SummedRows(cell, sum);
      if (firstPass) {
        masked.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(data_.size()));
        VecMul(masked, valid_);
        cell.normSq = VecNormSq(masked);
      }
      const double dot = VecDot(residual_, s);
      // Bounded: the step is taken in the unbounded space, so the sensitivity is scaled by the
      // slope D of the back map at the current value.
      const double D = bounded_ ? ParamTransformDerivative(model_[c], bounds_) : 1.0;
      coefficient_[c] = TransformationCoefficient(dot * D, F, cell.normSq * D * D, state_.Method);
      if (bounded_) unbounded_[c] = ParamToUnbounded(model_[c], bounds_);
    }
  }

  // The model after a step of length step along the coefficients, clamped to the bounds.
  void Trial(double step, std::vector<double>& trial) const {
    trial.resize(cells_.size());
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      const double v = bounded_ ? UnboundedToParam(unbounded_[c] + step * coefficient_[c], bounds_)
                                : model_[c] + step * coefficient_[c];
      trial[c] = Clamp(v);
    }
  }

  // TransformationMisfit: the L1 misfit over the valid points of the trial model of step.
  double Misfit(double step) {
    Trial(step, trial_);
    Response(trial_, trialResponse_);
    double sum = 0.0;
    for (std::size_t i = 0; i < data_.size(); ++i)
      if (valid_[i] != 0.0f) sum += std::fabs(data_[i] - trialResponse_[i]);
    return sum;
  }

  // One pass; false when the residual is exactly zero (the model fits, nothing to do).
  bool Pass(bool first) {
    Response(model_, response_);
    for (std::size_t i = 0; i < data_.size(); ++i) residual_[i] = valid_[i] != 0.0f ? data_[i] - response_[i] : 0.0f;
    const float F = VecNormSq(residual_);
    if (F == 0.0f) return false;
    ComputeCoefficients(first, F);
    trialResponse_.assign(data_.size(), 0.0f);
    const double step = GoldenSectionSearch(kTransformationLnLow, kTransformationLnHigh, kTransformationLnTolerance,
                                            [this](double s) { return Misfit(s); });
    std::vector<double> next;
    Trial(step, next);
    model_.swap(next);
    return true;
  }

  bool Finish() {
    Array3<double>& model = state_.ModelValues[f_];
    for (std::size_t ix = 0; ix < nx_; ++ix)
      for (std::size_t iy = 0; iy < ny_; ++iy)
        for (std::size_t iz = 0; iz < nz_; ++iz) model[ix][iy][iz] = model_[Index(ix, iy, iz)];
    if (!ComputeResponse(context_, state_.InfiniteBorders)) return false;
    context_.status.Step(0, 0);
    std::string error;
    if (!PublishModelUpdate(state_, context_.status, error)) {
      context_.status.Status("Error writing result file");
      return false;
    }
    context_.status.Status("Transformation done");
    return true;
  }

  EngineContext& context_;
  EngineState& state_;
  const int f_;
  const bool bounded_;
  const kernel& matrix_;
  std::size_t nx_ = 0, ny_ = 0, nz_ = 0;
  double lo_ = 0.0, hi_ = 0.0;
  ParamTransform bounds_;
  std::vector<TransformationCell> cells_;
  arofsinglem data_, valid_, residual_, response_, trialResponse_;
  std::vector<double> model_, coefficient_, unbounded_, trial_;
};

// The response of the other field's (unchanged) model, so that a joint result carries computed
// values for both fields.
bool ComputeOtherFieldResponse(EngineContext& context) {
  EngineState& state = context.state;
  SwapInt(state.ActiveField, state.OtherField);
  const bool done = ComputeResponse(context, state.InfiniteBorders);
  SwapInt(state.ActiveField, state.OtherField);
  return done;
}

}  // namespace

double GoldenSectionSearch(double lnLow, double lnHigh, double tolerance, const std::function<double(double)>& misfit) {
  double a = lnLow, b = lnHigh;
  double d = (b - a) / kGoldenRatio;
  double x1 = b - d, x2 = a + d;
  for (int round = 0; b - a > tolerance && round < kGoldenSectionRounds; ++round) {
    const double m1 = misfit(std::exp(x1));
    const double m2 = misfit(std::exp(x2));
    if (m1 < m2)
      b = x2;
    else
      a = x1;
    d = (b - a) / kGoldenRatio;
    x1 = b - d;
    x2 = a + d;
  }
  return std::exp((a + b) / 2);
}

double TransformationCoefficient(double dot, double F, double a, int method) {
  const double denominator = F * a;
  // Not positive (or NaN): a cell no valid point sees; 0 instead of 0 / 0.
  if (!(denominator > 0.0)) return 0.0;
  const double c = dot / std::sqrt(denominator);
  return method == 11 ? c * c * c : c;
}

bool RunTransformation(EngineContext& context) { return TransformationRun(context, false).Run(); }

bool RunTransformationBounded(EngineContext& context) { return TransformationRun(context, true).Run(); }

bool RunFastTransformation(EngineContext& context) {
  if (!ComputeResponse(context, context.state.InfiniteBorders)) return false;
  if (context.state.JointActive && !ComputeOtherFieldResponse(context)) return false;
  return context.state.LimitBased ? RunTransformationBounded(context) : RunTransformation(context);
}

}  // namespace engine

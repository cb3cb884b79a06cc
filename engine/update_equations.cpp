#include "engine/update_equations.h"

#include "engine/group_products.h"
#include "engine/joint_coupling.h"
#include "engine/layered_term.h"
#include "engine/smoothing_operator.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr int kOccamMethod = 1;
constexpr int kFocusedMethod = 4;

}  // namespace

void BuildRightHandSide(EngineState& state, double lambda) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  const arofsinglem& g = inv.DataGradient[f];
  const arofsinglem& G = inv.SmoothingGradient[f];
  const arofsinglem& c = inv.LimitStepFactor[f];
  const bool penalty = state.Method == kOccamMethod || state.Method == kFocusedMethod;
  arofsinglem& b = state.InversionRun.RightHandSide[f];
  b.assign(groups, 0.0f);
  for (std::size_t i = 0; i < groups; ++i) {
    double value = g[i];
    if (state.LimitBased) value *= c[i];
    if (penalty) {
      const double smoothing = state.LimitBased && state.NormType == 0 ? G[i] / c[i] : G[i];
      value -= 0.5 * lambda * smoothing;
    }
    b[i] = static_cast<float>(value);
  }
}

void ApplyUpdateOperator(EngineState& state, WorkerPool& pool, double lambda, const arofsinglem& u, arofsinglem& v) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const arofsinglem& c = inv.LimitStepFactor[f];
  arofsinglem a = u;
  if (state.LimitBased) VecMul(a, c);
  PoolNormalProduct(state, pool, v, a);
  state.InversionRun.CountMatrixPasses(2);
  if (state.LimitBased) VecMul(v, c);

  a = u;
  VecMul(a, inv.GroupWeight[f]);
  if (state.LimitBased) VecMul(a, c);
  arofsinglem smoothing;
  ApplySmoothingOperator(state, pool, a, lambda, smoothing);
  VecAdd(v, smoothing);
  ApplyLayeredTerm(state, u, state.LayeredTermWeight, v);
}

void ApplyJointUpdateOperator(EngineState& state, WorkerPool& pool, double lambda, const arofsinglem& stepFactors,
                              const arofsinglem& u, arofsinglem& v) {
  const auto groups = static_cast<std::ptrdiff_t>(state.Inversion.GroupCount);
  const arofsinglem first(u.begin(), u.begin() + groups), second(u.begin() + groups, u.end());
  arofsinglem vFirst, vSecond;
  ApplyUpdateOperator(state, pool, lambda, first, vFirst);
  SwapInt(state.ActiveField, state.OtherField);
  ApplyUpdateOperator(state, pool, lambda, second, vSecond);
  SwapInt(state.ActiveField, state.OtherField);
  v.assign(vFirst.begin(), vFirst.end());
  v.insert(v.end(), vSecond.begin(), vSecond.end());
  AddCouplingProduct(state, u, stepFactors, v);
}

UpdateOperator MakeUpdateOperator(EngineState& state, WorkerPool& pool, double lambda) {
  return [&state, &pool, lambda](const arofsinglem& in, arofsinglem& out) {
    ApplyUpdateOperator(state, pool, lambda, in, out);
  };
}

UpdateOperator MakeJointUpdateOperator(EngineState& state, WorkerPool& pool, double lambda,
                                       const arofsinglem& stepFactors) {
  return [&state, &pool, lambda, &stepFactors](const arofsinglem& in, arofsinglem& out) {
    ApplyJointUpdateOperator(state, pool, lambda, stepFactors, in, out);
  };
}

}  // namespace engine

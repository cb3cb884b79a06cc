/*
 * Builds the right-hand side and the update operator A of one inversion step, for one system or
 * several at once. ApplyUpdateOperators forms c o u, runs the data products of every vector in one
 * pool call and their smoothing products in one pool job, then, system by system, scales by c and
 * adds the smoothing and layered terms. The joint form splits each vector into two field halves,
 * runs both through ApplyUpdateOperators with the fields exchanged in between, and adds the
 * coupling product.
 */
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

// The value is formed in double and rounded to float once per group; g, G and, when LimitBased, c
// must hold at least GroupCount values. Example, Occam and LimitBased with NormType 0: g = 2, c =
// 0.5, G = 4, lambda = 1 give 2 x 0.5 - 0.5 x 1 x (4 / 0.5) = -3.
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

namespace {

// Makes a system's step factors the state's LimitStepFactor while it lives (nothing for null).
class StepFactorsInPlace {
 public:
  // The swap here and the one in the destructor restore both arrays when the scope ends, also
  // through an exception; with copying deleted, no object can swap a third time.
  StepFactorsInPlace(EngineState& state, std::array<arofsinglem, 2>* factors) : state_(state), factors_(factors) {
    Exchange();
  }
  ~StepFactorsInPlace() { Exchange(); }
  StepFactorsInPlace(const StepFactorsInPlace&) = delete;
  StepFactorsInPlace& operator=(const StepFactorsInPlace&) = delete;

 private:
  void Exchange() {
    if (factors_ != nullptr) std::swap(state_.Inversion.LimitStepFactor, *factors_);
  }
  EngineState& state_;
  std::array<arofsinglem, 2>* factors_;
};

// Used where many systems run in one call, since a single swap into the state cannot serve all of
// them at once.
const arofsinglem& StepFactorsOf(const EngineState& state, const UpdateSystem& system) {
  const int f = state.ActiveField;
  return system.stepFactors != nullptr ? (*system.stepFactors)[f] : state.Inversion.LimitStepFactor[f];
}

}  // namespace

void ApplyUpdateOperators(EngineState& state, WorkerPool& pool, const std::vector<const UpdateSystem*>& systems,
                          const std::vector<const arofsinglem*>& us, const std::vector<arofsinglem*>& vs) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const std::size_t count = us.size();
  std::vector<arofsinglem> scaled(count);
  std::vector<arofsinglem*> inputs;
  for (std::size_t j = 0; j < count; ++j) {
    scaled[j] = *us[j];
    if (state.LimitBased) VecMul(scaled[j], StepFactorsOf(state, *systems[j]));
    inputs.push_back(&scaled[j]);
  }
  // Produces the data products of all inputs into vs in one call, which is counted as two matrix
  // passes for each of the count vectors.
  PoolNormalProducts(state, pool, vs, inputs);
  state.InversionRun.CountMatrixPasses(2, static_cast<std::int64_t>(count));

  // The smoothing term of every vector in one pool job, at u o GroupWeight (o c when LimitBased).
  std::vector<arofsinglem> weighted(count), smoothing(count);
  std::vector<SmoothingProduct> products;
  for (std::size_t j = 0; j < count; ++j) {
    const arofsinglem& c = StepFactorsOf(state, *systems[j]);
    weighted[j] = *us[j];
    VecMul(weighted[j], inv.GroupWeight[f]);
    if (state.LimitBased) VecMul(weighted[j], c);
    products.push_back({&weighted[j], systems[j]->lambda, &c, &smoothing[j]});
  }
  ApplySmoothingOperators(state, pool, products);

  // Only here, one system at a time, are a system's factors swapped into the state; inv refers to
  // state.Inversion, so every read of LimitStepFactor in this iteration, including any inside
  // ApplyLayeredTerm, sees this system's factors, and they are swapped back before the next
  // system.
  for (std::size_t j = 0; j < count; ++j) {
    const StepFactorsInPlace inPlace(state, systems[j]->stepFactors);
    arofsinglem& v = *vs[j];
    if (state.LimitBased) VecMul(v, inv.LimitStepFactor[f]);
    VecAdd(v, smoothing[j]);
    ApplyLayeredTerm(state, *us[j], state.LayeredTermWeight, v);
  }
}

// Each us[j] must hold at least GroupCount values, ActiveField's half first and the other field's
// after. The two ApplyUpdateOperators calls each count two passes, so a joint product counts four
// per vector.
void ApplyJointUpdateOperators(EngineState& state, WorkerPool& pool, const std::vector<const UpdateSystem*>& systems,
                               const std::vector<const arofsinglem*>& us, const std::vector<arofsinglem*>& vs) {
  const auto groups = static_cast<std::ptrdiff_t>(state.Inversion.GroupCount);
  const std::size_t count = us.size();
  std::vector<arofsinglem> first(count), second(count), vFirst(count), vSecond(count);
  std::vector<const arofsinglem*> firstIn, secondIn;
  std::vector<arofsinglem*> firstOut, secondOut;
  for (std::size_t j = 0; j < count; ++j) {
    first[j].assign(us[j]->begin(), us[j]->begin() + groups);
    second[j].assign(us[j]->begin() + groups, us[j]->end());
    firstIn.push_back(&first[j]);
    secondIn.push_back(&second[j]);
    firstOut.push_back(&vFirst[j]);
    secondOut.push_back(&vSecond[j]);
  }
  ApplyUpdateOperators(state, pool, systems, firstIn, firstOut);
  // The second half then runs with the other field's gradients, weights and factors; swapping back
  // before the coupling lets AddCouplingProduct see the fields as the caller set them.
  SwapInt(state.ActiveField, state.OtherField);
  ApplyUpdateOperators(state, pool, systems, secondIn, secondOut);
  SwapInt(state.ActiveField, state.OtherField);
  for (std::size_t j = 0; j < count; ++j) {
    arofsinglem& v = *vs[j];
    v.assign(vFirst[j].begin(), vFirst[j].end());
    v.insert(v.end(), vSecond[j].begin(), vSecond[j].end());
    // Empty factors stand for 1, so a system without joint step factors couples u unscaled.
    static const arofsinglem kUnitFactors;
    const arofsinglem* joint = systems[j]->jointStepFactors;
    AddCouplingProduct(state, *us[j], joint != nullptr ? *joint : kUnitFactors, v);
  }
}

void ApplyUpdateOperator(EngineState& state, WorkerPool& pool, double lambda, const arofsinglem& u, arofsinglem& v) {
  // With no step factors of its own, the system uses the state's LimitStepFactor.
  const UpdateSystem system{lambda};
  ApplyUpdateOperators(state, pool, {&system}, {&u}, {&v});
}

void ApplyJointUpdateOperator(EngineState& state, WorkerPool& pool, double lambda, const arofsinglem& stepFactors,
                              const arofsinglem& u, arofsinglem& v) {
  // stepFactors serves only as the joint factors of the coupling; the per-field factors stay the
  // state's.
  const UpdateSystem system{lambda, nullptr, &stepFactors};
  ApplyJointUpdateOperators(state, pool, {&system}, {&u}, {&v});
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

BlockUpdateOperator MakeBlockUpdateOperator(EngineState& state, WorkerPool& pool,
                                            const std::vector<UpdateSystem>& systems) {
  // numbers[k] makes systems[numbers[k]] the system of in[k] and out[k]; JointActive is read at
  // every call, not when the operator is made.
  return [&state, &pool, &systems](const std::vector<int>& numbers, const std::vector<const arofsinglem*>& in,
                                   const std::vector<arofsinglem*>& out) {
    std::vector<const UpdateSystem*> block;
    for (int j : numbers) block.push_back(&systems[static_cast<std::size_t>(j)]);
    if (state.JointActive)
      ApplyJointUpdateOperators(state, pool, block, in, out);
    else
      ApplyUpdateOperators(state, pool, block, in, out);
  };
}

}  // namespace engine

// The joint update operator: each half is its own field's operator, plus the coupling product.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/cell_groups.h"
#include "engine/group_scaling.h"
#include "engine/joint_coupling.h"
#include "engine/tests/inversion_fixture.h"
#include "engine/update_equations.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

using namespace testing_support;

TEST(JointUpdateOperator, StacksBothFieldsAndAddsTheCoupling) {
  EngineState s = GridState(CellPerGroup(3, 3, 2), 0.0);
  BuildGroupMembers(s);
  BuildGroupRows(s);
  for (const int f : {kFieldGravity, kFieldMagnetic}) {
    s.ActiveField = f;
    s.OtherField = 1 - f;
    RandomMatrixAndPoints(s, 10 + f, 50 + f);  // the fields differ in points and matrix
    ComputeScaleFactors(s, TestPool());
    s.NormedWeights = true;
    ComputeGroupWeights(s, TestPool());
    ComputeChainFactors(s);
    s.Inversion.LimitStepFactor[f] = RandomVector(static_cast<std::size_t>(s.Inversion.GroupCount), 7 + f, 0.3, 1.0);
  }
  s.ActiveField = kFieldGravity;
  s.OtherField = kFieldMagnetic;
  s.Method = 2;  // smoothing operator lambda x identity
  s.Inversion.SmoothingTermOn = false;
  s.LimitBased = true;
  s.CrossGradientWeight = 0.4;
  const std::size_t G = static_cast<std::size_t>(s.Inversion.GroupCount);
  const arofsinglem a = RandomVector(G, 1), b = RandomVector(G, 2);
  BuildForwardNeighbours(s);
  ComputeCouplingResidual(s, s.Inversion.CouplingResidual, a, b);
  BuildCouplingJacobian(s, a, b);
  ScaleCouplingJacobian(s);

  const arofsinglem u = RandomVector(2 * G, 3), steps = RandomVector(2 * G, 4, 0.3, 1.0);
  const arofsinglem first(u.begin(), u.begin() + G), second(u.begin() + G, u.end());
  WorkerPool pool(2);
  arofsinglem joint, vf, vo;
  ApplyJointUpdateOperator(s, pool, 0.7, steps, u, joint);
  EXPECT_EQ(s.ActiveField, kFieldGravity);  // exchanged back
  ApplyUpdateOperator(s, pool, 0.7, first, vf);
  SwapInt(s.ActiveField, s.OtherField);
  ApplyUpdateOperator(s, pool, 0.7, second, vo);
  SwapInt(s.ActiveField, s.OtherField);
  arofsinglem expected(vf.begin(), vf.end());
  expected.insert(expected.end(), vo.begin(), vo.end());
  AddCouplingProduct(s, u, steps, expected);
  ASSERT_EQ(joint.size(), 2 * G);
  for (std::size_t i = 0; i < 2 * G; ++i) EXPECT_FLOAT_EQ(joint[i], expected[i]) << i;
  // The coupling really contributes.
  double difference = 0;
  for (std::size_t i = 0; i < G; ++i) difference += std::fabs(joint[i] - vf[i]);
  EXPECT_GT(difference, 1e-6);
}

}  // namespace
}  // namespace engine

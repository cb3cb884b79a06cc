// The bound test and the clamped model update of the limit-based mode on a one-group state, and
// the misfit of an updated model by reference kind.

#include <gtest/gtest.h>

#include "engine/model_update.h"

#include "engine/inversion_driver.h"
#include "engine/misfit.h"
#include "engine/param_transform.h"
#include "engine/tests/inversion_fixture.h"
#include "engine/tests/inversion_scene.h"

namespace engine {
namespace {

using namespace testing_support;
using testing_support::InversionScene;

// One group of two cells (start model 0), limit-based on [-1, 1], transform over [-10, 10].
EngineState OneGroupState() {
  EngineState s = GridState(GroupGrid(1, 1, 2, [](int, int, int) { return 0; }), 0.0);
  s.ActiveField = 0;
  s.LimitBased = true;
  s.ParamLower = {-1, -1};
  s.ParamUpper = {1, 1};
  InversionState& inv = s.Inversion;
  inv.GroupCount = 1;
  inv.GroupMembers = {{CellIndex{0, 0, 0}, CellIndex{0, 0, 1}}};
  inv.ModelScale = {1.0, 1.0};
  SetupParamTransform(inv.FieldTransform[0], -10, 10, false, 1.0);
  inv.GroupWeight[0] = {1.0f};
  inv.GroupVector[0] = {static_cast<float>(ParamToUnbounded(0.0, inv.FieldTransform[0]))};
  inv.LimitStepFactor[0] = {1.0f};
  s.InversionRun.IterationStartModel[0] = s.ModelValues[0];
  return s;
}

// A step to twice the distance of the upper bound (in group units) gives r = 0.5, so the step
// factor becomes (2 x 0.5 + 1) / 3 = 2/3.
TEST(CheckUpdateBounds, OvershootByTwiceTheDistanceLowersTheStepFactorToTwoThirds) {
  EngineState s = OneGroupState();
  const double upper = ParamToUnbounded(1.0, s.Inversion.FieldTransform[0]);
  s.InversionRun.UpdateVector = {static_cast<float>(2 * upper)};
  EXPECT_TRUE(CheckUpdateBounds(s));
  EXPECT_NEAR(s.Inversion.LimitStepFactor[0][0], 2.0 / 3.0, 1e-5);
  // A step inside the bounds changes nothing.
  s.Inversion.LimitStepFactor[0] = {1.0f};
  s.InversionRun.UpdateVector = {static_cast<float>(0.5 * upper)};
  EXPECT_FALSE(CheckUpdateBounds(s));
  EXPECT_EQ(s.Inversion.LimitStepFactor[0][0], 1.0f);
}

// Cell limits (0, 0) leave the task's bounds; other cell limits narrow them, for the test and for
// the clamp of the updated model.
TEST(CheckUpdateBounds, CellLimitsNarrowTheBoundsUnlessZero) {
  EngineState s = OneGroupState();
  const double step = ParamToUnbounded(0.7, s.Inversion.FieldTransform[0]);
  s.InversionRun.UpdateVector = {static_cast<float>(step)};
  s.ModelLimits[0] = {{{CellLimit{0, 0}, CellLimit{0, 0}}}};
  EXPECT_FALSE(CheckUpdateBounds(s));
  s.ModelLimits[0] = {{{CellLimit{-0.5, 0.5}, CellLimit{0, 0}}}};  // the first member's limits count
  EXPECT_TRUE(CheckUpdateBounds(s));
  EXPECT_EQ(s.ModelValues[0], s.InversionRun.IterationStartModel[0]);  // the test changes no model value
}

// With the "previous" reference (kind 3) the penalty of an updated model is taken against that
// model itself, so it vanishes and the misfit is the data part alone; the other kinds keep a
// penalty. Either way the task's reference vector is left as it was.
TEST(EvaluateUpdatedModel, PreviousReferenceLeavesOnlyTheDataMisfit) {
  InversionScene scene(kFieldMagnetic);
  EngineState& s = scene.rig.state;
  scene.SetMethod(1);  // Occam: misfit with penalty
  s.IterationLimit = 1;
  ASSERT_TRUE(RunInversion(scene.rig.context));
  const arofsinglem reference = s.Inversion.ReferenceVector[kFieldMagnetic];
  for (const int kind : {3, 0}) {
    SCOPED_TRACE(kind);
    s.ReferenceKind = kind;
    const double misfit = EvaluateUpdatedModel(scene.rig.context, 1.0);
    const double data = ComputeMisfit(s, false);
    if (kind == 3)
      EXPECT_DOUBLE_EQ(misfit, data);
    else
      EXPECT_GT(misfit, 1.01 * data);
    EXPECT_EQ(s.Inversion.ReferenceVector[kFieldMagnetic], reference);
  }
}

}  // namespace
}  // namespace engine

/*
 * Tests of the misfit helpers and of ReadResultFile. ReadResultFile claims the engine's result
 * file from a program folder, writes the calculated values into slots of the observation points,
 * and fills the cell values. It reports back through three hooks: ShowData, a step callback that
 * receives the misfit, and a sleep callback with an int. Each test copies a binary fixture into a
 * temporary folder of its own, reads it into a small Project, and checks the slots, the hook
 * counts, and whether the folder still holds the file.
 */
#include "app/result_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../../platform/tests/temp_folder.h"
#include "exchange/result_file.h"

namespace {

namespace data = pelvanor::data;
using pelvanor::MissingValue;

// Each point sits at x = its index. The calculated vector must be at least as long as the observed
// one, because it is indexed by the same i.
data::tdata Points(const std::vector<double>& observed, const std::vector<double>& calculated) {
  data::tdata points;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    data::obspoint p = data::NewObsPoint(i, 0);
    p[data::kSlotObserved] = observed[i];
    p[data::kSlotCalculated] = calculated[i];
    points.push_back(p);
  }
  return points;
}

TEST(Misfit, FormulaAgainstNumpy) {
  // References: 100 * mean(d / maximum(s, d)) with numpy, s = mean|o - mean o| + 1e-7.
  struct Case {
    std::vector<double> observed, calculated;
    double expected;
  } cases[] = {
      {{10, 11, 12, MissingValue, 13}, {10.5, 11, 14, 5, MissingValue}, 58.33332958333389},
      // all observed values equal: the spread is 1e-7 and a difference of 1e-7 counts fully
      {{5, 5, 5}, {5, 5 + 1e-7, 5 + 5e-8}, 49.99999989870882},
      {{1, 2}, {MissingValue, MissingValue}, MissingValue},  // no point with both values
      {{}, {}, MissingValue},
  };
  for (const Case& c : cases) {
    // The cases have no names, so the trace shows the observed count to tell them apart.
    SCOPED_TRACE(c.observed.size());
    EXPECT_NEAR(FieldMisfitPercent(Points(c.observed, c.calculated)), c.expected, 1e-9);
  }
}

TEST(Misfit, UpdateWithoutObservedDataLeavesItUncomputed) {
  data::DataState d;
  d.ObsPoints[1] = Points({1, 2}, {1, 2});
  TaskExchangeState run;
  run.MisfitPercent[1] = 5;
  // When the flag is false, the result is MissingValue, even though a misfit of 5 was stored
  // before. When it is true, identical observed and calculated values give 0.
  EXPECT_EQ(UpdateMisfit(d, 1, false, run), MissingValue);
  EXPECT_EQ(UpdateMisfit(d, 1, true, run), 0.0);
}

// A program folder holding one fixture as "resp64.bin".
struct Folder {
  TempFolder temp;  // of its own: tests run in parallel
  std::filesystem::path path = temp.Path();
  explicit Folder(const char* fixture) {
    // With no fixture the folder stays empty, which exercises the path where ReadResultFile waits
    // and then gives up.
    if (fixture)
      std::filesystem::copy_file(std::filesystem::path(PELVANOR_TEST_DATA) / fixture, path / exchange::kResultFileName);
  }
};

struct Project {
  data::DataState Data;
  std::array<pelvanor::arararofdoubleM, 2> CellValues;
  TaskExchangeState Run;
  // These count the hook calls, so the tests can check how often the reader showed data, took a
  // step, or slept.
  int DataShown = 0, Steps = 0, Sleeps = 0;
  double StepMisfit = 0;
  Project() {
    // The calculated slots start at 0, so any value a read writes there shows up in the checks.
    Data.ObsPoints[0] = Points({10, 11, 12}, {0, 0, 0});
    Data.ObsPoints[1] = Points({1, 2}, {0, 0});
  }
  bool Read(const Folder& folder, std::string& error) {
    // The hooks are given in order: show data, a step with its misfit, and a sleep.
    ResultReadHooks hooks{[this] { ++DataShown; },
                          [this](double m) {
                            ++Steps;
                            StepMisfit = m;
                          },
                          [this](int) { ++Sleeps; }};
    return ReadResultFile(folder.path, Data, CellValues, 0, true, Run, hooks, error);
  }
};

TEST(ResultReader, ForwardResultOfTzSurvey) {
  Folder folder("forward_tz.bin");
  Project p;
  std::string error;
  ASSERT_TRUE(p.Read(folder, error)) << error;
  EXPECT_EQ(p.Data.ObsPoints[0][0][data::kSlotCalculated], 11.5);
  EXPECT_EQ(p.Data.ObsPoints[0][2][data::kSlotCalculated], 13.5);
  EXPECT_EQ(p.DataShown, 1);
  EXPECT_EQ(p.Steps, 0);  // no model, no RMS point
  EXPECT_TRUE(p.CellValues[0].empty());
  // A successful read removes the file it claimed.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));  // the claimed file is gone
}

TEST(ResultReader, CodesGoToTheirSlots) {
  Folder folder("forward_codes.bin");
  Project p;
  std::string error;
  ASSERT_TRUE(p.Read(folder, error)) << error;
  EXPECT_EQ(p.Data.ObsPoints[0][0][data::kSlotDerivativeZ], -0.5);
  EXPECT_EQ(p.Data.ObsPoints[0][1][data::kSlotReducedToPole], 40.0);
  // A result with codes fills the derivative and reduced-to-pole slots and leaves the calculated
  // slot at 0.
  for (const data::obspoint& pt : p.Data.ObsPoints[0]) EXPECT_EQ(pt[data::kSlotCalculated], 0.0);
}

TEST(ResultReader, JointInversionStepReplacesBothFieldsAndModels) {
  Folder folder("inversion_joint.bin");
  Project p;
  p.Run.JointInEffect = true;
  std::string error;
  ASSERT_TRUE(p.Read(folder, error)) << error;
  EXPECT_EQ(p.Data.ObsPoints[0][2][data::kSlotCalculated], 12.5);
  EXPECT_EQ(p.Data.ObsPoints[1][0][data::kSlotCalculated], 1.25);
  EXPECT_EQ(p.Data.ObsPoints[1][1][data::kSlotCalculated], 2.75);
  ASSERT_EQ(p.CellValues[0].size(), 2u);
  EXPECT_EQ(p.CellValues[0][1][2][1], 1121.0);
  EXPECT_EQ(p.CellValues[1][0][1][0], 2010.0);
  EXPECT_EQ(p.Steps, 1);
  // The misfit passed to the step hook is the one of field 0, and it is also stored in
  // Run.MisfitPercent[0].
  EXPECT_NEAR(p.StepMisfit, FieldMisfitPercent(p.Data.ObsPoints[0]), 1e-12);
  EXPECT_EQ(p.Run.MisfitPercent[0], p.StepMisfit);
}

TEST(ResultReader, BackgroundModeKeepsThePoints) {
  Folder folder("inversion_joint.bin");
  Project p;
  p.Run.JointInEffect = true;
  p.Run.BackgroundResponseMode = true;
  std::string error;
  ASSERT_TRUE(p.Read(folder, error)) << error;
  // In background mode the reader stores the mean of field 0's calculated values, (10.5 + 11 +
  // 12.5) / 3 ≈ 11.33, and writes neither the points nor the cells.
  EXPECT_DOUBLE_EQ(p.Run.BackgroundResponse, (10.5 + 11.0 + 12.5) / 3);
  EXPECT_EQ(p.Data.ObsPoints[0][0][data::kSlotCalculated], 0.0);
  EXPECT_TRUE(p.CellValues[0].empty());
}

TEST(ResultReader, MissingOrMismatchedFileChangesNothing) {
  {
    Folder folder(nullptr);
    Project p;
    std::string error;
    EXPECT_FALSE(p.Read(folder, error));
    EXPECT_EQ(p.Sleeps, 10);  // ten waits of 10 ms, then it gives up
  }
  {
    Folder folder("inversion_joint.bin");
    Project p;
    p.Data.ObsPoints[0].pop_back();  // the result has one pair more than the points
    const data::DataState before = p.Data;
    std::string error;
    EXPECT_FALSE(p.Read(folder, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(p.Data.ObsPoints[0], before.ObsPoints[0]);
    // Even a read that fails for a size mismatch removes the claimed file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
  }
}

TEST(ResultReader, NewerResultArrivingDuringTheReadIsKept) {
  Folder folder("forward_tz.bin");
  Project p;
  std::string error;
  ResultReadHooks hooks;
  // The engine puts its next result in place while the window shows the first one.
  hooks.ShowData = [&] {
    std::filesystem::copy_file(std::filesystem::path(PELVANOR_TEST_DATA) / "forward_codes.bin",
                               folder.path / exchange::kResultFileName);
  };
  ASSERT_TRUE(ReadResultFile(folder.path, p.Data, p.CellValues, 0, true, p.Run, hooks, error));
  // The file copied in during ShowData is a new result, so the reader must not delete it after
  // finishing the first one.
  EXPECT_TRUE(std::filesystem::exists(folder.path / exchange::kResultFileName));
  // A read started from inside a read is refused.
  hooks.ShowData = [&] {
    std::string inner;
    EXPECT_FALSE(ReadResultFile(folder.path, p.Data, p.CellValues, 0, true, p.Run, {}, inner));
  };
  ASSERT_TRUE(ReadResultFile(folder.path, p.Data, p.CellValues, 0, true, p.Run, hooks, error));
  // The second read took the forward_codes result, whose point 1 carries 40 in the reduced-to-pole
  // slot.
  EXPECT_EQ(p.Data.ObsPoints[0][1][data::kSlotReducedToPole], 40.0);
}

}  // namespace

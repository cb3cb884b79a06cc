/*
 * Builds forward and inversion task files from one small fixed project and checks each file three
 * ways. The engine's own reader must load it, and an external Python decoder turns it into
 * key=value items that are compared with expected strings. The hooks also record how often the
 * derivative question was asked and how often the group rebuild ran. Each table case adjusts a
 * fresh Project through its prepare step before WriteTask runs. The remaining tests call BuildTask
 * directly to check which sensitivity caches end up held, that a second task on an unchanged mesh
 * carries no mesh, and what background mode puts into the model values.
 */
#include "app/task_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "../../platform/tests/temp_folder.h"
#include "data/obs_settings.h"

namespace {

namespace data = pelvanor::data;
using pelvanor::MissingValue;

// A small project: a 2 x 3 x 2 model (mesh 5 x 6 x 4 nodes), three magnetic and two gravity points.
struct Project {
  // Observation points per field: index 0 holds the three magnetic points and index 1 the two
  // gravity points, matching the suffixes of expected items such as rows_0 and rows_1.
  data::DataState Data;
  // Per-field cell values, 0.5 everywhere for field 0 and 1.5 for field 1, so a test can tell
  // which field's model was sent or overwritten.
  std::array<pelvanor::arararofdoubleM, 2> CellValues;
  // Per-field limits as complex pairs, {-1, 1} for field 0 and {-2, 2} for field 1; limits_f_first
  // expects the active field 0's first pair as -1.0,1.0.
  std::array<pelvanor::arararofcomplexM, 2> CellLimits;
  pelvanor::arararofintM CellGroups;
  pelvanor::arararoffloat3dM NodeMesh3D;
  InversionSettings Settings;
  TaskExchangeState Run;
  TaskModelInputs Model;
  // Hook records: Questions counts derivative questions, Answer is what each question returns, and
  // GroupRebuilds and GroupField count and remember the group rebuild calls.
  int Questions = 0;
  bool Answer = false;
  int GroupRebuilds = 0;
  int GroupField = -1;

  Project() {
    for (int f : {0, 1}) {
      CellValues[f].assign(2, pelvanor::ararofdoubleM(3, pelvanor::arofdoubleM(2, 0.5 + f)));
      CellLimits[f].assign(2, pelvanor::ararofcomplexM(3, pelvanor::arofcomplexM(2, {-1.0 - f, 1.0 + f})));
    }
    CellGroups.assign(2, pelvanor::ararofintM(3, pelvanor::arofintM(2, 0)));
    NodeMesh3D.assign(5, pelvanor::araroffloat3dM(6, pelvanor::aroffloat3dM(4)));
    // Node i, j, k sits at x = 10 i, y = 10 j, z = 5 k, so the transposed-mesh case can tell the
    // axes apart by the x of the second node, 10.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 4; ++k) NodeMesh3D[i][j][k] = {10.0 * i, 10.0 * j, 5.0 * k, 0, 0};
    // The expected z_0 items -52, -54, -52 are the surface of -50 less a height: 4 for point 1,
    // which has its own sensor height, and 2 for the others. Point 2's weight of 2 also doubles
    // its derivative rows' weight, from 0.3 to 0.6.
    for (int i = 0; i < 3; ++i) {
      data::obspoint p = data::NewObsPoint(100 + i, 200);
      p[data::kSlotObserved] = 10 + i;
      p[data::kSlotSurface] = -50;
      Data.ObsPoints[0].push_back(p);
    }
    Data.ObsPoints[0][1][data::kSlotOwnHeight] = 4;  // own sensor height
    Data.ObsPoints[0][2][data::kSlotWeight] = 2;
    for (int i = 0; i < 2; ++i) {
      data::obspoint p = data::NewObsPoint(300 + i, 400);
      p[data::kSlotObserved] = 1 + i;
      p[data::kSlotSurface] = -20;
      Data.ObsPoints[1].push_back(p);
    }
    // The settings are loaded from the magnetic points; even the case that empties them expects
    // the settings item to be 25.
    data::LoadObsSettings(Data.ObsSettings, Data.ObsPoints[0]);
    // Model points into this object's own arrays, so each Project is used where it was built;
    // field 0 is active and both fields are enabled.
    Model = {0, {true, true}, &CellValues, &CellLimits, &CellGroups, nullptr, &NodeMesh3D};
  }

  // The question hook checks that its text is kDerivativesQuestion and returns Answer. The
  // derivative hook writes 0.25 as the x and 0.5 as the y derivative into every point of the
  // active field. The group hook records which field was rebuilt.
  TaskBuildHooks Hooks() {
    return {[this](const std::string& q) {
              EXPECT_EQ(q, kDerivativesQuestion);
              ++Questions;
              return Answer;
            },
            [this] {
              for (data::obspoint& p : Data.ObsPoints[Model.ActiveParameter]) {
                p[data::kSlotDerivativeX] = 0.25;
                p[data::kSlotDerivativeY] = 0.5;
              }
            },
            [this](int, int field) {
              ++GroupRebuilds;
              GroupField = field;
            }};
  }
};

// Decodes the task file with the independent decoder and returns its items.
std::map<std::string, std::string> Decode(const std::filesystem::path& file) {
  // The decoder's whole output is read through a pipe, then each line is split at its first '='
  // and lines without one are skipped. If the pipe can't be opened the map stays empty, which the
  // test's ASSERT_FALSE reports.
  const std::string command =
      std::string("/usr/bin/python3 ") + PELVANOR_TEST_DATA + "/decode_task.py " + file.string();
  std::map<std::string, std::string> items;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return items;
  std::string text;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) items[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return items;
}

// One table row: the mode passed to WriteTask, a prepare step for a fresh Project, items that must
// decode to exactly these strings (all others go unchecked), and how often the derivative question
// must be asked.
struct TaskCase {
  const char* name;
  int mode;
  void (*prepare)(Project&);
  std::map<std::string, std::string> expected;
  int questions;
};

const TaskCase kCases[] = {
    {"forward with joint on and derivatives checked",
     0,
     [](Project& p) {
       p.Settings.JointInversion = true;
       p.Settings.withderivatives1 = true;
       p.Data.ObsPoints[0][0][data::kSlotDerivativeX] = 3;
     },
     {{"mode", "0"}, {"request", "-1"}, {"field", "0"}, {"matrix_f", "-1"}, {"matrix_o", "-1"},
      {"model_f", "2,3,2"}, {"model_o", "2,3,2"}, {"joint", "1"}, {"point_fields", "0"}, {"rows_0", "3"},
      {"tag_0", "0.0,0.0,0.0"}, {"z_0", "-52.0,-54.0,-52.0"}, {"weight_0", "1.0,1.0,2.0"},
      {"value_0", "10.0,11.0,12.0"}, {"mesh", "5,6,4"}, {"settings", "25"}, {"cg_weight", "0.1"}, {"left", "0"}},
     0},
    {"joint inversion with x/y derivatives on some points",
     1,
     [](Project& p) {
       // Derivative rows weigh 0.3 of their point's weight: the x derivative on point 0 (weight 1)
       // gives 0.3 and the y derivative on point 2 (weight 2) gives 0.6. Tags 0, 1 and 2 mark
       // value, x and y rows; a pushing of 25 is expected as cg_weight 2.5, and a gravity surface
       // of -20 as z_1 -20.1.
       p.Settings.JointInversion = true;
       p.Settings.withderivatives1 = true;
       p.Settings.CrossGradientPushing = 25;
       p.Settings.CrossGradientOffLayers = 2;
       p.Data.ObsPoints[0][0][data::kSlotDerivativeX] = 3;
       p.Data.ObsPoints[0][2][data::kSlotDerivativeY] = 4;
       p.Data.ObsPoints[1][1][data::kSlotDerivativeX] = 5;
     },
     {{"mode", "1"}, {"joint", "1"}, {"point_fields", "0,1"}, {"rows_0", "5"}, {"tag_0", "0.0,0.0,0.0,1.0,2.0"},
      {"value_0", "10.0,11.0,12.0,3.0,4.0"}, {"weight_0", "1.0,1.0,2.0,0.3,0.6"}, {"rows_1", "3"},
      {"tag_1", "0.0,0.0,1.0"}, {"z_1", "-20.1,-20.1,-20.1"}, {"mesh", "5,6,4"}, {"cg_weight", "2.5"},
      {"cg_off", "2"}, {"limits_f", "2,3,2"}, {"limits_f_first", "-1.0,1.0"}, {"limits_o", "2,3,2"},
      {"groups", "2,3,2"}, {"method", "0.0"}, {"reference", "3.0"}, {"resolution", "2.0"}, {"norm", "2.0"},
      {"normed", "1.0"}, {"lognorm", "1.0"}, {"iterations", "10.0"}, {"stop_by_iter", "1.0"},
      {"sus_min", "-50.0"}, {"sus_max", "50.0"}, {"den_min", "-5.0"}, {"den_max", "5.0"}, {"smoothing", "0.1"},
      {"sharpness", "0.01"}, {"ratio", "1.0"}, {"thr0", "0.01"}, {"thr1", "0.01"}, {"reserved_d", "0.1"},
      {"reserved_a", "1.0"}, {"reserved_b", "1.0"}, {"line_search", "1.0"}, {"left", "0"}},
     0},
    {"gravity inversion on a held matrix, constant level, start model forced to own",
     1,
     [](Project& p) {
       // Field 1 is active and field 0 disabled, so joint is 0 despite JointInversion and
       // point_fields holds only 1. One held cache entry for field 1 gives matrix_f 0 and mesh
       // none. LinLogFactor {3, 4} goes out as linlog_f 4 (the active field's entry) and linlog_o
       // 3, and start_from is 0 although StartModelFrom is 1.
       p.Model.ActiveParameter = 1;
       p.Model.ParameterEnabled = {false, true};
       p.Run.SensitivityCache[1].assign(1, {});
       p.Data.ObsSettings[data::kObsGravConstantLevel] = 1;
       p.Settings.StartModelFrom = 1;
       p.Settings.InversionMethod = kMethodFocused;
       p.Settings.FocusingThreshold = {0.5, 0.25};
       p.Settings.LinLogFactor = {3, 4};
       p.Settings.JointInversion = true;
       p.Data.ObsPoints[0].clear();
     },
     {{"field", "1"}, {"matrix_f", "0"}, {"matrix_o", "-1"}, {"joint", "0"}, {"point_fields", "1"},
      {"rows_1", "2"}, {"z_1", "-0.1,-0.1"}, {"tag_1", "0.0,0.0"}, {"mesh", "none"}, {"start_from", "0.0"},
      {"method", "4.0"}, {"thr0", "0.5"}, {"thr1", "0.25"}, {"linlog_f", "4.0"}, {"linlog_o", "3.0"},
      {"limits_o", "none"}, {"left", "0"}},
     0},
    {"every inversion setting lands in its own record",
     1,
     [](Project& p) {
       // Each setting gets a distinct value, so a record written to the wrong item shows up. With
       // field 0 active, LinLogFactor {3, 4} gives linlog_f 3 and linlog_o 4, the reverse of the
       // gravity case.
       InversionSettings& s = p.Settings;
       s.LayeredTermEnabled = true;
       s.RobustNorm = true;
       s.LayeredTermPushing = 7;
       s.LayeredTermOffLayers = 4;
       s.LayeredTermWindow = 5;
       s.Limbasedinv1 = true;
       s.InversionMethod = kMethodMarquardt;
       s.SmoothnessReference = 0;
       s.ResolutionLevel = 4;
       s.NormKind = 1;
       s.LogNorm = false;
       s.DiagonalFilter = true;
       s.MaxIterations = 33;
       s.StopByIterations = false;
       s.SusceptibilityMin = -11;
       s.SusceptibilityMax = 12;
       s.DensityMin = -1.5;
       s.DensityMax = 2.5;
       s.SmoothingFactor = 0.02;
       s.FocusingSharpness = 0.3;
       s.SmoothnessRatio = 0.5;
       s.LineSearch = false;
       s.LinLogFactor = {3, 4};
       s.Infiniteborders1 = true;
       s.CCcriteria1 = true;
     },
     {{"infinite", "1"}, {"cc", "1"}, {"layered_on", "1.0"}, {"robust", "1.0"}, {"layered_push", "7.0"},
      {"layered_off", "4.0"}, {"layered_window", "5.0"}, {"limbased", "1.0"}, {"method", "2.0"}, {"reference", "0.0"},
      {"resolution", "4.0"}, {"norm", "1.0"}, {"lognorm", "0.0"}, {"diagonal", "1.0"}, {"iterations", "33.0"},
      {"stop_by_iter", "0.0"}, {"sus_min", "-11.0"}, {"sus_max", "12.0"}, {"den_min", "-1.5"}, {"den_max", "2.5"},
      {"smoothing", "0.02"}, {"sharpness", "0.3"}, {"ratio", "0.5"}, {"line_search", "0.0"}, {"linlog_f", "3.0"},
      {"linlog_o", "4.0"}, {"start_from", "0.0"}, {"left", "0"}},
     0},
    {"Tz data, only vertical derivatives: asked, then one pass of slot 11",
     1,
     [](Project& p) {
       // Tz data with only a z derivative, on point 1: one question and four rows, the derivative
       // row tagged 3 and carrying the value 7.
       p.Data.ObsSettings[data::kObsMagDataType] = 4;
       p.Settings.withderivatives1 = true;
       p.Data.ObsPoints[0][1][data::kSlotDerivativeZ] = 7;
       p.Answer = true;
     },
     {{"rows_0", "4"}, {"tag_0", "7.0,7.0,7.0,3.0"}, {"value_0", "10.0,11.0,12.0,7.0"}, {"left", "0"}},
     1},
    {"derivative question answered Yes: x and y rows computed and sent with 0.3 of the weight",
     1,
     [](Project& p) {
       // A Yes lets the derivative hook fill 0.25 and 0.5 into all three points. That gives 3 + 3
       // + 3 rows, whose derivative weights are 0.3 times 1, 1 and 2.
       p.Settings.withderivatives1 = true;
       p.Answer = true;
     },
     {{"rows_0", "9"}, {"tag_0", "0.0,0.0,0.0,1.0,1.0,1.0,2.0,2.0,2.0"},
      {"value_0", "10.0,11.0,12.0,0.25,0.25,0.25,0.5,0.5,0.5"},
      {"weight_0", "1.0,1.0,2.0,0.3,0.3,0.6,0.3,0.3,0.6"}, {"left", "0"}},
     1},
    {"declined derivative question",
     1,
     [](Project& p) {
       // Declined: only the three value rows go out, but the question is still counted once.
       p.Settings.withderivatives1 = true;
       p.Answer = false;
     },
     {{"rows_0", "3"}, {"tag_0", "0.0,0.0,0.0"}, {"left", "0"}},
     1},
    {"mesh stored transposed is sent with x first",
     0,
     [](Project& p) {
       // Rebuilds the mesh with its first two indices swapped (6 x 5 x 4). The expected mesh item
       // is still 5,6,4, and the second node along the first axis has x 10.
       pelvanor::arararoffloat3dM swapped(6, pelvanor::araroffloat3dM(5));
       for (int i = 0; i < 5; ++i)
         for (int j = 0; j < 6; ++j) swapped[j][i] = p.NodeMesh3D[i][j];
       p.NodeMesh3D = swapped;
     },
     {{"mesh", "5,6,4"}, {"mesh_first_x", "0.0"}, {"mesh_second_x", "10.0"}, {"left", "0"}},
     0},
    {"background mode sends a uniform model of the active field",
     0,
     [](Project& p) {
       // Background mode with ObsSettings emptied still sends the 2 x 3 x 2 model and 25 settings.
       p.Run.BackgroundResponseMode = true;
       p.Run.BackgroundResponse = 2.5;
       p.Data.ObsSettings.clear();  // completed with defaults
     },
     {{"model_f", "2,3,2"}, {"settings", "25"}, {"left", "0"}},
     0},
};

TEST(TaskBuilder, TaskFilesDecodeToTheExpectedItems) {
  const TempFolder temp;  // of its own: tests run in parallel
  const std::filesystem::path& folder = temp.Path();
  // Each case overwrites the same file in this test's folder; only mode 1 tasks are expected to
  // rebuild groups, and exactly once.
  for (const TaskCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Project p;
    c.prepare(p);
    const auto file = folder / "calc64.bi1";
    std::string error;
    ASSERT_TRUE(WriteTask(file, c.mode, p.Data, p.Model, p.Settings, p.Run, p.Hooks(), error)) << error;
    exchange::TaskFileData readBack;
    EXPECT_TRUE(exchange::LoadTaskFile(file, readBack, error)) << error;  // the engine's reader accepts it
    const auto items = Decode(file);
    ASSERT_FALSE(items.empty());
    // items.at throws for a key the decoder didn't produce, so a missing item fails the case
    // instead of comparing as empty.
    for (const auto& [key, value] : c.expected) EXPECT_EQ(items.at(key), value) << key;
    EXPECT_EQ(p.Questions, c.questions);
    EXPECT_EQ(p.GroupRebuilds, c.mode == 1 ? 1 : 0);
  }
}

// Each case gives the mode, the joint flag and the number of entries each field's cache must hold
// afterwards. Forward and single-field inversion hold field 0 only, joint inversion holds both.
// The trace shows mode * 10 + joint, e.g. 11.
TEST(TaskBuilder, CachesMarkedHeldAfterTheMeshWasSent) {
  struct Case {
    int mode;
    bool joint;
    std::array<std::size_t, 2> held;
  } cases[] = {{0, true, {1, 0}}, {1, false, {1, 0}}, {1, true, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.joint);
    Project p;
    p.Settings.JointInversion = c.joint;
    const exchange::TaskFileData t = BuildTask(c.mode, p.Data, p.Model, p.Settings, p.Run, p.Hooks());
    EXPECT_TRUE(t.CarriesMesh());
    EXPECT_EQ(p.Run.SensitivityCache[0].size(), c.held[0]);
    EXPECT_EQ(p.Run.SensitivityCache[1].size(), c.held[1]);
    // A second task on the unchanged mesh carries no mesh.
    EXPECT_FALSE(BuildTask(c.mode, p.Data, p.Model, p.Settings, p.Run, p.Hooks()).CarriesMesh());
  }
}

// The background value 2.5 replaces only the active field 0's model in the task, while field 1
// keeps its 1.5. With the blocks method and StartModelFrom 1, the group rebuild is asked for field
// 1.
TEST(TaskBuilder, BackgroundModelAndBlocksGroupField) {
  Project p;
  p.Run.BackgroundResponseMode = true;
  p.Run.BackgroundResponse = 2.5;
  exchange::TaskFileData t = BuildTask(0, p.Data, p.Model, p.Settings, p.Run, p.Hooks());
  EXPECT_EQ(t.ModelValues[0][1][2][1], 2.5);
  EXPECT_EQ(t.ModelValues[1][1][2][1], 1.5);
  EXPECT_EQ(p.CellValues[0][1][2][1], 0.5);  // the model itself is untouched

  p.Settings.InversionMethod = kMethodBlocks;
  p.Settings.StartModelFrom = 1;
  BuildTask(1, p.Data, p.Model, p.Settings, p.Run, p.Hooks());
  EXPECT_EQ(p.GroupField, 1);  // both parameters enabled: bodies of the other field's model
}

}  // namespace

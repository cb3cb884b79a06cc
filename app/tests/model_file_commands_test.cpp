// "Build-in mod3d", "Export mod3d", "Build-in mod2d's" and "Export mod2d" with the sample project
// open and the real 2D model section (Xvfb).
#include "app/ui/model_file_commands.h"

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "main_window_fixture.h"
#include "model/section_handoff.h"

namespace {

using Kind = TpvModelFileCommands::Mod3dKind;

class ModelFileCommandsTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    commands = std::make_unique<TpvModelFileCommands>(*form, project, *files, *section);
    commands->ChooseMod3dImport = [this] { return std::pair{chosen, kind}; };
    commands->ChooseMod2dImports = [this] { return chosenList; };
    commands->ChooseSaveFile = [this](const QString&, const QString&) { return chosen; };
    commands->AskYesNo = [](const std::string&) { return true; };
    commands->PlaceLine = [this](const std::string& caption, const pelvanor::model::LinePlacement& offered) {
      placeCaptions.push_back(caption);
      return std::optional{offered};
    };
    commands->ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
    commands->InterpolatePoints = [this](pelvanor::model::ModelState&, const pelvanor::aroffloat3dM& points, int p) {
      interpolated.push_back(points);
      EXPECT_EQ(p, project.Model.ActiveParameter);
      return true;
    };
    auto ranges = section->Views.hooks.UpdateAutoColorRanges;
    section->Views.hooks.UpdateAutoColorRanges = [this, ranges] {
      ++rangeUpdates;
      pelvanor::model::CallHook(ranges);
    };
  }
  void RemoveBindings() override { commands.reset(); }

  std::unique_ptr<TpvModelFileCommands> commands;
  QString chosen;
  QStringList chosenList;
  Kind kind = Kind::IntoMesh;
  std::vector<std::string> messages;
  std::vector<pelvanor::aroffloat3dM> interpolated;
  int rangeUpdates = 0;
  std::vector<std::string> placeCaptions;
};

TEST_F(ModelFileCommandsTest, XyzvLinesOfFourOrMoreNumbersArePointsAndFiveOrFewerChangeNothing) {
  kind = Kind::XyzvPoints;
  const int planeKind = project.Model.SectionPlaneKind;
  std::string sixPoints = "x y z v\n1 2 3\n";
  for (int n = 0; n < 6; ++n) sixPoints += std::to_string(n) + " 10 20 " + std::to_string(0.5 * n) + " 99\n";
  chosen = WriteFile("six.txt", sixPoints);
  commands->Importmod3d1Click();
  ASSERT_EQ(interpolated.size(), 1u);
  ASSERT_EQ(interpolated[0].size(), 6u);
  EXPECT_FLOAT_EQ(interpolated[0][5].x, 5);
  EXPECT_FLOAT_EQ(interpolated[0][5].z, 20);
  EXPECT_FLOAT_EQ(interpolated[0][5].value, 2.5);
  EXPECT_EQ(rangeUpdates, 1);
  EXPECT_EQ(project.Model.SectionPlaneKind, planeKind);

  chosen = WriteFile("five.txt", "1 1 1 1\n2 2 2 2\n3 3 3 3\n4 4 4 4\n5 5 5 5\n");
  commands->Importmod3d1Click();
  EXPECT_EQ(interpolated.size(), 1u);
  EXPECT_EQ(rangeUpdates, 2);  // the plane is shown again all the same
  EXPECT_EQ(project.Model.SectionPlaneKind, planeKind);

  chosen = QString::fromStdString(folder.File("missing.txt"));
  commands->Importmod3d1Click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(rangeUpdates, 2);
}

TEST_F(ModelFileCommandsTest, AnExportedSectionBuiltInFromThreeFilesIsInterpolatedOnce) {
  pelvanor::model::ShowModelPlane(project.Model, section->Views, 0, 1);
  chosen = QString::fromStdString(folder.File("cut"));
  commands->Exportmod2d1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  const std::string exported = folder.File("cut.mod2d");
  ASSERT_TRUE(std::filesystem::exists(exported));
  for (const char* copy : {"a.mod2d", "b.mod2d"}) std::filesystem::copy_file(exported, folder.File(copy));

  chosenList = {QString::fromStdString(exported), QString::fromStdString(folder.File("a.mod2d")),
                QString::fromStdString(folder.File("b.mod2d"))};
  commands->Importmod2d1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(interpolated.size(), 1u);
  EXPECT_EQ(placeCaptions, (std::vector<std::string>{"Set line cut.mod2d", "Set line a.mod2d", "Set line b.mod2d"}));
  ASSERT_FALSE(interpolated[0].empty());
  EXPECT_EQ(interpolated[0].size() % 3, 0u);
  EXPECT_EQ(project.Model.SectionPlaneKind, 0);
}

TEST_F(ModelFileCommandsTest, AnExportedModelBuildsInAsItIsWhenItsDimensionsFit) {
  const int p = project.Model.ActiveParameter;
  const auto before = project.Model.CellValues[static_cast<std::size_t>(p)];
  chosen = QString::fromStdString(folder.File("whole"));
  commands->Exportmod3d1Click();
  ASSERT_TRUE(std::filesystem::exists(folder.File("whole.mod3d")));
  project.Model.CellValues[static_cast<std::size_t>(p)][0][0][0] += 1000;

  chosen = QString::fromStdString(folder.File("whole.mod3d"));
  kind = Kind::IntoMesh;
  commands->Importmod3d1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(interpolated.empty());
  EXPECT_NEAR(project.Model.CellValues[static_cast<std::size_t>(p)][0][0][0], before[0][0][0], 1e-6);

  // Cancelled: nothing happens.
  chosen.clear();
  commands->Importmod3d1Click();
  EXPECT_EQ(rangeUpdates, 1);
}

}  // namespace

// The model exports reached from the main window: "Save file" filters 5 and 6, "Export to
// Paraview" and "Export line to pv".
#include "app/ui/main_form.h"
#include "app/ui/model_exports.h"
#include "app/ui/project_files.h"
#include "data/obs_settings.h"
#include "../../platform/tests/temp_folder.h"

#include <QAction>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

// Reads the whole file in binary mode, so the \r\n line ends reach the comparisons unchanged.
std::string Content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A main window (no engine file) with the project files and the model exports wired, over a
// project with a mesh and a model of 1 x 1 x 1 cells of 10 m whose susceptibility is 4.
class ModelExportsTest : public ::testing::Test {
protected:
  // The form has no engine file and its messages are silenced; files and exports share one message
  // sink, so messages.back() is the latest report from either.
  void SetUp() override {
    MainFormEnvironment env;
    env.ProgramFolder = QString::fromStdString(folder.Path().string());
    env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
    env.ShowMessage = [](const QString&) {};
    form = std::make_unique<TpvMainForm>(env);
    files = new TpvProjectFiles(*form, project);
    exports = new TpvModelExports(*form, project, *files);
    files->ShowMessage = exports->ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };

    auto& m = project.Model;
    // The 2×2 mesh nodes and the 2×2×2 model nodes at (10i, 10j, 10k) form one 10 m cell.
    // Parameter 0 holds 4 and is enabled, and parameter 1 holds 2 and is disabled.
    project.Mesh.MeshNodesXY = {{{0, 0}, {0, 10}}, {{10, 0}, {10, 10}}};
    m.ModelNodes.assign(2, pelvanor::araroffloat3dM(2, pelvanor::aroffloat3dM(2)));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) m.ModelNodes[i][j][k] = pelvanor::float3d{10.0 * i, 10.0 * j, 10.0 * k, 0, 0};
    m.CellValues = {pelvanor::arararofdoubleM{{{4.0}}}, pelvanor::arararofdoubleM{{{2.0}}}};
    m.ParameterEnabled = {true, false};
  }
  // Output paths lie in the data folder, kept apart from the program folder.
  std::string Target(const std::string& name) const { return (data.Path() / name).string(); }

  TempFolder folder, data;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  TpvProjectFiles* files = nullptr;
  TpvModelExports* exports = nullptr;
  std::vector<std::string> messages;
};

TEST_F(ModelExportsTest, SaveFiltersFiveAndSixWriteTheModelTables) {
  // SectionPlaneKind is set to 2 before the exports run, and filter 6 writes only X and Y with the
  // value.
  project.Model.SectionPlaneKind = 2;
  struct Case {
    int filter;
    const char* header;
  } cases[] = {{5, "#X\tY\tZ\tmag\t\r\n"}, {6, "#X\tY\tmag\t\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::string name = Target("model" + std::to_string(c.filter));
    files->ChooseSaveFile = [&](int& filter, bool&, const QString&) {
      filter = c.filter;
      return QString::fromStdString(name);
    };
    EXPECT_EQ(files->Savefile1Click(), SaveOutcome::kExported);
    // rfind(header, 0) == 0 checks that the file, with ".dat" appended to the name, starts with
    // the header.
    EXPECT_EQ(Content(name + ".dat").rfind(c.header, 0), 0u);
  }
  // A target inside a missing folder makes the save fail, with a message that starts "Cannot write
  // <path>: ".
  files->ChooseSaveFile = [&](int& filter, bool&, const QString&) {
    filter = 5;
    return QString::fromStdString(Target("missing/model.dat"));
  };
  EXPECT_EQ(files->Savefile1Click(), SaveOutcome::kFailed);
  EXPECT_EQ(messages.back().rfind("Cannot write " + Target("missing/model.dat") + ": ", 0), 0u) << messages.back();
}

TEST_F(ModelExportsTest, ExportToParaviewWritesTheVtkFile) {
  QAction* item = form->MenuItem("ExporttoParaview1");
  ASSERT_TRUE(item && item->isEnabled());
  exports->ChooseVtkFile = [&] { return QString::fromStdString(Target("grid")); };
  item->trigger();
  // One cell gives 2 nodes along each axis and 8 points in all.
  EXPECT_NE(Content(Target("grid.vtk")).find("DIMENSIONS 2 2 2\r\nPOINTS 8 float\r\n"), std::string::npos);
  exports->ChooseVtkFile = [&] { return QString::fromStdString(Target("missing/grid.vtk")); };
  item->trigger();
  EXPECT_EQ(messages.back().rfind("Cannot write " + Target("missing/grid.vtk") + ": ", 0), 0u) << messages.back();
}

TEST_F(ModelExportsTest, ExportLineToPvAsksForObservedValuesOnlyWhenThereAreAny) {
  QAction* item = form->MenuItem("Exportlinetopv1");
  ASSERT_TRUE(item && item->isEnabled());
  auto& window = files->Extras.Window;
  window.LineNumbers[0] = {3, 5};
  window.LineNames[0] = {"3", "five"};
  form->CurrentLine = 1;
  pelvanor::data::obspoint point = pelvanor::data::NewObsPoint(1, 2);
  point[pelvanor::data::kSlotObserved] = 7;
  point[pelvanor::data::kSlotCalculated] = 8;
  point.SetLineNumber(5);
  project.Data.ObsPoints[0] = {point};
  // All kObsSettingsCount settings are zero.
  project.Data.ObsSettings.assign(pelvanor::data::kObsSettingsCount, 0.0);
  int asked = 0;
  // "No" is answered, so the calculated value 8 is written rather than the observed 7.
  exports->AskSaveObserved = [&] { ++asked; return false; };
  // The name chosen ends in .txt, but the file that is read back is line.pv.
  exports->ChooseLineFile = [&] { return QString::fromStdString(Target("line.txt")); };

  form->HasObservedData = true;
  item->trigger();
  EXPECT_EQ(asked, 1);
  const std::string text = Content(Target("line.pv"));
  // The row holds the line name, x 1, y 2, a 0 and the calculated 8, in this number format.
  EXPECT_NE(text.find("five  1.00000000000000E+0000  2.00000000000000E+0000  0.00000000000000E+0000"
                      "  8.00000000000000E+0000"), std::string::npos) << text;  // "No": calculated values

  // Without observed data the question is not asked, so asked stays at 1.
  form->HasObservedData = false;
  item->trigger();
  EXPECT_EQ(asked, 1);

  // Without a mesh the command does nothing.
  project.Mesh.MeshNodesXY.clear();
  // The previous file is removed, so its absence shows the command wrote nothing.
  std::filesystem::remove(Target("line.pv"));
  item->trigger();
  EXPECT_FALSE(std::filesystem::exists(Target("line.pv")));
}

TEST_F(ModelExportsTest, TheSampleModelOpensInVtkAndNumpy) {
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  const auto& m = project.Model;
  ASSERT_FALSE(m.CellValues[m.ActiveParameter].empty());
  // Node count is the product of the three node dimensions, and both exports must hold that many
  // points or rows.
  const std::size_t nodes = m.ModelNodes.size() * m.ModelNodes[0].size() * m.ModelNodes[0][0].size();
  exports->ChooseVtkFile = [&] { return QString::fromStdString(Target("sample.vtk")); };
  exports->ExporttoParaview1Click();
  files->ChooseSaveFile = [&](int& filter, bool&, const QString&) {
    filter = 5;
    return QString::fromStdString(Target("sample.dat"));
  };
  ASSERT_EQ(files->Savefile1Click(), SaveOutcome::kExported);
  // VTK's reader and numpy count the points and rows of the files.
  const std::string command = "/usr/bin/python3 -c \"import sys, vtk, numpy\n"
                              "r = vtk.vtkStructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()\n"
                              "print(r.GetOutput().GetNumberOfPoints(), len(numpy.genfromtxt(sys.argv[2], "
                              "delimiter='\\t', skip_header=1)))\" " +
                              Target("sample.vtk") + " " + Target("sample.dat");
  // Python prints the VTK point count and the numpy row count, skipping the header, separated by a
  // space.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  char buffer[256] = {};
  // At most 255 bytes are read, which leaves the buffer's last byte zero.
  const std::size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(std::string(buffer, n), std::to_string(nodes) + " " + std::to_string(nodes) + "\n");
}

}  // namespace

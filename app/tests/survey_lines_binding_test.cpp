// The survey-line editor in the main window, offscreen: the menu items, the line step of a text
// data open, and "Set survey lines" only with a mesh.
#include "app/ui/survey_lines_binding.h"

#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/loaded_data.h"
#include "app/ui/main_form.h"
#include "app/ui/project_files.h"
#include "data/obs_settings.h"
#include "data/text_data_file.h"
#include "main_window_fixture.h"
#include "survey/ui/survey_lines_form.h"

namespace {

namespace data = pelvanor::data;

class SurveyLinesBindingTest : public MainWindowFixture {
protected:
  void AddViews() override {
    binding = new TpvSurveyLinesBinding(*form, project, *files);
    // The line lists of a load are set up before the line step, as the data views do in the program.
    files->PrepareLoadedData = [this] { ::PrepareLoadedData(project, files->Extras, form->CurrentLine, true, false, {}); };
    // Every showing of the editor is accepted once it is on screen.
    auto* timer = new QTimer(binding->Formsurv);
    QObject::connect(timer, &QTimer::timeout, binding->Formsurv, [this] {
      TFormsurv& editor = *binding->Formsurv;
      if (!editor.isVisible()) return;
      captions.push_back(editor.windowTitle().toStdString());
      editor.SpeedButton8Click();
    });
    timer->start(10);
  }
  void RemoveViews() override {}  // the window owns the binding

  TpvSurveyLinesBinding* binding = nullptr;
  std::vector<std::string> captions;
};

}  // namespace

TEST_F(SurveyLinesBindingTest, TextDataOpenAssignsTheLinesOfEachField) {
  EXPECT_TRUE(form->RequiredMenuItem("Setsurveylines1")->isEnabled());
  EXPECT_TRUE(form->RequiredMenuItem("Linesfrommesh1")->isEnabled());
  // Without an XY mesh "Set survey lines" does nothing.
  binding->Setsurveylines1Click();
  EXPECT_TRUE(captions.empty());

  // Both fields, three east-west lines given north first, no line numbers in the file.
  data::DataState d;
  for (int field = 0; field < 2; ++field)
    for (int l = 2; l >= 0; --l)
      for (int k = 0; k < 8; ++k) d.ObsPoints[field].push_back(data::NewObsPoint(20.0 * k, 100.0 * l));
  data::LoadObsSettings(d.ObsSettings, d.ObsPoints[0]);
  const auto path = folder.Path() / "lines.pvn";
  std::string error;
  ASSERT_TRUE(data::WriteTextDataFile(path, d, {true, true}, true, true, error)) << error;
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(path.string())));

  EXPECT_EQ(captions, (std::vector<std::string>{"Set lines for gravity survey", "Set lines for magnetic survey"}));
  for (int field = 0; field < 2; ++field) {
    const auto& points = project.Data.ObsPoints[field];
    ASSERT_EQ(points.size(), 24u);
    EXPECT_EQ(files->Extras.SurveyLineSets[field].size(), 3u);
    EXPECT_EQ(files->Extras.Window.LineNumbers[field], (pelvanor::arofintM{0, 1, 2}));
    // Lines numbered south to north; positions along them from the west.
    EXPECT_EQ(points[0].LineNumber(), 2);
    EXPECT_EQ(points[16].LineNumber(), 0);
    EXPECT_EQ(points[19][data::kSlotPosition], 60);
  }

  // With an XY mesh: "Set survey lines" shows the stored lines of the active field again, and
  // "Lines from mesh" takes the node columns (y = 0 and 100 m) as lines.
  project.Mesh.MeshNodesXY = {{{0, 0}, {0, 100}}};
  project.Model.ActiveParameter = 1;
  captions.clear();
  binding->Setsurveylines1Click();
  EXPECT_EQ(captions, (std::vector<std::string>{"Set lines for gravity survey"}));
  EXPECT_EQ(files->Extras.SurveyLineSets[1].size(), 3u);
  project.Model.ModelNodes = {{{{0, 0, 0, 0, 0}}, {{0, 100, 0, 0, 0}}}};
  binding->Linesfrommesh1Click();
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(files->Extras.SurveyLineSets[1].size(), 2u);
  EXPECT_EQ(project.Data.ObsPoints[1][0].LineNumber(), 1);  // y = 200: nearest column y = 100
}

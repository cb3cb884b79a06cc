// The main window with every binding that app/main.cpp connects through TpvMainWiring, offscreen,
// over the sample project (10 lines of 21 stations, both fields, gravity active).
#include "app/ui/main_wiring.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "app/tests/engine_window_fixture.h"
#include "app/ui/background_binding.h"
#include "app/ui/borehole_binding.h"
#include "app/ui/data_commands.h"
#include "app/ui/data_views_binding.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/outside_programs.h"
#include "app/ui/project_files.h"
#include "app/ui/small_windows.h"
#include "app/ui/survey_lines_binding.h"
#include "chartext/ui/chart_mouse_extension.h"
#include "data/obs_settings.h"
#include "data/text_data_file.h"
#include "data/ui/data_filter_form.h"
#include "platform/chart/chart_series.h"
#include "platform/process_scan.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/survey_lines_form.h"
#include "survey/ui/utm_form.h"

namespace {

namespace data = pelvanor::data;
using pelvanor::views2d::TPseudoSection2d;

class MainWiringTest : public SampleEngineWindowFixture {
protected:
  void AddBindings() override {
    small = std::make_unique<TpvSmallWindows>(*form, project, *run, *files, *section);
    boreholes = std::make_unique<TpvBoreholeBinding>(*form, project, *files, *section, *view);
    views = std::make_unique<TpvDataViewsBinding>(*form, project, *run, *files, *section, *view);
    backgrounds = std::make_unique<TpvBackgroundBinding>(*form, project, *files, *section, *view);
    lines = new TpvSurveyLinesBinding(*form, project, *files);  // owned by the window
    programs = std::make_unique<TpvOutsidePrograms>(*form, project, *section, *view);
    commands = std::make_unique<TpvDataCommands>(*form, project, *run, *files);
    wiring = std::make_unique<TpvMainWiring>(TpvMainBindings{*form, project, *files, *view, *small, *boreholes, *views,
                                                             *backgrounds, *lines, *programs, *commands});
    AcceptSurveyLineEditor();
  }
  void RemoveBindings() override {
    wiring.reset();
    commands.reset();
    programs.reset();
    backgrounds.reset();
    views.reset();
    boreholes.reset();
    small.reset();
  }

  // Every showing of the survey-line editor is accepted once it is on screen.
  void AcceptSurveyLineEditor() {
    auto* timer = new QTimer(lines->Formsurv);
    QObject::connect(timer, &QTimer::timeout, lines->Formsurv, [this] {
      if (lines->Formsurv->isVisible()) lines->Formsurv->SpeedButton8Click();
    });
    timer->start(10);
  }

  TPseudoSection2d& Map() { return *views->PseudoSection2d4; }
  void Click(const char* item) { form->RequiredMenuItem(item)->trigger(); }
  bool SaveAndReopen() {
    const std::string path = folder.File("saved.pvn");
    if (files->SaveAs(QString::fromStdString(path), 1, false) != SaveOutcome::kSaved) return false;
    return files->OpenDataFile(PELVANOR_SAMPLE_PROJECT) && files->OpenDataFile(QString::fromStdString(path));
  }

  std::unique_ptr<TpvSmallWindows> small;
  std::unique_ptr<TpvBoreholeBinding> boreholes;
  std::unique_ptr<TpvDataViewsBinding> views;
  std::unique_ptr<TpvBackgroundBinding> backgrounds;
  TpvSurveyLinesBinding* lines = nullptr;
  std::unique_ptr<TpvOutsidePrograms> programs;
  std::unique_ptr<TpvDataCommands> commands;
  std::unique_ptr<TpvMainWiring> wiring;
};

TEST_F(MainWiringTest, GraphicsAndPointsMapsDrawTheLinesOnTheDataMap) {
  ASSERT_TRUE(form->RequiredMenuItem("Graphicsmap1")->isEnabled());
  ASSERT_TRUE(form->RequiredMenuItem("Pointsmap1")->isEnabled());
  Click("Graphicsmap1");
  EXPECT_EQ(Map().Map.ViewMode, 2);
  EXPECT_TRUE(form->RequiredMenuItem("Graphicsmap1")->isChecked());
  const auto& graphs = Map().LineGraphs;
  ASSERT_EQ(graphs.Lines.size(), 10u);
  EXPECT_EQ(graphs.Lines[0].size(), 21u);
  EXPECT_EQ(graphs.Titles[9], "9");
  EXPECT_EQ(graphs.LineSeries.size(), 10u);
  // A line point carries its observation's value and index.
  const auto& p = graphs.Lines[4][7];
  EXPECT_EQ(p.Value, project.Data.ObsPoints[1][static_cast<std::size_t>(p.PointIndex)][data::kSlotObserved]);
  // The scale of the observed values is the parameter's stored line-graph settings.
  EXPECT_EQ(project.Model.SavedViewSettings[1][2], graphs.SettingsToText());
  // The overlay's "Settings" dialog refreshes the map.
  ASSERT_TRUE(graphs.OnSettingsChanged);
  graphs.OnSettingsChanged();
  EXPECT_EQ(Map().Map.ViewMode, 2);

  // New calculated values (a forward run) keep the scale of the observed values.
  Click("Calculateddata1");
  const std::string observedScale = graphs.SettingsToText();
  for (auto& point : project.Data.ObsPoints[1]) point[data::kSlotCalculated] *= 3;
  run->ShowData();
  EXPECT_EQ(graphs.SettingsToText(), observedScale);
  const auto& q = graphs.Lines[4][7];
  EXPECT_EQ(q.Value, project.Data.ObsPoints[1][static_cast<std::size_t>(q.PointIndex)][data::kSlotCalculated]);

  Click("Pointsmap1");
  EXPECT_EQ(Map().Map.ViewMode, 3);
  EXPECT_EQ(Map().LineGraphs.LineSeries.size(), 10u);
  Click("Contourmap1");
  EXPECT_EQ(Map().Map.ViewMode, 1);
}

TEST_F(MainWiringTest, RulersAndPrintPreviewAreConnected) {
  for (pelvanor::chart::TChart* chart : {static_cast<pelvanor::chart::TChart*>(&Map()), views->ProfileChart.data()}) {
    const auto* tools = pelvanor::chartext::ui::TChartMouseExtension::Of(*chart);
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->RulerEnabled);
  }
  EXPECT_TRUE(form->RequiredMenuItem("Printpreview1")->isEnabled());
}

TEST_F(MainWiringTest, ContourMapServicesReachTheProject) {
  for (TPseudoSection2d* map : {&Map(), new TPseudoSection2d}) {  // the data map and a later one
    const auto& s = map->Services;
    ASSERT_TRUE(s.SectionPlaneKind && s.UtmZone && s.SetUtmZone && s.ProjectFolder && s.ProgramFolder &&
                s.RunSurferScript && s.AskRectangle && s.AskUtmZone && s.LoadAerialMap && s.ModelBackground &&
                s.BackgroundRecorded && s.BackgroundRemoved && s.ReadSegyPicture);
    EXPECT_EQ(s.SectionPlaneKind(), project.Model.SectionPlaneKind);
    EXPECT_EQ(s.ProgramFolder().toStdString(), folder.Path().string());
    EXPECT_EQ(s.ProjectFolder(), QString(PELVANOR_EXAMPLES));
    s.SetUtmZone(-21);
    EXPECT_EQ(files->Extras.UtmZone, -21);
    EXPECT_EQ(s.UtmZone(), -21);
    if (map != &Map()) delete map;
  }
  // "Copy model background": the sample's section picture on the plane shown, with its extent.
  QImage picture;
  std::array<double, 4> extent{};
  ASSERT_TRUE(Map().Services.ModelBackground(picture, extent));
  EXPECT_EQ(picture.size(), QImage(QString(PELVANOR_EXAMPLES) + "/buried_block_section.png").size());
  EXPECT_NE(extent[0], extent[2]);
}

// The data map's background comes back with the project it was saved in: a picture, and a SEG-Y
// section read again through the SEG-Y reader (12 traces of 20 samples; the greys of its first
// two traces' first samples are numpy's, view3d/tests/data/segy_greys.txt).
TEST_F(MainWiringTest, TheDataMapBackgroundTravelsWithTheProject) {
  const struct {
    std::string file;
    QSize size;
    std::vector<std::pair<QPoint, int>> greys;
  } cases[] = {
      {std::string(PELVANOR_EXAMPLES) + "/buried_block_section.png", {200, 120}, {}},
      {std::string(PELVANOR_SEGY_DATA) + "/be_ieee.sgy", {199, 191}, {{{0, 0}, 92}, {{18, 0}, 126}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    data::bckg record;
    record.FileName = c.file;
    record.Rect = {0, 1000, 1000, 0};
    Map().Services.BackgroundRecorded(record);
    ASSERT_TRUE(SaveAndReopen());
    EXPECT_EQ(files->Extras.DataMapBackground.FileName, record.FileName);
    ASSERT_NE(Map().BackgroundTool, nullptr);
    EXPECT_TRUE(Map().BackgroundTool->Active);
    const QImage& shown = Map().BackgroundTool->Picture;
    EXPECT_EQ(shown.size(), c.size);
    for (const auto& [pixel, grey] : c.greys)
      if (shown.rect().contains(pixel)) EXPECT_EQ(shown.pixel(pixel) & 0xFFFFFF, qRgb(grey, grey, grey) & 0xFFFFFF);
    Map().RemoveBackground();
    EXPECT_TRUE(files->Extras.DataMapBackground.FileName.empty());
  }
}

// A project saved while the colour bar could take a range of one value (5 .. 5) reopens with the
// range spread around it, so that the model's cells keep their colours and the bar its labels.
TEST_F(MainWiringTest, AStoredColourRangeOfOneValueReopensSpread) {
  const int p = project.Model.ActiveParameter;
  ASSERT_TRUE(p == 0 || p == 1);
  project.Model.ColorRange[p] = {5, 5};  // as the range question used to take it
  ASSERT_EQ(files->SaveAs(QString::fromStdString(folder.File("equal.pvn")), 1, false), SaveOutcome::kSaved);
  ASSERT_EQ(project.Model.ColorRange[p], (pelvanor::complexM{5, 5}));  // what the file holds
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(folder.File("equal.pvn"))));
  EXPECT_EQ(section->ActiveSection->ColorRange(), (pelvanor::complexM{0.5, 50}));
}

// The data map's "Load background" takes what Background 2D takes (a PNG here, its transparency
// kept over the map; a file no reader takes is named with the reason), and places
// it through the real "Set rectangle": a Right below Left, which would draw the picture mirrored,
// is named there, and nothing is placed or recorded until the window takes a rectangle.
TEST_F(MainWiringTest, TheDataMapTakesThePicturesOfTheSectionBackgroundThroughTheRealRectangle) {
  QImage translucent(4, 2, QImage::Format_ARGB32);
  translucent.fill(qRgba(200, 100, 50, 51));
  const QString png = QString::fromStdString(folder.File("map.png"));
  ASSERT_TRUE(translucent.save(png, "PNG"));
  QString chosen = png;
  Map().Services.OpenFileName = [&chosen](const QString&, int*) { return chosen; };
  std::vector<std::string> messages;
  Map().Services.ShowMessage = [&messages](const QString& text) { messages.push_back(text.toStdString()); };
  const data::bckg before = files->Extras.DataMapBackground;
  // Answers the rectangle window with Left and Right; true when OK closed it.
  std::vector<std::string> refusals;
  const auto load = [&](const QString& left, const QString& right) {
    bool taken = false;
    QTimer answer;  // gone with this call, should no window come
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<Trectfrm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->ShowRefusal = [&refusals](const std::string& refusal) { refusals.push_back(refusal); };
      dialog->Edit1->setText(left);
      dialog->Edit3->setText(right);
      dialog->ButtonBox->button(QDialogButtonBox::Ok)->click();
      taken = !dialog->isVisible();
      if (!taken) dialog->reject();
    });
    answer.start(0);
    Map().LoadBackgroundFromDialog();
    return taken;
  };

  EXPECT_FALSE(load("100", "0"));
  EXPECT_EQ(refusals, std::vector<std::string>{"\"Right\" must be above 100."});
  EXPECT_TRUE(Map().BackgroundTool == nullptr || !Map().BackgroundTool->Active);
  EXPECT_EQ(files->Extras.DataMapBackground.FileName, before.FileName);

  EXPECT_TRUE(load("0", "100"));
  EXPECT_EQ(messages, std::vector<std::string>{});
  ASSERT_NE(Map().BackgroundTool, nullptr);
  EXPECT_TRUE(Map().BackgroundTool->Active);
  const QImage& shown = Map().BackgroundTool->Picture;
  ASSERT_EQ(shown.size(), QSize(4, 2));
  EXPECT_EQ(shown.pixel(0, 0), qRgba(200, 100, 50, 51));
  EXPECT_EQ(files->Extras.DataMapBackground.FileName, png.toStdString());
  EXPECT_EQ(files->Extras.DataMapBackground.Rect[0], 0);
  EXPECT_EQ(files->Extras.DataMapBackground.Rect[2], 100);
  ASSERT_TRUE(SaveAndReopen());  // read again as it was read when placed
  ASSERT_NE(Map().BackgroundTool, nullptr);
  EXPECT_EQ(Map().BackgroundTool->Picture.pixel(0, 0), qRgba(200, 100, 50, 51));

  chosen = QString::fromStdString(folder.File("notes.txt"));
  std::ofstream(chosen.toStdString()) << "not a picture\n";
  Map().LoadBackgroundFromDialog();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(chosen.toStdString()), std::string::npos) << messages[0];
  EXPECT_EQ(files->Extras.DataMapBackground.FileName, png.toStdString());
}

TEST_F(MainWiringTest, TheProjectKeepsOneUtmZone) {
  files->Extras.UtmZone = 33;
  int shown = 0;
  backgrounds->Loaders.ShowUtmForm = [&shown](Tutmfrm& dialog) {
    shown = dialog.SpinEdit1->value();
    dialog.SpinEdit1->setValue(34);
  };
  backgrounds->Loaders.FetchMap = nullptr;  // no map service here
  Click("Loadbingmap1");
  EXPECT_EQ(shown, 33);
  EXPECT_EQ(files->Extras.UtmZone, 34);
  EXPECT_EQ(*lines->Formsurv->UtmZone, 34);  // the survey-line editor's zone is the project's
  ASSERT_TRUE(SaveAndReopen());
  EXPECT_EQ(files->Extras.UtmZone, 34);
}

TEST_F(MainWiringTest, CurveOverlaySettingsAreKeptPerParameter) {
  Map().CurvesA.Settings.ColorMode = 2;
  Map().CurvesB.SeriesStyle = "curves b";
  ASSERT_TRUE(SaveAndReopen());
  EXPECT_EQ(Map().CurvesA.Settings.ColorMode, 2);
  EXPECT_EQ(Map().CurvesB.SeriesStyle, "curves b");
  EXPECT_EQ(Map().CurvesA.SeriesStyle, Map().CurvesA.DefaultSeriesStyle);
}

TEST_F(MainWiringTest, ATextOpenFiltersEachFieldOnceThenAssignsLinesBeforeTheViews) {
  // Both fields: two east-west lines of 8 points, x 10..80 m, no line numbers in the file.
  data::DataState d;
  for (int field = 0; field < 2; ++field)
    for (double y : {40.0, 120.0})
      for (int k = 1; k <= 8; ++k) {
        data::obspoint p = data::NewObsPoint(10.0 * k, y);
        p[data::kSlotObserved] = 0.01 * k;
        d.ObsPoints[field].push_back(p);
      }
  data::LoadObsSettings(d.ObsSettings, d.ObsPoints[0]);
  std::string error;
  const auto path = folder.Path() / "survey.pvn";
  ASSERT_TRUE(data::WriteTextDataFile(path, d, {true, true}, true, true, error)) << error;
  form->RequiredMenuItem("Showdatafilte1")->setChecked(true);
  // The filter dialog: a polygon around x < 45 m; the second field sees the first field's points too.
  std::vector<std::size_t> shownPoints;
  commands->ShowModal = [&shownPoints](QDialog& dialog) {
    auto& filter = static_cast<Tfiltf&>(dialog);
    shownPoints.push_back(filter.Chart1->Series1.size());
    if (!filter.Polygon.Finished()) {
      for (pelvanor::complexM v : {pelvanor::complexM{0, 0}, {45, 0}, {45, 200}}) filter.Polygon.LeftPress(v);
      filter.Polygon.RightPress({0, 200});
    }
    return true;
  };
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(path.string())));
  EXPECT_EQ(shownPoints, (std::vector<std::size_t>{16, 32}));
  for (int field = 0; field < 2; ++field) {
    const auto& points = project.Data.ObsPoints[static_cast<std::size_t>(field)];
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[3][data::kSlotFirstObserved], points[3][data::kSlotObserved]);
    // The line editor numbered the lines; the views were filled from them afterwards.
    EXPECT_EQ(files->Extras.Window.LineNumbers[static_cast<std::size_t>(field)], (pelvanor::arofintM{0, 1}));
  }
  EXPECT_EQ(form->ComboBox1->count(), 2);
  ASSERT_EQ(views->Lines.size(), 2u);
  EXPECT_EQ(views->Lines[0].size(), 4u);
  EXPECT_EQ(Map().LineGraphs.Lines.size(), 2u);
}

TEST_F(MainWiringTest, TheSyntheticSurveyPreparesTheViewsWithoutTheDataFilter) {
  form->RequiredMenuItem("Showdatafilte1")->setChecked(true);
  std::vector<std::string> dialogs;
  commands->ShowModal = [&dialogs](QDialog& dialog) {
    dialogs.push_back(dialog.metaObject()->className());
    return true;
  };
  commands->SpeedButton1Click();
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Tssurv"}));  // no "Data filter": no observed values
  EXPECT_EQ(Map().Title.Text, "Calculated gravity data");
  EXPECT_GT(Map().Map.PointCount, 1);
  EXPECT_GT(form->ComboBox1->count(), 0);
}

TEST_F(MainWiringTest, AppliedSurveyLinesRefreshTheDataViews) {
  auto& window = files->Extras.Window;
  window.LineNames[1] = {"A", "B", "C"};
  window.LineNumbers[1] = {0, 1, 2};
  lines->AfterLinesApplied();
  EXPECT_EQ(form->ComboBox1->count(), 3);
  EXPECT_EQ(form->ComboBox1->itemText(2), "C");
  EXPECT_EQ(views->Lines.size(), 3u);
  EXPECT_EQ(views->ProfileChart->Title.Text, "Gravity data, mG,  line: A");
}

TEST_F(MainWiringTest, BoreholeLogsAreMarkedOnTheDataMap) {
  view->View3D.ShowBoreholes = true;
  data::carotagedata log;
  log.X = 300;
  log.Y = 200;
  boreholes->CarotageList = {log};
  boreholes->EditPositions = [](data::arcar&) { return false; };
  Click("Editpositions1");
  ASSERT_EQ(Map().BoreholeSeries->Count(), 1);
  EXPECT_EQ(Map().BoreholeSeries->XValues[0], 300);
  Click("Removeboreholedata1");
  EXPECT_EQ(Map().BoreholeSeries->Count(), 0);
}

TEST_F(MainWiringTest, ResettingTheModelViewsEmptiesTheDataMap) {
  ASSERT_GT(Map().Map.PointCount, 1);
  section->Views.hooks.ResetViews();
  EXPECT_LE(Map().Map.PointCount, 1);
  EXPECT_FALSE(Map().PictureTool->Active);
  EXPECT_TRUE(Map().LeftAxis.Automatic);
  // The data views' steps run after the section's own ones, which stay.
  section->Views.hooks.SetActiveField(1);
  EXPECT_EQ(form->ComboBox1->count(), 10);
  EXPECT_GT(Map().Map.PointCount, 1);
}

}  // namespace

#include "app/ui/data_views_binding.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/tests/engine_window_fixture.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "chartext/series_style_text.h"
#include "data/obs_settings.h"
#include "data/text_data_file.h"
#include "platform/chart/chart_series.h"
#include "platform/process_scan.h"

namespace {

namespace data = pelvanor::data;

// The sample in the main window with the data views bound to it.
class DataViewsTest : public SampleEngineWindowFixture {
protected:
  void AddBindings() override {
    views = std::make_unique<TpvDataViewsBinding>(*form, project, *run, *files, *section, *view);
  }
  void RemoveBindings() override { views.reset(); }

  pelvanor::views2d::TPseudoSection2d& Map() { return *views->PseudoSection2d4; }
  int MapPointCount() { return Map().Map.PointCount - 1; }
  const data::tdata& Gravity() { return project.Data.ObsPoints[1]; }
  void Click(const char* item) { form->RequiredMenuItem(item)->trigger(); }

  std::unique_ptr<TpvDataViewsBinding> views;
};

TEST_F(DataViewsTest, TheSampleOpensOnTheObservedGravityContourMapWithLineZero) {
  EXPECT_EQ(Map().Title.Text, "Observed gravity data");
  EXPECT_EQ(Map().Map.ViewMode, 1);
  EXPECT_EQ(MapPointCount(), 210);
  EXPECT_GT(Map().Map.TriangleCount, 0);
  EXPECT_FALSE(Map().PictureTool->Picture.isNull());
  EXPECT_EQ(form->ComboBox1->count(), 10);
  EXPECT_EQ(form->ComboBox1->currentText(), "0");
  EXPECT_EQ(views->ProfileChart->Title.Text, "Gravity data, mG,  line: 0");
  EXPECT_EQ(views->Series1->Count(), 21);
  EXPECT_EQ(views->Series2->Count(), 21);
  // The profile's peak and ends stand clear of the chart's frame.
  views->ProfileChart->TeeCreateBitmap(QSize(500, 300));
  const pelvanor::chart::TRectI& plot = views->ProfileChart->ChartRect;
  for (int i = 0; i < views->Series1->Count(); ++i) {
    EXPECT_GE(views->Series1->CalcYPos(i), plot.Top + 8) << i;
    EXPECT_LE(views->Series1->CalcYPos(i), plot.Bottom - 8) << i;
    EXPECT_GE(views->Series1->CalcXPos(i), plot.Left + 8) << i;
  }
  // The line's points in red, named at its start; the trace of the XZ plane through the block.
  ASSERT_EQ(views->PointSeries1->Count(), 21);
  EXPECT_EQ(views->PointSeries1->Labels[0], "0");
  // The name of the line at the map's left edge (above its first point) stays inside the map,
  // clear of the gap between the frame and the data (no text ink there).
  const QImage map = Map().TeeCreateBitmap(QSize(600, 400));
  const int dataLeft = Map().BottomAxis.CalcPosValue(Map().BottomAxis.Minimum);
  ASSERT_EQ(views->PointSeries1->CalcXPos(0), dataLeft);
  ASSERT_GE(dataLeft, Map().ChartRect.Left + 3);
  const int nameRow = views->PointSeries1->CalcYPos(0);
  for (int y = nameRow - 30; y < nameRow - 4; ++y)
    for (int x = Map().ChartRect.Left + 1; x < dataLeft; ++x) ASSERT_GE(qGray(map.pixel(x, y)), 100) << x << "," << y;
  EXPECT_EQ(views->LineSeries1->Count(), static_cast<int>(project.Model.ModelNodes.size()));
  EXPECT_EQ(views->LineSeries1->YValue(0), project.Model.ModelNodes[0][project.Model.SectionPlaneIndex][0].y);
  emit form->Submenu("Data1")->aboutToShow();  // opening the "Data" menu checks its items
  for (const char* item : {"Observed1", "Contourmap1"}) EXPECT_TRUE(form->RequiredMenuItem(item)->isChecked()) << item;
}

// The section's plane on the mesh's padded edge (as after an import, row 1 of the XZ planes): its
// trace lies outside the stations and neither widens the map nor sits on its lower frame.
TEST_F(DataViewsTest, ATraceOutsideTheStationsLeavesTheMapAsItIs) {
  double lowestStation = 1e300;
  for (const data::obspoint& p : Gravity()) lowestStation = std::min(lowestStation, p[data::kSlotY]);
  auto& nodes = project.Model.ModelNodes;
  project.Model.SectionPlaneKind = 0;
  project.Model.SectionPlaneIndex = 0;
  for (auto& row : nodes)
    for (auto& node : row[0]) node.y = lowestStation - 30;
  views->ShowCurrentLine();
  ASSERT_GT(views->LineSeries1->Count(), 0);
  const QImage withTrace = Map().TeeCreateBitmap(QSize(500, 400));
  EXPECT_GE(Map().LeftAxis.Minimum, lowestStation - 1e-9);
  views->LineSeries1->Clear();
  const QImage withoutTrace = Map().TeeCreateBitmap(QSize(500, 400));
  EXPECT_TRUE(withTrace == withoutTrace);
}

TEST_F(DataViewsTest, ViewKindsFieldsAndLinesSwitch) {
  Click("Calculateddata1");
  EXPECT_EQ(Map().Title.Text, "Calculated gravity data");
  Click("Datamisfit1");
  EXPECT_EQ(Map().ColorBarTitle, "<font name=symbol>D<font name=arial>G");
  EXPECT_NEAR(Map().Map.Points[1].value, 0.0, 1e-6);  // the sample's calculated values are its observed ones
  EXPECT_TRUE(form->RequiredMenuItem("Datamisfit1")->isChecked());
  EXPECT_FALSE(form->RequiredMenuItem("Observed1")->isChecked());

  views->Chart1MouseWheel(-1);  // at the first line: nothing changes
  EXPECT_EQ(form->CurrentLine, 0);
  views->Chart1MouseWheel(1);
  EXPECT_EQ(form->CurrentLine, 1);
  EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(views->ProfileChart->Title.Text, "Gravity data, mG,  line: 1");
  EXPECT_EQ(views->PointSeries1->YValue(0), 20.0);

  form->ToolButton("SpeedButton5")->click();
  EXPECT_EQ(project.Model.ActiveParameter, 0);
  EXPECT_TRUE(form->ToolButton("SpeedButton5")->isChecked());
  EXPECT_FALSE(form->ToolButton("SpeedButton7")->isChecked());
  EXPECT_EQ(Map().Title.Text, "Misfit magnetic data");
  EXPECT_EQ(views->ProfileChart->Title.Text, "Magnetic data, nT,  line: 0");
  EXPECT_EQ(views->Series1->Title, "<font name=arial>T<font name=arial size=-2>obs");

  // Without observed data the map falls back to calculated values.
  form->HasObservedData = false;
  Click("Observed1");  // nothing to show
  EXPECT_EQ(Map().Title.Text, "Misfit magnetic data");
  views->ShowDataMap();  // nothing at all to show
  EXPECT_EQ(Map().Title.Text, "Misfit magnetic data");
  form->HasCalculatedData = true;  // as after a synthetic survey
  views->ShowDataMap();
  EXPECT_EQ(Map().Title.Text, "Calculated magnetic data");
  views->ShowLineProfile();
  EXPECT_EQ(views->Series1->Count(), 0);
  EXPECT_EQ(views->Series2->Count(), 21);
}

TEST_F(DataViewsTest, SavingAndReopeningKeepsTheViews) {
  Click("Calculateddata1");
  views->PointSeries1->SeriesColor = 0x00FF00;
  views->Series2->SeriesColor = 0x123456;
  Map().LeftAxis.AxisEqualScale = Map().BottomAxis.AxisEqualScale = true;
  files->Extras.Window.LineNames[1][2] = "L2";
  const std::string path = folder.File("saved.pvn");
  ASSERT_EQ(files->SaveAs(QString::fromStdString(path), 1, false), SaveOutcome::kSaved);
  const data::ProjectWindowValues saved = files->Extras.Window;
  const auto savedSettings = project.Model.SavedViewSettings;
  EXPECT_FALSE(saved.AxisTexts[3].empty());
  EXPECT_FALSE(saved.SeriesTexts[0].empty());

  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  EXPECT_EQ(files->Extras.Window.DataViewKind, 0);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(path)));
  const auto& w = files->Extras.Window;
  EXPECT_EQ(w.LineNumbers, saved.LineNumbers);
  EXPECT_EQ(w.LineNames, saved.LineNames);
  EXPECT_EQ(w.DataViewKind, 1);
  EXPECT_EQ(w.DataMapKind, 1);
  EXPECT_EQ(w.AxisTexts, saved.AxisTexts);
  EXPECT_EQ(w.SeriesTexts, saved.SeriesTexts);
  EXPECT_EQ(project.Model.SavedViewSettings, savedSettings);
  EXPECT_EQ(Map().Title.Text, "Calculated gravity data");
  EXPECT_EQ(views->PointSeries1->SeriesColor, 0x00FF00u);
  EXPECT_TRUE(Map().LeftAxis.AxisEqualScale);
  EXPECT_EQ(form->ComboBox1->itemText(2), "L2");
  // The profile chart's series styles come back with the parameter's view settings.
  EXPECT_EQ(views->Series2->SeriesColor, 0x123456u);
}

TEST_F(DataViewsTest, ForwardAndInversionRedrawTheViews) {
  for (auto& p : project.Data.ObsPoints[1]) p[data::kSlotCalculated] = 0;
  run->SpeedButton6Click();
  ASSERT_TRUE(project.Exchange.HasCalculatedData) << form->PanelText(7).toStdString();
  // The calculated curve and map show the engine's response.
  ASSERT_EQ(views->Series2->Count(), 21);
  double peak = 0;
  for (int i = 0; i < 21; ++i) {
    const auto index = static_cast<std::size_t>(i);
    EXPECT_DOUBLE_EQ(views->Series2->YValue(i), Gravity()[index][data::kSlotCalculated]);
    peak = std::max(peak, views->Series2->YValue(i));
  }
  EXPECT_GT(peak, 0.0);
  Click("Calculateddata1");
  EXPECT_DOUBLE_EQ(Map().Map.Points[11].value, Gravity()[10][data::kSlotCalculated]);

  // Each inversion step redraws the map from the step's response.
  int steps = 0;
  bool mapFollows = true;
  run->ShowModel = [&, previous = run->ShowModel] {
    if (previous) previous();
    ++steps;
    for (int i = 1; i < Map().Map.PointCount; ++i)
      mapFollows = mapFollows && Map().Map.Points[i].value == Gravity()[static_cast<std::size_t>(i - 1)][data::kSlotCalculated];
  };
  project.Inversion.MaxIterations = 2;
  run->abcToolbarButton1Click();
  EXPECT_GE(steps, 1) << form->PanelText(7).toStdString();
  EXPECT_TRUE(mapFollows);
}

TEST_F(DataViewsTest, ATextOpenPreparesTheLinesAndFiltersTheData) {
  // Gravity only: lines 100 and 200 of 8 points each, x 10..80 m.
  data::DataState d;
  for (int line : {100, 200})
    for (int k = 1; k <= 8; ++k) {
      data::obspoint p = data::NewObsPoint(10.0 * k, line == 100 ? 40 : 120);
      p[data::kSlotObserved] = 0.01 * k;
      p.SetLineNumber(line);
      d.ObsPoints[1].push_back(p);
    }
  data::LoadObsSettings(d.ObsSettings, d.ObsPoints[0]);
  std::string error;
  const auto path = folder.Path() / "survey.pvn";
  ASSERT_TRUE(data::WriteTextDataFile(path, d, {false, true}, true, true, error)) << error;
  // "Show data filter" on: the filter keeps x < 45 m.
  form->RequiredMenuItem("Showdatafilte1")->setChecked(true);
  std::vector<int> filtered;
  views->DataFilter = [&filtered](int field, const data::tdata&) {
    filtered.push_back(field);
    return pelvanor::arofcomplexM{{0, 0}, {45, 0}, {45, 200}, {0, 200}};
  };
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(path.string())));
  EXPECT_EQ(filtered, (std::vector<int>{1}));
  ASSERT_EQ(Gravity().size(), 8u);
  EXPECT_EQ(Gravity()[0][data::kSlotFirstObserved], Gravity()[0][data::kSlotObserved]);
  EXPECT_EQ(files->Extras.Window.LineNumbers[1], (pelvanor::arofintM{100, 200}));
  EXPECT_EQ(form->ComboBox1->count(), 2);
  EXPECT_EQ(form->ComboBox1->itemText(1), "200");
  EXPECT_EQ(views->Series1->Count(), 4);
  EXPECT_EQ(MapPointCount(), 8);
  EXPECT_EQ(Map().Title.Text, "Observed gravity data");
  // File line numbers index no line of the line graphs until the lines are assigned.
  ASSERT_EQ(views->Lines.size(), 2u);
  EXPECT_TRUE(views->Lines[0].empty() && views->Lines[1].empty());
}

// A single-line survey opened after the sample: the contour map has no triangles to colour, so
// it shows no colour bar (nor does a saved picture), rather than the sample's gravity levels over
// the new magnetic data.
TEST_F(DataViewsTest, ASingleLineSurveyAfterAMapShowsNoColourBarOfTheMapBefore) {
  const auto barInk = [this] {
    const QImage picture = Map().TeeCreateBitmap(QSize(600, 400));
    const pelvanor::chart::TRectI& plot = Map().ChartRect;
    int ink = 0;
    for (int y = plot.Top + 2; y < plot.Bottom - 2; ++y) ink += qGray(picture.pixel(plot.Right + 17, y)) < 250;
    return ink;
  };
  ASSERT_GT(barInk(), 100);  // the sample's gravity levels
  // 113 magnetic stations 1 km apart on one line, -307 .. 693 nT.
  data::DataState d;
  for (int k = 0; k < 113; ++k) {
    data::obspoint p = data::NewObsPoint(1000.0 * k, 0);
    p[data::kSlotObserved] = -307 + 1000.0 * (k % 2 == 0 ? k : 112 - k) / 112;
    p.SetLineNumber(1);
    d.ObsPoints[0].push_back(p);
  }
  data::LoadObsSettings(d.ObsSettings, d.ObsPoints[0]);
  std::string error;
  const auto path = folder.Path() / "profile.pvn";
  ASSERT_TRUE(data::WriteTextDataFile(path, d, {true, false}, true, true, error)) << error;
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(path.string())));
  ASSERT_EQ(MapPointCount(), 113);
  EXPECT_EQ(Map().Title.Text, "Observed magnetic data");
  EXPECT_EQ(barInk(), 0);
}

TEST_F(DataViewsTest, DraggingAnObservedValueOnTheProfileChangesThePoint) {
  views->ProfileChart->grab();  // lays the chart out
  const int x = views->Series1->CalcXPos(10), y = views->Series1->CalcYPos(10);
  const int index = static_cast<int>(views->Series1->ValueLists.front().Values[10]);
  QTest::mousePress(views->ProfileChart, Qt::RightButton, {}, QPoint(x, y));
  EXPECT_EQ(views->DraggedProfilePoint, 10);
  QTest::mouseMove(views->ProfileChart, QPoint(x, y + 40));
  const double dragged = views->Series1->GetVertAxis()->CalcPosPoint(y + 40);
  EXPECT_EQ(Gravity()[static_cast<std::size_t>(index)][data::kSlotObserved], dragged);
  EXPECT_EQ(views->Series1->YValue(10), dragged);
  EXPECT_FALSE(form->PanelText(1).isEmpty());
  QTest::mouseRelease(views->ProfileChart, Qt::RightButton, {}, QPoint(x, y + 40));
  EXPECT_EQ(views->DraggedProfilePoint, -1);
  QTest::mouseMove(views->ProfileChart, QPoint(x, y));
  EXPECT_EQ(Gravity()[static_cast<std::size_t>(index)][data::kSlotObserved], dragged);
}

// Records what the data views ask of the line-graph overlay.
class FakeLineGraphOverlay : public LineGraphOverlay {
public:
  void SetLines(const LineGraphLines& lines, const pelvanor::arofstrM& titles) override {
    Lines = lines;
    Titles = titles;
  }
  void ComputeBounds() override { ++bounds; }
  bool HasLineSeries() const override { return !rebuilds.empty(); }
  void RebuildSeries(bool rebuild, bool full) override { rebuilds.push_back({rebuild, full}); }
  void LabelLineEnds() override { ++labels; }
  std::string SettingsToText() const override { return "graphs " + std::to_string(bounds); }
  void SettingsFromText(const std::string& text) override { read = text; }

  LineGraphLines Lines;
  pelvanor::arofstrM Titles;
  int bounds = 0, labels = 0;
  std::vector<std::pair<bool, bool>> rebuilds;
  std::string read;
};

TEST_F(DataViewsTest, GraphicsAndPointsMapsFillTheLineGraphOverlay) {
  EXPECT_FALSE(form->RequiredMenuItem("Graphicsmap1")->isEnabled());
  files->Extras.Window.DataMapKind = 0;
  views->ShowDataMap();
  EXPECT_EQ(Map().Map.ViewMode, 1);  // without an overlay the contour map stands in

  FakeLineGraphOverlay overlay;
  views->SetLineGraphOverlay(&overlay);
  ASSERT_TRUE(form->RequiredMenuItem("Graphicsmap1")->isEnabled());
  Click("Graphicsmap1");
  EXPECT_EQ(Map().Map.ViewMode, 2);
  ASSERT_EQ(overlay.Lines.size(), 10u);
  ASSERT_EQ(overlay.Lines[0].size(), 21u);
  EXPECT_EQ(overlay.Titles[9], "9");
  // The scale was taken from the observed values and stored as the parameter's settings.
  EXPECT_EQ(project.Model.SavedViewSettings[1][2], "graphs 1");
  EXPECT_EQ(overlay.rebuilds, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_GE(overlay.labels, 1);

  Click("Datamisfit1");
  EXPECT_EQ(overlay.rebuilds.back(), (std::pair<bool, bool>{true, false}));
  const LineGraphPoint& g = overlay.Lines[3][5];
  EXPECT_EQ(g.Value, Gravity()[static_cast<std::size_t>(g.Index)][data::kSlotObserved]);
  EXPECT_EQ(g.Second, Gravity()[static_cast<std::size_t>(g.Index)][data::kSlotCalculated]);
  EXPECT_EQ(overlay.bounds, 1);  // the scale stays that of the observed values

  Click("Pointsmap1");
  EXPECT_EQ(Map().Map.ViewMode, 3);
  EXPECT_EQ(overlay.rebuilds.back(), (std::pair<bool, bool>{true, true}));
  EXPECT_EQ(Map().Title.Text, "Misfit gravity data");
  views->SetLineGraphOverlay(nullptr);
}

}  // namespace

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QAction>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "numerics/number_text.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_point_tools.h"
#include "platform/chart/chart_widget.h"
#include "survey/ui/locations_form.h"
#include "survey/ui/points_color_map.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/survey_lines_form.h"
#include "survey/ui/utm_form.h"
#include "views2d/ui/pseudo_section_2d.h"

using namespace pelvanor;
using namespace pelvanor::chart;

namespace {

// Two rows of five stations, 10 m apart, y = 0 and y = 50.
void FillStations(TFormsurv& form) {
  for (int row = 0; row < 2; ++row)
    for (int s = 0; s < 5; ++s) {
      survey::fdata f;
      f.x = 10.0 * s, f.y = 50.0 * row, f.elevation = s + row;
      form.Lines.Stations.push_back(f);
    }
}

views2d::dVertex3d Vertex(double x, double y, double v) {
  views2d::dVertex3d p;
  p.x = x, p.y = y, p.value = v;
  return p;
}

}  // namespace

TEST(TFormsurv, PlotShowsStationsLinesAndBand) {
  TFormsurv form;
  form.resize(800, 600);
  FillStations(form);
  form.Createlinesauto1Click();
  form.Chart1->TeeCreateBitmap();  // lays the axes out
  form.RedrawPlot();
  ASSERT_EQ(form.Series1->Count(), 10);
  EXPECT_EQ(form.Series1->PointColor(7), clBlue);  // the last line stays active with its stations
  EXPECT_EQ(form.Series1->PointColor(2), clWhite);
  // Two nodes per line, each line ended by a point without colour.
  ASSERT_EQ(form.Series2->Count(), 6);
  EXPECT_EQ(form.Series2->PointColor(2), clNone);
  EXPECT_EQ(form.Series2->Labels[4], "2*");
  EXPECT_EQ(form.Series2->PointColor(3), clRed);
  EXPECT_EQ(form.Series2->PointColor(0), clBlack);
  EXPECT_EQ(form.Series3->Count(), 5);
  EXPECT_EQ(form.Series5->Count(), 5);
  EXPECT_EQ(form.Edit1->text(), "2");
  // Stations at the ends of the range, and the line numbers beside them, stand clear of the frame.
  form.Chart1->TeeCreateBitmap(QSize(600, 400));
  const TRectI& plot = form.Chart1->ChartRect;
  for (int i = 0; i < form.Series1->Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(form.Series1->CalcXPos(i), plot.Left + 8);
    EXPECT_LE(form.Series1->CalcXPos(i), plot.Right - 8);
    EXPECT_GE(form.Series1->CalcYPos(i), plot.Top + 8);
    EXPECT_LE(form.Series1->CalcYPos(i), plot.Bottom - 8);
  }
  // The captions of the top line (its line numbers) are whole, not cut by the plot's top edge,
  // while the bottom line is the active one (its band leaves the top line at the range's end):
  // no text ink touches the rows just inside the top of the plot.
  form.SpinEdit1->setValue(1);
  const QImage shown = form.Chart1->TeeCreateBitmap(QSize(600, 400));
  ASSERT_LE(form.Series2->CalcYPos(4), plot.Top + 20);
  for (int y = plot.Top + 1; y <= plot.Top + 3; ++y)
    for (int x = plot.Left + 2; x < plot.Right - 1; ++x) ASSERT_GE(qGray(shown.pixel(x, y)), 100) << x << "," << y;
  // Dragging the second line's first node: series point 3 is node 2.
  form.ChartTool3->Dragged = 3;
  form.Series2->XValues[3] = -5;
  form.Chart1MouseUp(0, 0);
  EXPECT_EQ(form.Lines.LineNodes[1][0].re, -5);
}

TEST(TFormsurv, ClosingNeedsANodeAndAcceptNeedsStations) {
  TFormsurv form;
  FillStations(form);
  form.show();
  form.reject();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.StatusBar1->currentMessage().isEmpty());
  // Two drawn lines without stations: accepting keeps both and the window.
  for (int line = 0; line < 2; ++line) {
    form.SpeedButton1Click();
    form.Lines.AddNode({0, 50.0 * line});
    form.Lines.CloseLine({40, 50.0 * line});
  }
  form.SpeedButton8Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Lines.Lines.size(), 2u);
  form.reject();
  EXPECT_FALSE(form.isVisible());
}

TEST(TFormsurv, BackgroundPictures) {
  QTemporaryDir dir;
  TFormsurv form;
  form.resize(800, 600);
  FillStations(form);
  form.RedrawPlot();
  form.Chart1->TeeCreateBitmap();
  // A ".sec" file places its picture by its own rectangle.
  QImage(8, 6, QImage::Format_RGB32).save(dir.filePath("pic.png"));
  QFile sec(dir.filePath("pic.sec"));
  ASSERT_TRUE(sec.open(QIODevice::WriteOnly));
  sec.write(QString("pic.png\n1 2 30 40\n").toUtf8());
  sec.close();
  form.LoadBackgroundPicture(dir.filePath("pic.sec"));
  ASSERT_NE(form.BackgroundTool, nullptr);
  EXPECT_TRUE(form.BackgroundTool->Active);
  EXPECT_EQ(form.BackgroundTool->Picture.width(), 8);
  EXPECT_EQ(form.BackgroundSeries->XValues, (std::vector<double>{1, 30}));
  EXPECT_EQ(form.BackgroundSeries->YValues, (std::vector<double>{2, 40}));
  EXPECT_EQ(form.Chart1->ToolList().front().get(), form.BackgroundTool);  // drawn first
  // A bitmap is proposed the axis limits; a corner that does not parse places nothing.
  QImage(4, 4, QImage::Format_RGB32).save(dir.filePath("map.bmp"));
  QString proposedRight;
  form.ShowRectDialog = [&](Trectfrm& f) {
    proposedRight = f.Edit3->text();
    f.Edit2->setText("north");
  };
  form.LoadBackgroundPicture(dir.filePath("map.bmp"));
  EXPECT_EQ(proposedRight.toStdString(), FormatNumber(form.Chart1->BottomAxis.Maximum, 0, 1));
  EXPECT_EQ(form.BackgroundTool->Picture.width(), 8);
  // Cancel after typing corners also places nothing.
  form.ShowRectDialog = [](Trectfrm& f) { f.Edit1->setText("-5"), f.Edit2->setText("-6"), f.reject(); };
  form.LoadBackgroundPicture(dir.filePath("map.bmp"));
  EXPECT_EQ(form.BackgroundTool->Picture.width(), 8);
  EXPECT_EQ(form.BackgroundSeries->XValues, (std::vector<double>{1, 30}));
  form.ShowRectDialog = [](Trectfrm& f) { f.Edit1->setText("-5"), f.Edit2->setText("-6"), f.Edit3->setText("7"), f.Edit4->setText("8"); };
  form.LoadBackgroundPicture(dir.filePath("map.bmp"));
  EXPECT_EQ(form.BackgroundTool->Picture.width(), 4);
  EXPECT_EQ(form.BackgroundSeries->XValues, (std::vector<double>{-5, 7}));
  // The right button hides the picture; it stays loaded.
  form.HideBackground();
  EXPECT_FALSE(form.BackgroundTool->Active);
  EXPECT_FALSE(form.BackgroundTool->Picture.isNull());
}

// A drawing in survey metres is proposed its own extents; one that cannot be shown says why.
TEST(TFormsurv, DxfDrawingIsProposedItsOwnExtents) {
  QTemporaryDir dir;
  TFormsurv form;
  FillStations(form);
  std::vector<std::string> messages;
  form.ShowMessage = [&](const QString& m) { messages.push_back(m.toStdString()); };
  QStringList proposed;
  form.ShowRectDialog = [&](Trectfrm& f) { proposed = {f.Edit1->text(), f.Edit2->text(), f.Edit3->text(), f.Edit4->text()}; };
  auto write = [&](const char* name, const char* entities) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((std::string("0\nSECTION\n2\nENTITIES\n") + entities + "0\nENDSEC\n0\nEOF\n").c_str());
    return dir.filePath(name);
  };
  // One line across the survey area, 400000..401200 east and 5500000..5500500 north.
  form.LoadBackgroundPicture(write("area.dxf", "0\nLINE\n8\n0\n10\n400000\n20\n5500000\n30\n0\n11\n401200\n21\n5500500\n31\n0\n"));
  EXPECT_TRUE(messages.empty());
  // Left, Top (the largest y), Right, Bottom.
  EXPECT_EQ(proposed, (QStringList{"400000.0", "5500500.0", "401200.0", "5500000.0"}));
  ASSERT_NE(form.BackgroundTool, nullptr);
  EXPECT_EQ(form.BackgroundSeries->XValues, (std::vector<double>{400000, 401200}));
  EXPECT_EQ(form.BackgroundSeries->YValues, (std::vector<double>{5500500, 5500000}));
  const struct {
    QString File;
    const char* Why;
  } unreadable[] = {{write("empty.dxf", ""), "nothing that is shown"},
                    {dir.filePath("absent.dxf"), "cannot be read"}};
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.File.toStdString());
    messages.clear();
    form.LoadBackgroundPicture(c.File);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.Why), std::string::npos) << messages[0];
    EXPECT_EQ(form.BackgroundSeries->XValues, (std::vector<double>{400000, 401200}));  // kept
  }
}

TEST(TFormsurv, DrawingByMouseSnapsToStations) {
  TFormsurv form;
  form.resize(800, 600);
  form.show();  // lays the chart out at its size
  FillStations(form);
  form.RedrawPlot();
  form.Chart1->TeeCreateBitmap();
  auto pixelOf = [&](int station) {
    return std::pair{form.Series1->CalcXPos(station) + 2, form.Series1->CalcYPos(station) - 1};
  };
  form.SpeedButton1Click();
  EXPECT_TRUE(form.SpeedButton1->isChecked());
  const auto [x1, y1] = pixelOf(5);
  form.Chart1MouseDown(mbLeft, 0, x1, y1);
  const auto [x2, y2] = pixelOf(9);
  form.Chart1MouseDown(mbRight, 0, x2, y2);
  EXPECT_FALSE(form.Lines.Drawing);
  EXPECT_EQ(form.Lines.Lines[0].Polyline, (arofcomplexM{{0, 50}, {40, 50}}));
  // Without "Cursor to near point" a node goes where the mouse is.
  form.Cursortonearpoint1->setChecked(false);
  form.SpeedButton1Click();
  form.Chart1MouseDown(mbLeft, 0, x1, y1);
  EXPECT_NE(form.Lines.LineNodes[1][0], (complexM{0, 50}));
  EXPECT_NEAR(form.Lines.LineNodes[1][0].im, 50, 2);
}

TEST(TFormsurv, TopographyAndAerialPicturesBehindTheStations) {
  TFormsurv form;
  form.resize(800, 600);
  FillStations(form);
  form.RedrawPlot();
  form.Chart1->TeeCreateBitmap();
  form.ShowColorMap(0);
  ASSERT_NE(form.BackgroundTool, nullptr);
  EXPECT_TRUE(form.BackgroundTool->Active);
  EXPECT_FALSE(form.BackgroundTool->Picture.isNull());
  EXPECT_EQ(form.Chart1->ToolList().front().get(), form.BackgroundTool);
  const auto& map = SharedContourMap().Map;
  EXPECT_EQ(map.LevelCount, 30);
  EXPECT_EQ(map.FillPalette.Colors, (arofintM{0xFF0000, 0xFFFFFF, 0x0000FF}));
  EXPECT_EQ(form.BackgroundSeries->XValues, (std::vector<double>{0, 40}));
  // The aerial map: the zone goes through the dialog; the carrier spans the plot area as shown.
  int zone = 33;
  form.UtmZone = &zone;
  form.ShowUtmDialog = [](Tutmfrm& f) {
    EXPECT_EQ(f.SpinEdit1->value(), 33);
    f.SpinEdit1->setValue(-20);
  };
  form.SpeedButton10MouseDown();
  EXPECT_EQ(zone, -20);
  const TRectI r = form.Chart1->ChartRect;
  EXPECT_EQ(form.BackgroundSeries->XValues[0], form.Chart1->BottomAxis.CalcPosPoint(r.Left));
  EXPECT_EQ(form.BackgroundSeries->YValues[1], form.Chart1->LeftAxis.CalcPosPoint(r.Bottom));
  EXPECT_TRUE(form.BackgroundTool->Active);
  // Cancel in "UTM zone" keeps the zone and the background.
  const auto placedX = form.BackgroundSeries->XValues;
  form.ShowUtmDialog = [](Tutmfrm& f) { f.SpinEdit1->setValue(12), f.reject(); };
  form.Chart1->BottomAxis.SetMinMax(-500, 500);
  form.SpeedButton10MouseDown();
  EXPECT_EQ(zone, -20);
  EXPECT_EQ(form.BackgroundSeries->XValues, placedX);
}

TEST(DrawPointsColorMap, PointsPictureAndCarrier) {
  TChart chart;
  TChartImageTool* tool = nullptr;
  TPointSeries* carrier = nullptr;
  int calls = 0;
  // Points within 0.001 of an earlier one are left out; the first value stays.
  const views2d::ar3d points = {Vertex(0, 0, 1), Vertex(0.0005, 0, 99), Vertex(100, 0, 2), Vertex(0, 80, 3),
                                Vertex(100, 80, 4), Vertex(50, 40, 5)};
  DrawPointsColorMap(points, {&chart, tool, carrier, [&](views2d::TPseudoSection2d&) { ++calls; }});
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(calls, 1);
  const auto& map = SharedContourMap().Map;
  ASSERT_EQ(map.PointCount, 6);
  EXPECT_NEAR(map.Points[1].value, 1, 1e-3);  // the gridder may nudge values apart
  EXPECT_NEAR(map.Points[2].value, 2, 1e-3);
  EXPECT_FALSE(tool->Picture.isNull());
  EXPECT_TRUE(tool->Active);
  EXPECT_EQ(carrier->XValues, (std::vector<double>{0, 100}));
  EXPECT_EQ(carrier->YValues, (std::vector<double>{0, 80}));
  // Two distinct points: no picture, and the same tool is used again.
  TChartImageTool* first = tool;
  DrawPointsColorMap({Vertex(0, 0, 1), Vertex(0, 0.0001, 2), Vertex(5, 5, 3)}, {&chart, tool, carrier, {}});
  EXPECT_EQ(tool, first);
  EXPECT_TRUE(tool->Picture.isNull());
  EXPECT_EQ(carrier->Count(), 0);
}

TEST(Tlocfrm, RowsEditTheStationsTheyShow) {
  survey::adata stations(3);
  stations[0].name = "c", stations[0].y = 30;
  stations[1].name = "a", stations[1].y = 10, stations[1].x = 1.23456;
  stations[2].name = "b", stations[2].y = 20;
  Tlocfrm form;
  form.Open(stations);
  QTableWidget& grid = *form.AdvStringGrid1;
  EXPECT_EQ(grid.item(0, 0)->text(), "a");
  EXPECT_EQ(grid.item(0, 1)->text(), "1.235");
  grid.item(2, 1)->setText("7");  // row of "c"
  EXPECT_EQ(stations[0].x, 7);
  grid.item(2, 1)->setText("x");
  EXPECT_EQ(stations[0].x, 7);
  EXPECT_EQ(grid.item(2, 1)->text(), "7.000");
  grid.item(1, 4)->setCheckState(Qt::Checked);
  EXPECT_TRUE(stations[2].marked);
  grid.setCurrentCell(1, 2);
  QApplication::clipboard()->setText("25.5");
  form.PasteClipboard();
  EXPECT_EQ(stations[2].y, 25.5);
  EXPECT_EQ(stations[1].x, 1.23456);  // not pasted: full precision kept
  // A coordinates file by station name; the cells show the values with 1 decimal.
  QTemporaryDir dir;
  QFile file(dir.filePath("xy.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("C 5 6 7\n");
  file.close();
  form.ReadCoordinatesFile(dir.filePath("xy.txt"));
  EXPECT_EQ(stations[0].y, 6);
  EXPECT_EQ(stations[0].elevation, 7);
  EXPECT_EQ(grid.item(2, 1)->text(), "5.00");
  // Stations sharing a position are drawn red.
  grid.item(1, 1)->setText("1.23456");
  grid.item(1, 2)->setText("10");
  EXPECT_EQ(grid.item(0, 1)->background().color(), QColor(Qt::red));
}

// While a data open hands the lines over, Cancel and Escape end the window at once (also before a
// line has a node) and say that it was cancelled; otherwise the close rule stands.
TEST(TFormsurv, CancelEndsTheWindowWhenAllowed) {
  // Acts once the window is on screen (its showing runs pending events first).
  const auto whenShown = [](TFormsurv& form, std::function<void()> act) {
    auto* timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout, &form, [timer, &form, act] {
      if (!form.isVisible()) return;
      timer->stop();
      timer->deleteLater();
      act();
    });
    timer->start(5);
  };
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    TFormsurv form;
    FillStations(form);
    form.SetCancelAllowed(true);
    whenShown(form, [&form, escape] {
      if (escape) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &key);
      } else {
        form.reject();
      }
    });
    EXPECT_FALSE(form.ShowModal());
    EXPECT_TRUE(form.Cancelled());
    EXPECT_FALSE(form.isVisible());
    // Without the permission the window stays until a line has a node.
    form.SetCancelAllowed(false);
    bool stayed = false;
    whenShown(form, [&form, &stayed] {
      form.reject();
      stayed = form.isVisible();
      form.SpeedButton1Click();
      form.Lines.AddNode({0, 0});
      form.Lines.CloseLine({40, 0});
      form.reject();
    });
    EXPECT_FALSE(form.ShowModal());
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(form.Cancelled());
  }
}

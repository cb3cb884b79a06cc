// The "Boreholes" menu with the sample project open: its logs on the section, loading, removing,
// the column width, and the logs kept through save and reopen (under Xvfb).
#include "app/ui/borehole_binding.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "main_window_fixture.h"
#include "chartext/series_style_text.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"
#include "numerics/number_text.h"
#include "survey/borehole_positions.h"
#include "survey/carotage_file.h"
#include "survey/ui/borehole_editor_form.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {

class BoreholeBindingTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    boreholes = std::make_unique<TpvBoreholeBinding>(*form, project, *files, *section, *view);
    boreholes->ShowMessage = [this](const QString& text) { messages << text; };
  }
  void RemoveBindings() override { boreholes.reset(); }
  // Pixels of widget in the colour r, g, b; by default of the section.
  int SectionPixels(int r, int g, int b, QWidget* widget = nullptr) {
    if (!widget) widget = section->ActiveSection;
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (qRgb(r, g, b) & 0xFFFFFF);
    return n;
  }
  std::unique_ptr<TpvBoreholeBinding> boreholes;
  QStringList messages;
};

TEST_F(BoreholeBindingTest, TheSamplesLogsAreOnTheSectionAndSurviveSaveAndReopen) {
  ASSERT_EQ(boreholes->CarotageList.size(), 2u);
  for (const auto& log : boreholes->CarotageList) {
    EXPECT_TRUE(log.OnSection);
    EXPECT_EQ(log.NodeRow, 4);
  }
  EXPECT_GT(SectionPixels(0xC0, 0x40, 0x40), 100);  // the granite layer of the lithology column
  for (const char* item : {"Loadboreholedata1", "Removeboreholedata1", "Setcolumnswidth1"})
    EXPECT_TRUE(form->MenuItem(item)->isEnabled()) << item;

  const auto before = boreholes->CarotageList;
  const QString saved = QString::fromStdString(folder.File("saved.pvn"));
  files->SaveAs(saved, 1, false);
  boreholes->RemoveBoreholeData();
  EXPECT_TRUE(boreholes->CarotageList.empty());
  EXPECT_EQ(SectionPixels(0xC0, 0x40, 0x40), 0);
  ASSERT_TRUE(files->OpenDataFile(saved));
  ASSERT_EQ(boreholes->CarotageList.size(), 2u);
  EXPECT_EQ(boreholes->CarotageList[0].Samples, before[0].Samples);
  EXPECT_EQ(boreholes->CarotageList[1].Samples, before[1].Samples);
}

// Pixels of the 3D frame near the granite colour of the sample's column, lit or not.
int GraniteLikePixels(const QImage& frame) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      n += c.red() > 90 && c.green() > 25 && c.green() < 110 && std::abs(c.green() - c.blue()) < 12 &&
           c.red() > 2 * c.green();
    }
  return n;
}

TEST_F(BoreholeBindingTest, TheColumnsLayersAppearOnItsCylinderIn3D) {
  view->Redraw();
  const int shown = GraniteLikePixels(view->View3DChart->CaptureFrame().convertToFormat(QImage::Format_RGB32));
  view->View3D.ShowBoreholes = false;
  view->Redraw();
  const int hidden = GraniteLikePixels(view->View3DChart->CaptureFrame().convertToFormat(QImage::Format_RGB32));
  EXPECT_GT(shown, hidden + 300) << shown << " " << hidden;
}

// A reply that is no width from 0.05 to 5 is named and asked again; Cancel keeps the widths.
TEST_F(BoreholeBindingTest, ColumnWidthRefusesByNameAndAsksAgain) {
  const QString refusal = "\"Boreholes width, %\" must lie between 0.05 and 5.";
  const struct {
    const char* name;
    std::vector<const char*> replies;  // the replies in turn; Cancel after the last
    double width;                      // of every log afterwards; 0: each log keeps its own
  } cases[] = {
      {"upper bound accepted", {"5"}, 5},
      {"lower bound accepted", {"0.05"}, 0.05},
      {"too wide, then right", {"10", "2"}, 2},
      {"too narrow, then right", {"0.01", "0.5"}, 0.5},
      {"letters, then right", {"abc", "1"}, 1},
      {"letters, then Cancel", {"abc"}, 0},
      {"Cancel", {}, 0},
  };
  const auto kept = boreholes->CarotageList;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boreholes->CarotageList = kept;
    std::size_t asked = 0;
    boreholes->InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
      EXPECT_EQ(caption, "Set boreholes width,%");
      EXPECT_EQ(prompt, asked == 0 ? QString("0.05 .. 5") : refusal);
      EXPECT_EQ(text, asked == 0 ? QString("3.0") : QString(c.replies[asked - 1]));
      if (asked == c.replies.size()) return false;
      text = c.replies[asked++];
      return true;
    };
    boreholes->SetColumnsWidth();
    EXPECT_EQ(asked, c.replies.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_EQ(boreholes->CarotageList[i].WidthPercent, c.width ? c.width : kept[i].WidthPercent);
  }
}

TEST_F(BoreholeBindingTest, LoadingALogFileShowsItsLogsAndABadFileChangesNothing) {
  auto logs = boreholes->CarotageList;
  logs.resize(1);
  logs[0].X = 160;
  logs[0].Colors.assign(logs[0].Colors.size(), 0x0000FF00);  // pure green
  logs[0].Patterns.assign(logs[0].Patterns.size(), 0);
  const std::string path = folder.File("logs.crt");
  std::string error;
  ASSERT_TRUE(pelvanor::survey::SaveCarotageFile(path, logs, error)) << error;
  boreholes->LoadBoreholeData(QString::fromStdString(path));
  ASSERT_EQ(boreholes->CarotageList.size(), 1u);
  EXPECT_TRUE(boreholes->CarotageList[0].OnSection);
  EXPECT_DOUBLE_EQ(boreholes->CarotageList[0].Position, 160);
  QApplication::processEvents();
  EXPECT_GT(SectionPixels(0, 255, 0), 100);

  const std::string bad = folder.File("bad.crt");
  std::filesystem::copy_file(PELVANOR_SAMPLE_PROJECT, bad);
  boreholes->LoadBoreholeData(QString::fromStdString(bad));
  EXPECT_EQ(boreholes->CarotageList.size(), 1u);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QString::fromStdString(bad))) << messages[0].toStdString();
}

// The mouse moved down the sample's lithology column hints every layer once, with its thickness;
// off the column nothing, and back on it the layer again.
TEST_F(BoreholeBindingTest, TheLayerUnderTheMouseIsHinted) {
  QStringList hints;
  boreholes->ShowHint = [&](const QString& hint, const QPoint&) { hints << hint; };
  pelvanor::views2d::TTModelSection2d* chart = section->ActiveSection;
  chart->grab();  // lays the logs out
  const auto& column = boreholes->CarotageList[0];
  const int x = static_cast<int>(chart->DataToPixel((column.LeftEdge + column.RightEdge) / 2, 0).x());
  const auto move = [chart](int px, int py) {
    QMouseEvent event(QEvent::MouseMove, QPointF(px, py), chart->mapToGlobal(QPointF(px, py)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &event);
  };
  for (int y = chart->ChartRect.Top; y <= chart->ChartRect.Bottom; ++y) move(x, y);
  EXPECT_EQ(hints, (QStringList{"sand H = 12.0", "clay H = 18.0", "limestone H = 25.0", "granite H = 35.0"}));
  const QPointF granite = chart->DataToPixel((column.LeftEdge + column.RightEdge) / 2, 80);
  hints.clear();
  move(chart->ChartRect.Right - 2, static_cast<int>(granite.y()));
  move(x, static_cast<int>(granite.y()));
  EXPECT_EQ(hints, QStringList{"granite H = 35.0"});
}

// A curve's stored series style gives its line colour and width on the section.
TEST_F(BoreholeBindingTest, ACurveIsDrawnInItsSeriesStyle) {
  EXPECT_EQ(SectionPixels(0, 0xC0, 0), 0);
  pelvanor::chart::TLineSeries styled;
  styled.SeriesColor = 0x0000C000;  // 0x00BBGGRR
  styled.Pen.Width = 3;
  boreholes->CarotageList[1].SeriesStyle = pelvanor::chartext::SeriesStyleToText(&styled);
  const int wide = SectionPixels(0, 0xC0, 0);
  styled.Pen.Width = 1;
  boreholes->CarotageList[1].SeriesStyle = pelvanor::chartext::SeriesStyleToText(&styled);
  const int thin = SectionPixels(0, 0xC0, 0);
  EXPECT_GT(thin, 40);
  EXPECT_GT(wide, 2 * thin);
}

}  // namespace

namespace {

class BoreholeEditingTest : public BoreholeBindingTest {};

// The editor on the sample's XZ plane: both logs open in it; a borehole added and a layer edited
// come back to the section and the 3D view, placed on the plane's row of nodes.
TEST_F(BoreholeEditingTest, TheEditorHandsItsEditsBackToTheSection) {
  EXPECT_TRUE(form->MenuItem("CreateEditboreholedata1")->isEnabled());
  EXPECT_TRUE(form->MenuItem("Editpositions1")->isEnabled());
  boreholes->RunEditor = [](pelvanor::survey::Tbhfrm1& editor) {
    ASSERT_EQ(editor.Boreholes.size(), 2u);
    EXPECT_EQ(editor.CurrentBorehole, 0);
    EXPECT_EQ(editor.Boreholes[0].Bottoms.size(), 4u);  // the column in editor form, one entry a layer
    EXPECT_TRUE(editor.EditCell(0, 1, "20"));
    editor.AddBorehole();
    editor.Edit1->setText("230");
    emit editor.Edit1->editingFinished();
    EXPECT_TRUE(editor.EditCell(0, 1, "30"));
    editor.CurrentBorehole = 0;
    editor.ShowBorehole(0);
    editor.show();
    QApplication::processEvents();
    editor.grab().save(PELVANOR_GL_OUTPUT "/borehole_editor.png");
    editor.hide();
  };
  form->MenuItem("CreateEditboreholedata1")->trigger();
  const auto& list = boreholes->CarotageList;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Samples[1].re, 20);  // list form again: the first layer's bottom
  const auto& added = list[2];
  EXPECT_EQ(added.Position, 230);
  EXPECT_EQ(added.X, 230);
  const auto& row = project.Model.ModelNodes;
  const int plane = project.Model.SectionPlaneIndex;
  EXPECT_NEAR(added.Y, row[0][static_cast<std::size_t>(plane)][0].y, 1e-9);  // the sample's rows run along x
  EXPECT_TRUE(added.OnSection);
  EXPECT_EQ(added.NodeRow, plane);
  EXPECT_EQ(added.Samples.back().re, 30);
  EXPECT_GT(SectionPixels(0xC0, 0x40, 0x40), 100);  // the sample's column is still drawn
}

// The editor shows the model behind the logs as the section shows it, on the XZ plane and on the
// YZ plane (whose horizontal axis runs from the larger y to the smaller): a block over the first
// third of the plane's columns and the upper third of its rows is drawn there, and the cells where
// it would lie mirrored along the line, in depth or both show the ground, as on the section. The
// editor magnified over the section's right edge shows each of the section's last pixel columns,
// across the edge of a rim of cells at either end, in its colour on the section, the last one too.
TEST_F(BoreholeEditingTest, TheEditorDrawsTheModelWhereTheSectionShowsIt) {
  boreholes->CarotageList.clear();  // nothing drawn over the model
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "XZ" : "YZ");
    section->ShowPlaneKind(kind);
    pelvanor::views2d::TTModelSection2d& s = *section->ActiveSection;
    const int columns = s.Model.LastColumn + 1, rows = s.Model.LastRow + 1;
    ASSERT_GE(columns, 6);
    ASSERT_GE(rows, 6);
    const double block = 0.5, ground = 0, rim = 0.4;
    pelvanor::ararofdoubleM values(columns, pelvanor::arofdoubleM(rows, ground));
    for (int c = 0; c < columns / 3; ++c)
      for (int r = 0; r < rows / 3; ++r) values[c][r] = block;
    values.front().assign(rows, rim);
    values.back().assign(rows, rim);
    s.SetValues(values);
    section->StoreSectionEdits();
    section->ShowPlaneKind(kind);  // the plane shown anew from the model
    ASSERT_EQ(s.Values(), values);
    EXPECT_EQ(s.BottomAxis.Inverted, kind == 1);

    // A cell of the block, and the cells where it would lie mirrored, with their colours.
    const int c = columns / 6, r = rows / 6, mc = columns - 1 - c, mr = rows - 1 - r;
    const auto colour = [&](double v) {
      const pelvanor::TColor k = s.Model.ValueToColor(v);
      return qRgb(pelvanor::TColorRed(k), pelvanor::TColorGreen(k), pelvanor::TColorBlue(k));
    };
    const struct {
      int column, row;
      QRgb colour;
    } cells[] = {{c, r, colour(block)}, {mc, r, colour(ground)}, {c, mr, colour(ground)}, {mc, mr, colour(ground)}};
    ASSERT_NE(colour(block), colour(ground));
    ASSERT_NE(colour(rim), colour(ground));
    const auto centre = [&](int column, int row) {
      const auto& n = s.Model.Nodes;
      return pelvanor::complexM{(n[column][row].re + n[column + 1][row + 1].re) / 2,
                                (n[column][row].im + n[column + 1][row + 1].im) / 2};
    };
    const QImage shownOnSection = s.grab().toImage();
    for (const auto& cell : cells) {
      const pelvanor::complexM at = centre(cell.column, cell.row);
      EXPECT_EQ(shownOnSection.pixel(s.DataToPixel(at.re, at.im)) & 0xFFFFFF, cell.colour & 0xFFFFFF)
          << "section, cell " << cell.column << " " << cell.row;
    }
    boreholes->RunEditor = [&](pelvanor::survey::Tbhfrm1& editor) {
      editor.show();
      QApplication::processEvents();
      const pelvanor::chart::TChart& chart = *editor.Chart1;
      EXPECT_EQ(chart.BottomAxis.Inverted, kind == 1);
      const QImage shownInEditor = editor.Chart1->grab().toImage();
      for (const auto& cell : cells) {
        const pelvanor::complexM at = centre(cell.column, cell.row);
        const QPoint pixel(chart.BottomAxis.CalcPosValue(at.re), chart.LeftAxis.CalcPosValue(at.im));
        EXPECT_EQ(shownInEditor.pixel(pixel) & 0xFFFFFF, cell.colour & 0xFFFFFF)
            << "editor, cell " << cell.column << " " << cell.row;
      }
      // The section's last pixel columns, from a half cell before the rim to the edge, at the
      // middle of a row of the ground; the editor spans each of them over several pixels.
      const QRect shown = s.PictureRect();
      const int end = shown.left() + shown.width();  // past the section's last picture column
      const auto& n = s.Model.Nodes;
      const int cell = std::abs(s.BottomAxis.CalcPosValue(n[1][0].re) - s.BottomAxis.CalcPosValue(n[0][0].re));
      const int from = end - cell * 3 / 2;
      const double depth = centre(mc, mr).im;
      const int sectionRow = s.LeftAxis.CalcPosValue(depth);
      pelvanor::chart::TChart& magnified = *editor.Chart1;
      const double a = s.BottomAxis.CalcPosPoint(from - 1), b = s.BottomAxis.CalcPosPoint(end + 1);
      magnified.BottomAxis.Minimum = std::min(a, b);
      magnified.BottomAxis.Maximum = std::max(a, b);
      const QImage edge = magnified.grab().toImage();
      ASSERT_GE(std::abs(magnified.BottomAxis.CalcPosValue(a) - magnified.BottomAxis.CalcPosValue(b)), 4 * (end - from));
      for (int x = from; x < end; ++x) {
        const double middle = (s.BottomAxis.CalcPosPoint(x) + s.BottomAxis.CalcPosPoint(x + 1)) / 2;
        const QPoint pixel(magnified.BottomAxis.CalcPosValue(middle), magnified.LeftAxis.CalcPosValue(depth));
        EXPECT_EQ(edge.pixel(pixel) & 0xFFFFFF, shownOnSection.pixel(x, sectionRow) & 0xFFFFFF)
            << "section column " << x << " of " << from << " to " << end;
      }
      editor.hide();
    };
    boreholes->EditCarotage();
  }
}

// Surveyed logs, off the plane's line of nodes and with positions along it to 0, 2, 3 or 7
// decimals, are shown in the editor, their fields X, Name and Angle confirmed as they show them
// (Enter, or the focus taken out), a layer edited. They come back where they stood, as does the
// editor's "Save project" with "Carotage file", which writes the logs where the hand-back places
// them: a borehole added at 130 along the plane, and a log whose X is typed anew (even as the text
// the other log shows), stand on the plane's line of nodes. On an XZ and on a YZ plane.
TEST_F(BoreholeEditingTest, TheEditorsCarotageFileHoldsTheLogsWhereTheProjectDoes) {
  const pelvanor::data::arcar sample = boreholes->CarotageList;  // a column and a curve
  const auto& nodes = project.Model.ModelNodes;
  project.Model.CutPlaneIndex[1] = 2;  // the YZ plane through the sample's column
  enum Confirm { Enter, FocusOut };
  const struct {
    const char* row;
    int kind;       // 0 XZ, 1 YZ
    double along;   // of the column; the curve 60 further
    double across;  // off the plane's line of nodes
    double angle;   // on the plane
    Confirm confirm;
    const char* curveX = nullptr;  // typed into the curve's X; none: every field confirmed as shown
  } cases[] = {
      {"XZ, whole metres", 0, 40, 3, 0, Enter},
      {"XZ, centimetres", 0, 40.45, -4.5, 12.5, FocusOut},
      {"XZ, millimetres", 0, 40.457, 3.21, 7.125, Enter},
      {"XZ, 7 decimals", 0, 40.4567891, 6.1234567, -3.1415926, FocusOut},
      {"YZ, whole metres", 1, 80, -3, 0, FocusOut},
      {"YZ, centimetres", 1, 80.45, 4.5, -12.5, Enter},
      {"YZ, millimetres", 1, 80.457, -3.21, 7.125, FocusOut},
      {"YZ, 7 decimals", 1, 80.4567891, -6.1234567, 3.1415926, Enter},
      {"XZ, the curve moved to the text the column shows", 0, 40.4567, 3.21, 7.125, Enter, "40.46"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    section->ShowPlaneKind(c.kind);
    const bool xz = c.kind == 0;
    const double line = xz ? nodes[0][4][0].y : nodes[2][0][0].x;  // across the plane
    pelvanor::data::arcar surveyed = sample;
    for (std::size_t i = 0; i < surveyed.size(); ++i) {
      auto& log = surveyed[i];
      (xz ? log.X : log.Y) = c.along + 60.0 * static_cast<double>(i);
      (xz ? log.Y : log.X) = line + c.across;
      log.AngleXZ = log.AngleYZ = c.angle;
    }
    const std::string surveyedFile = folder.File("surveyed.crt"), saved = folder.File("saved.crt");
    std::string error;
    ASSERT_TRUE(pelvanor::survey::SaveCarotageFile(surveyedFile, surveyed, error)) << error;
    boreholes->LoadBoreholeData(QString::fromStdString(surveyedFile));
    ASSERT_TRUE(boreholes->CarotageList[0].OnSection);
    ASSERT_TRUE(boreholes->CarotageList[1].OnSection);
    boreholes->RunEditor = [&](pelvanor::survey::Tbhfrm1& editor) {
      editor.show();
      QApplication::setActiveWindow(&editor);
      const auto confirm = [&](QLineEdit* edit) {
        if (c.confirm == FocusOut) {
          edit->setFocus();
          editor.AdvStringGrid1->setFocus();
          return;
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
      };
      for (QLineEdit* edit : {editor.Edit1, editor.Edit2, editor.Edit3}) confirm(edit);
      editor.NextBorehole();
      ASSERT_EQ(editor.CurrentBorehole, 1);
      if (c.curveX) editor.Edit1->setText(c.curveX);
      for (QLineEdit* edit : {editor.Edit1, editor.Edit2, editor.Edit3}) confirm(edit);
      editor.PrevBorehole();
      EXPECT_TRUE(editor.EditCell(0, 1, "20"));
      editor.AddBorehole();
      editor.Edit1->setText("130");
      emit editor.Edit1->editingFinished();
      editor.SaveProjectFile = [&](const QString&, const QString&, int& filter,
                                   const std::function<bool(const QString&, int)>& mayWrite) {
        filter = 0;
        const QString typed = QString::fromStdString(saved);
        return mayWrite(typed, filter) ? typed : QString();
      };
      editor.AskReplace.Ask = [](const QString&) { return true; };
      editor.SaveFileCommand();
      editor.hide();
    };
    boreholes->EditCarotage();
    const auto& list = boreholes->CarotageList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Samples[1].re, 20);  // the layer edited
    EXPECT_EQ(list[0].X, surveyed[0].X);
    EXPECT_EQ(list[0].Y, surveyed[0].Y);
    const double movedTo = c.curveX ? pelvanor::ParseNumber(c.curveX) : 0;
    EXPECT_EQ(list[1].X, !c.curveX ? surveyed[1].X : xz ? movedTo : line);
    EXPECT_EQ(list[1].Y, !c.curveX ? surveyed[1].Y : xz ? line : movedTo);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(xz ? list[i].AngleXZ : list[i].AngleYZ, c.angle) << i;
    EXPECT_EQ(xz ? list[2].X : list[2].Y, 130);
    EXPECT_NEAR(xz ? list[2].Y : list[2].X, line, 1e-9);
    pelvanor::data::arcar read;
    ASSERT_TRUE(pelvanor::survey::LoadCarotageFile(saved, read, true, error)) << error;
    ASSERT_EQ(read.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(read[i].X, list[i].X) << i;
      EXPECT_EQ(read[i].Y, list[i].Y) << i;
      EXPECT_EQ(xz ? read[i].AngleXZ : read[i].AngleYZ, xz ? list[i].AngleXZ : list[i].AngleYZ) << i;
    }
  }
}

// The editor's "Open project" of a "Carotage file" it saved on the plane shows its holes at once:
// the chart draws the column, the layer table holds its layers, ">" and "<" step through both
// holes, and they come back where they stood. Before, the editor opened on a project without
// holes shows none of the fields of the holes it showed last time. On an XZ and on a YZ plane.
TEST_F(BoreholeEditingTest, TheEditorsOpenShowsTheHolesOfItsFileAtOnce) {
  const pelvanor::data::arcar sample = boreholes->CarotageList;  // a column and a curve
  const auto& nodes = project.Model.ModelNodes;
  project.Model.CutPlaneIndex[1] = 2;  // the YZ plane through the sample's column
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "XZ" : "YZ");
    section->ShowPlaneKind(kind);
    const bool xz = kind == 0;
    pelvanor::data::arcar surveyed = sample;
    for (std::size_t i = 0; i < surveyed.size(); ++i) {
      (xz ? surveyed[i].X : surveyed[i].Y) = 40.4567 + 60.0 * static_cast<double>(i);
      (xz ? surveyed[i].Y : surveyed[i].X) = (xz ? nodes[0][4][0].y : nodes[2][0][0].x) + 3.21;
    }
    const std::string surveyedFile = folder.File("surveyed.crt"), own = folder.File("own.crt");
    std::string error;
    ASSERT_TRUE(pelvanor::survey::SaveCarotageFile(surveyedFile, surveyed, error)) << error;
    boreholes->LoadBoreholeData(QString::fromStdString(surveyedFile));
    boreholes->RunEditor = [&](pelvanor::survey::Tbhfrm1& editor) {
      editor.SaveProjectFile = [&](const QString&, const QString&, int& filter,
                                   const std::function<bool(const QString&, int)>& mayWrite) {
        filter = 0;
        return mayWrite(QString::fromStdString(own), filter) ? QString::fromStdString(own) : QString();
      };
      editor.AskReplace.Ask = [](const QString&) { return true; };
      editor.SaveFileCommand();
    };
    boreholes->EditCarotage();
    boreholes->RemoveBoreholeData();

    boreholes->RunEditor = [&](pelvanor::survey::Tbhfrm1& editor) {
      const auto button = [&](const QString& text) {
        for (QToolButton* b : editor.findChildren<QToolButton*>())
          if (b->text() == text) return b->click();
        ADD_FAILURE() << "no button " << text.toStdString();
      };
      const auto granite = [&] { return SectionPixels(0xC0, 0x40, 0x40, editor.Chart1); };
      editor.show();
      EXPECT_TRUE(editor.Boreholes.empty());
      for (QLineEdit* edit : {editor.Edit1, editor.Edit2, editor.Edit3})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();
      EXPECT_EQ(granite(), 0);
      editor.OpenFile = [&](const QString&, const QString&, int& filter) {
        filter = 0;
        return QString::fromStdString(own);
      };
      editor.OpenFileCommand();
      ASSERT_EQ(editor.Boreholes.size(), 2u);
      EXPECT_EQ(editor.CurrentBorehole, 0);
      EXPECT_EQ(editor.Edit1->text().toStdString(), "40.46");
      EXPECT_EQ(editor.Edit2->text().toStdString(), "BH-1");
      ASSERT_EQ(editor.AdvStringGrid1->rowCount(), 4);
      EXPECT_EQ(editor.AdvStringGrid1->item(3, 4)->text().toStdString(), "granite");
      EXPECT_GT(granite(), 100);
      button(">");
      EXPECT_EQ(editor.CurrentBorehole, 1);
      EXPECT_EQ(editor.Edit2->text().toStdString(), "Density");
      button("<");
      EXPECT_EQ(editor.CurrentBorehole, 0);
      EXPECT_EQ(editor.Edit2->text().toStdString(), "BH-1");
      editor.hide();
    };
    boreholes->EditCarotage();
    const auto& list = boreholes->CarotageList;
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_TRUE(list[i].OnSection) << i;
      EXPECT_EQ(list[i].X, surveyed[i].X) << i;
      EXPECT_EQ(list[i].Y, surveyed[i].Y) << i;
    }
  }
}

TEST_F(BoreholeEditingTest, AnXYPlaneIsRefused) {
  project.Model.SectionPlaneKind = 2;
  bool ran = false;
  boreholes->RunEditor = [&](pelvanor::survey::Tbhfrm1&) { ran = true; };
  boreholes->EditCarotage();
  EXPECT_FALSE(ran);
  EXPECT_EQ(messages, QStringList{"Switch to XZ or YZ plane mode"});
}

TEST_F(BoreholeEditingTest, PositionsTableMovesOnlyWhatWasTyped) {
  const auto before = boreholes->CarotageList;
  boreholes->EditPositions = [](pelvanor::data::arcar& list) { return pelvanor::survey::ApplyPositionEdits(list, {}); };
  form->MenuItem("Editpositions1")->trigger();
  EXPECT_EQ(boreholes->CarotageList[0].X, before[0].X);
  EXPECT_EQ(boreholes->CarotageList[0].Y, before[0].Y);

  const double otherRowY = project.Model.ModelNodes[0][1][0].y;
  boreholes->EditPositions = [&](pelvanor::data::arcar& list) {
    return pelvanor::survey::ApplyPositionEdits(list, {{0, 2, pelvanor::FormatNumber(otherRowY, 3)}});
  };
  form->MenuItem("Editpositions1")->trigger();
  EXPECT_EQ(boreholes->CarotageList[0].NodeRow, 1);
  EXPECT_FALSE(boreholes->CarotageList[0].OnSection);
  EXPECT_TRUE(boreholes->CarotageList[1].OnSection);
}

}  // namespace

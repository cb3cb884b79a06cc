// The "3D options" dialog and the 3D popups bound to the main window with the sample project open,
// the real 2D model section and the 3D view under a real OpenGL context (Xvfb).
#include "app/ui/options3d_binding.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

#include "main_window_fixture.h"
#include "chartext/ui/print_preview_form.h"
#include "model/section_handoff.h"
#include "model/ui/smooth_form.h"

namespace {

using pelvanor::complexM;

// Adds the 3D options binding over the form, project, files, section and view. ShowDialog and
// PopupMenu are replaced by recorders, so no modal dialog or menu blocks a test. Redraw3DView is
// wrapped to count calls while still redrawing.
class Options3DBindingTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    options = std::make_unique<TpvOptions3DBinding>(*form, project, *files, *section, *view);
    options->ShowDialog = [this] { ++dialogsShown; };
    options->PopupMenu = [this](QMenu& menu) { popups.push_back(menu.objectName()); };
    // The old hook is copied first because the new lambda calls that copy; capturing the member
    // itself would make it call itself.
    auto redraw = options->Controller.Hooks.Redraw3DView;
    options->Controller.Hooks.Redraw3DView = [this, redraw] {
      ++redraws;
      redraw();
    };
  }
  void RemoveBindings() override { options.reset(); }
  pelvanor::Tfrm3dset& Dialog() { return *options->frm3dset; }
  QImage Capture() { return view->View3DChart->CaptureFrame(); }

  std::unique_ptr<TpvOptions3DBinding> options;
  int dialogsShown = 0, redraws = 0;
  std::vector<QString> popups;
};

// Counts pixels that differ. Both images must have the same size, since b is read at a's
// coordinates.
int DifferentPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// Of the two mouse presses on Chart3 exactly one opens the dialog, taking the count from 1 to 2.
// SpeedButton9 pops pm1, and a right press on toolbar button 3 pops PopupMenu1, in that order.
TEST_F(Options3DBindingTest, EntriesOpenTheDialogAndThePopups) {
  form->RequiredMenuItem("N3DOptions1")->trigger();
  EXPECT_EQ(dialogsShown, 1);
  options->Chart3MouseDown(Qt::LeftButton);
  options->Chart3MouseDown(Qt::RightButton);
  EXPECT_EQ(dialogsShown, 2);
  form->ToolButtons.at("SpeedButton9")->click();
  options->abcToolbarButton3MouseDown(Qt::RightButton);
  EXPECT_EQ(popups, (std::vector<QString>{"pm1", "PopupMenu1"}));
  // The dialog opens on the stored mode with the section's range.
  EXPECT_EQ(Dialog().PageControl1->currentIndex(), view->View3D.View3DMode);
  EXPECT_EQ(view->View3D.IsosurfaceRange.max, section->ActiveSection->ColorRange().im);
}

// Filling the controls must fire no handler, so no redraw is counted. yRow is picked to differ
// from the current row: 3 if the section shows row 2, otherwise 2.
TEST_F(Options3DBindingTest, SynchronousCutSliderMovesTheXZSectionAndTheCutTheOtherOnlyTheCut) {
  Dialog().LoadViewSettings();
  EXPECT_EQ(redraws, 0);  // filling fires no handler
  ASSERT_EQ(project.Model.SectionPlaneKind, 0);
  ASSERT_TRUE(project.Model.SynchronousCut);
  const int yRow = project.Model.SectionPlaneIndex == 2 ? 3 : 2;
  Dialog().TrackBar1->setValue(yRow);
  EXPECT_EQ(project.Model.SectionPlaneIndex, yRow);
  EXPECT_EQ(project.Model.CutPlaneIndex[0], yRow);
  EXPECT_EQ(section->ActiveSection->Title.Text, "XZ plane, row: " + std::to_string(yRow + 1));
  // The second cut slider moves only cut 1; the XZ section keeps its kind and row.
  Dialog().TrackBar2->setValue(1);
  EXPECT_EQ(project.Model.CutPlaneIndex[1], 1);
  EXPECT_EQ(project.Model.SectionPlaneKind, 0);
  EXPECT_EQ(project.Model.SectionPlaneIndex, yRow);
}

// Moving the cut slider from 0 to half its range must change over 500 pixels with no explicit
// redraw.
TEST_F(Options3DBindingTest, MovingACutChangesThePictureAtOnceAndDepthLabelsAreNegative) {
  view->View3D.View3DMode = 0;
  Dialog().LoadViewSettings();
  Dialog().TrackBar3->setValue(0);
  const QImage before = Capture();
  Dialog().TrackBar3->setValue(Dialog().TrackBar3->maximum() / 2);
  EXPECT_GT(DifferentPixels(before, Capture()), 500);
  const auto& left = view->View3DChart->ChartAxes.Left;
  // The left axis holds depths as positive values. More than one positive label printed with a
  // leading '-' shows depths drawn as negative.
  ASSERT_GT(left.Maximum, 0);
  int negative = 0;
  for (const auto& label : left.LinearOrLogLabels(6)) negative += label.Value > 0 && label.Text.front() == '-';
  EXPECT_GT(negative, 1);
}

// Each page switch sets View3DMode to the page index and must change over 500 pixels from the
// previous frame. Pages 1, 3 and 0 are also drawn into a three-row sheet of 330-pixel rows: the
// dialog on the left, and the frame scaled into 450 by 320 at x = 440.
TEST_F(Options3DBindingTest, EveryPageChangesThePictureLive) {
  // The sample's block is one cell thick along y: more smoothing passes flatten it below the first
  // isosurface's value.
  view->View3D.IsosurfaceSmoothness = 1;
  Dialog().LoadViewSettings();
  Dialog().resize(427, 309);
  QImage previous = Capture();
  QImage sheet(900, 3 * 330, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int row = 0;
  for (int page : {1, 2, 3, 4, 0}) {
    Dialog().PageControl1->setCurrentIndex(page);
    EXPECT_EQ(view->View3D.View3DMode, page);
    const QImage frame = Capture();
    EXPECT_GT(DifferentPixels(previous, frame), 500) << page;
    previous = frame;
    if (page == 1 || page == 3 || page == 0) {
      painter.drawPixmap(0, row * 330, Dialog().grab());
      painter.drawImage(QRect(440, row * 330, 450, 320), frame.scaled(450, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      ++row;
    }
  }
  painter.end();
  sheet.save(PELVANOR_GL_OUTPUT "/options3d.png");
}

// One notch of 120 adds 2 to the zoom and accepts the event. A plain mouse move over the chart
// then takes the focus away from the section.
TEST_F(Options3DBindingTest, WheelZoomsTheViewByTwoAndTheHoveredChartTakesTheFocus) {
  auto* chart = view->View3DChart.data();
  const double zoom = view->View3D.Camera.Zoom;
  QWheelEvent up(QPointF(50, 50), chart->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart, &up);
  EXPECT_EQ(view->View3D.Camera.Zoom, zoom + 2);
  EXPECT_TRUE(up.isAccepted());
  section->ActiveSection->setFocus();
  ASSERT_EQ(form->focusWidget(), section->ActiveSection.data());
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 60), chart->mapToGlobal(QPointF(60, 60)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
  EXPECT_EQ(form->focusWidget(), chart);  // the window's focus (Xvfb has no window manager to activate it)
}

// The section starts on XZ plane 0. A wheel of -120 there stays at 0 and +120 steps to 1. The
// selection and the left axis minimum stay unchanged, so stepping never scrolls the section.
TEST_F(Options3DBindingTest, WheelOverTheSectionStepsPlanesKeepingTheSelectionWithoutScrolling) {
  auto& s = *section->ActiveSection;
  options->Controller.Hooks.ShowModelPlane(0, 0);
  s.Model.Selection[2][3] = true;
  const double top = s.LeftAxis.Minimum;
  const auto wheel = [&s](int delta) {
    QWheelEvent e(QPointF(100, 100), s.mapToGlobal(QPointF(100, 100)), {}, QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&s, &e);
  };
  wheel(-120);
  EXPECT_EQ(project.Model.SectionPlaneIndex, 0);
  wheel(120);
  EXPECT_EQ(project.Model.SectionPlaneIndex, 1);
  EXPECT_TRUE(s.Model.Selection[2][3]);
  EXPECT_EQ(s.LeftAxis.Minimum, top);
}

// Returning an empty optional cancels the polygon editor. Blanking is still switched on in the
// menu, the model and the view, and the mask is unchanged.
TEST_F(Options3DBindingTest, BlankingPolygonCancelledStillHidesBlankCells) {
  const auto mask = project.Model.BlankMask;
  Dialog().EditBlankingPolygon = [](const pelvanor::arofcomplexM&) { return std::optional<pelvanor::arofcomplexM>{}; };
  Dialog().Blankingpolygon1->trigger();
  EXPECT_TRUE(Dialog().Blankingpolygon1->isChecked());
  EXPECT_TRUE(project.Model.BlankCells && view->View3D.HideBlankCells);
  EXPECT_EQ(project.Model.BlankMask, mask);
}

// The zero-delay timer fires inside the smooth dialog's modal loop. It finds the visible dialog,
// raises SpinEdit1 by 2, which changes the model live, and rejects. The model must then equal the
// snapshot.
TEST_F(Options3DBindingTest, SmoothRasterClosedWithoutOkLeavesTheModel) {
  const auto before = project.Model.CellValues[project.Model.ActiveParameter];
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<pelvanor::model::Tsmoothfrm*>(w); dialog && dialog->isVisible()) {
        dialog->SpinEdit1->setValue(dialog->SpinEdit1->value() + 2);  // changes the model live
        dialog->reject();
      }
  });
  Dialog().Smoothraster1->trigger();
  EXPECT_EQ(project.Model.CellValues[project.Model.ActiveParameter], before);
}

// The buffer plane is filled with 0.375 before pasting. After Current2, the paste writes every row
// from the shown row c on and keeps the rows before it. With c = 4, rows 0 to 3 keep their old
// values and rows 4 onward hold 0.375.
TEST_F(Options3DBindingTest, PasteFillsTheFollowingRows) {
  auto& m = project.Model;
  const int p = m.ActiveParameter, c = m.SectionPlaneIndex;
  pelvanor::model::CopyPlane(m);
  for (auto& column : m.PlaneBuffer.Values[p])
    for (double& v : column) v = 0.375;
  const auto old = m.CellValues[p];
  Dialog().Current2->trigger();
  form->ToolButtons.at("abcToolbarButton3")->click();
  const int ny = static_cast<int>(old[0].size());
  for (int j = 0; j < ny; ++j) EXPECT_EQ(m.CellValues[p][0][j][0], j >= c ? 0.375 : old[0][j][0]) << j;
  EXPECT_EQ(section->ActiveSection->Values()[0][0], 0.375);  // the section shows the pasted plane
}

// Copy is taken from the section binding and paste from the 3D options, both through the same
// buffer. After showing plane 0, the pasted row 0 must equal the plane at the original index c.
TEST_F(Options3DBindingTest, PasteTakesWhatTheSectionsCopyCopied) {
  auto& m = project.Model;
  const int p = m.ActiveParameter, c = m.SectionPlaneIndex;
  ASSERT_EQ(m.SectionPlaneKind, 0);  // XZ: the plane index runs over the second cell index
  const auto old = m.CellValues[p];
  // Flattens the old values at second index j over every first and third index, in that order, so
  // two planes compare as plain vectors.
  const auto plane = [&old](std::size_t j) {
    std::vector<double> values;
    for (const auto& row : old)
      for (double v : row[j]) values.push_back(v);
    return values;
  };
  const auto copied = plane(static_cast<std::size_t>(c));
  ASSERT_NE(copied, plane(0));  // the plane through the block differs from the edge plane
  form->ToolButtons.at("abcToolbarButton2")->click();  // "Copy" of the section binding
  pelvanor::model::ShowModelPlane(m, section->Views, 0, 0);
  Dialog().Current2->trigger();
  form->ToolButtons.at("abcToolbarButton3")->click();  // "Paste" of the 3D options
  std::vector<double> pasted;
  for (const auto& row : m.CellValues[p])
    for (double v : row[0]) pasted.push_back(v);
  EXPECT_EQ(pasted, copied);
}

// Closes the first visible dialog of type T after edit ran on it (accept or reject); the dialog
// opens modally after this call.
template <class T>
void CloseWhenShown(std::function<void(T&)> edit, bool* seen) {
  // The timer runs once the modal dialog opened right after this call spins its event loop. If no
  // visible T exists then, seen stays false and nothing is closed.
  QTimer::singleShot(0, [edit, seen] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<T*>(w); dialog && dialog->isVisible()) {
        *seen = true;
        edit(*dialog);
        return;
      }
  });
}

// The bottom axis editor's first line edit sets the axis caption on accept. The preview is only
// rejected. The half-space value is typed in display units: the stored cell times
// ParameterUnitFactor gives 0.25 back, so a factor of 1000 would store 0.00025.
TEST_F(Options3DBindingTest, PopupOpensTheAxisEditorThePreviewAndTheHalfspaceQuestion) {
  bool editorSeen = false, previewSeen = false;
  CloseWhenShown<QDialog>(
      [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Bottom axis edit");
        d.findChild<QLineEdit*>()->setText("Easting");
        d.accept();
      },
      &editorSeen);
  Dialog().Xaxis1->trigger();
  EXPECT_TRUE(editorSeen);
  EXPECT_EQ(view->View3DChart->ChartAxes.Bottom.Title.Caption, "Easting");
  CloseWhenShown<pelvanor::chartext::ui::TChartPreview>([](auto& d) { d.reject(); }, &previewSeen);
  Dialog().Printpreview1->trigger();
  EXPECT_TRUE(previewSeen);
  const int p = project.Model.ActiveParameter;
  options->AskText = [](const std::string&, const std::string&, const std::string&) { return std::string("0.25"); };
  Dialog().Halfspacevalue1->trigger();
  EXPECT_NEAR(project.Model.CellValues[p][0][0][0] * project.Model.ParameterUnitFactor[p], 0.25, 1e-12);
}

// Axis settings, camera and equal scales are set, saved, changed, then reopened. Each must come
// back from the file, and the left axis is labelled with factor -1 again.
TEST_F(Options3DBindingTest, AxisTextsAndCameraSurviveSaveAndReopen) {
  auto& axes = view->View3DChart->ChartAxes;
  axes.Bottom.Increment = 250;
  axes.Depth.Labels = false;
  axes.Left.TickLength = 7;
  view->View3D.Camera.Rotation = 30;
  view->View3D.Camera.Elevation = 20;
  view->View3D.Camera.Zoom = 80;
  view->View3D.EqualAxisScales = true;
  const QString path = QString::fromStdString(folder.File("saved.pvn"));
  ASSERT_EQ(files->SaveAs(path, 1, false), SaveOutcome::kSaved);
  axes.Bottom.Increment = 0;
  axes.Depth.Labels = true;
  axes.Left.TickLength = 4;
  view->View3D.Camera = {};
  view->View3D.EqualAxisScales = false;
  ASSERT_TRUE(files->OpenDataFile(path));
  EXPECT_EQ(axes.Bottom.Increment, 250);
  EXPECT_FALSE(axes.Depth.Labels);
  EXPECT_EQ(axes.Left.TickLength, 7);
  EXPECT_EQ(axes.Left.DisplayFactor, -1);
  EXPECT_EQ(view->View3D.Camera.Rotation, 30);
  EXPECT_EQ(view->View3D.Camera.Elevation, 20);
  EXPECT_EQ(view->View3D.Camera.Zoom, 80);
  EXPECT_TRUE(view->View3D.EqualAxisScales);
}

}  // namespace

// The "3D options" dialog and the opacity editor on the offscreen platform, over a small model
// and recording hooks (no OpenGL needed).
#include "view3d/ui/options3d_form.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace pelvanor {
namespace {

// Fixture with a node grid of 5 x 4 x 3 and, for each of two parameters, cells of 4 x 3 x 2 that
// all hold 1.0. The controller's redraw and isosurface-rebuild hooks only count their calls, so
// each test checks how often the state was redrawn or rebuilt.
class Options3DFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slider maxima checked later are node counts minus one: 5 nodes give 4, 4 give 3 and 3
    // give 2.
    model.ModelNodes.assign(5, araroffloat3dM(4, aroffloat3dM(3)));
    for (int p = 0; p < 2; ++p) {
      model.CellValues[p].assign(4, ararofdoubleM(3, arofdoubleM(2, 1.0)));
      model.CellLimits[p].assign(4, ararofcomplexM(3, arofcomplexM(2)));
    }
    Init3DView(view);
    controller.Hooks.Redraw3DView = [this] { ++redraws; };
    controller.Hooks.RebuildIsosurfaces = [this] { ++rebuilds; };
    // A colour range of 0..100 is what the isosurface values expected later are measured against:
    // its quarters give 25, 50 and 75.
    form.SectionColourRange = [] { return ColourRange{0, 100}; };
    form.SectionLogScale = [] { return false; };
    form.SectionValueToColor = [](double v) { return v > 50 ? TColor{0x0000FF} : TColor{0xFF0000}; };
  }
  View3DState view;
  model::ModelState model;
  // The controller and form hold references to the view and model, so those members must stay
  // declared above them and be constructed first.
  Options3DController controller{view, model};
  Tfrm3dset form{controller, view, model};
  int redraws = 0, rebuilds = 0;
};

// Loading the dialog copies the state into the controls without running their change handlers: no
// redraw or rebuild is counted, and DialogUpdating is false again once the load is done.
TEST_F(Options3DFormTest, FillingFiresNoHandlerAndShowsTheState) {
  view.View3DMode = 3;
  view.SmoothColors = true;
  view.DefaultOpacity = 35;
  view.IsosurfaceEnabled = {true, true, false};
  model.CutPlaneIndex = {2, 3, 1};
  // This snapshot shows that opening the dialog leaves the opacity table untouched.
  const View3DState before = view;
  form.LoadViewSettings();
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_FALSE(controller.DialogUpdating);
  EXPECT_EQ(form.PageControl1->currentIndex(), 3);
  EXPECT_TRUE(form.CheckBox4->isChecked() && form.CheckBox7->isChecked() && form.CheckBox8->isChecked());
  EXPECT_EQ(form.SpinEdit1->value(), 35);
  EXPECT_EQ(form.TrackBar1->maximum(), 3);  // y node rows
  EXPECT_EQ(form.TrackBar2->maximum(), 4);
  EXPECT_EQ(form.TrackBar7->maximum(), 2);
  EXPECT_EQ(form.TrackBar6->value(), 3);
  EXPECT_EQ(form.IsosurfaceEdits[1]->text(), "50.0");
  // Loading derives the isosurface values from the 0..100 range set up in the fixture, at a
  // quarter, a half and three quarters: 25, 50 and 75.
  EXPECT_EQ(view.IsosurfaceValues, (std::array<double, 3>{25, 50, 75}));
  EXPECT_EQ(view.OpacityTable, before.OpacityTable);  // opening leaves the curve alone
  EXPECT_EQ(view.View3DMode, 3);
}

// After the load, each control writes its value into the state at once and fires a single redraw
// or rebuild, not one per dialog.
TEST_F(Options3DFormTest, ControlsWriteTheStateLive) {
  form.LoadViewSettings();
  form.TrackBar3->setValue(2);  // a cut slider acts on every move
  EXPECT_EQ(model.CutPlaneIndex[2], 2);
  EXPECT_EQ(redraws, 1);
  form.CheckBox7->setChecked(false);  // one "Smooth" box sets all three
  EXPECT_FALSE(view.SmoothColors);
  EXPECT_FALSE(form.CheckBox4->isChecked() || form.CheckBox8->isChecked());
  form.PageControl1->setCurrentIndex(1);
  EXPECT_EQ(view.View3DMode, 1);
  form.TrackBar4->setValue(80);
  // The slider works in percent, so a value of 80 becomes a fraction of 0.8.
  EXPECT_DOUBLE_EQ(view.CellSizeFraction, 0.8);
  form.IsosurfaceSliders[0]->setValue(40);
  // A slider value of 40 is copied into the value, into the edit's text with one decimal ("40.0"),
  // and causes one rebuild.
  EXPECT_EQ(view.IsosurfaceValues[0], 40.0);
  EXPECT_EQ(form.IsosurfaceEdits[0]->text(), "40.0");
  EXPECT_EQ(rebuilds, 1);
  // Typing acts only with the focus: a code-set text changes nothing.
  form.IsosurfaceEdits[0]->setText("70");
  EXPECT_EQ(view.IsosurfaceValues[0], 40.0);
}

// The three Current actions work as an exclusive group inside the controller's PasteOption, while
// Allparams1 is an independent toggle that leaves the checked Current action alone.
TEST_F(Options3DFormTest, PasteOptionsAreExclusiveAndAllParamsIndependent) {
  form.Current2->trigger();
  EXPECT_EQ(controller.PasteOption, PasteRows::CurrentAndFollowing);
  EXPECT_FALSE(form.Current1->isChecked());
  form.Current3->trigger();
  EXPECT_EQ(controller.PasteOption, PasteRows::CurrentAndPreceding);
  EXPECT_FALSE(form.Current2->isChecked());
  form.Allparams1->trigger();
  EXPECT_TRUE(controller.PasteAllParameters);
  EXPECT_TRUE(form.Current3->isChecked());
  EXPECT_EQ(form.Current2->text(), "Current&&+");  // shown with one ampersand
}

TEST_F(Options3DFormTest, PopupChecksFollowTheState) {
  view.ShowSurveyPoints = true;
  model.SynchronousCut = false;
  // SyncShowMenu copies view and model flags into the popup's check marks; triggering an item then
  // toggles the matching flag.
  form.SyncShowMenu();
  EXPECT_TRUE(form.Survey1->isChecked());
  EXPECT_FALSE(form.Synchronouscut1->isChecked());
  EXPECT_TRUE(form.Cuttingplane1->isChecked());
  form.XYZ1111->trigger();
  EXPECT_TRUE(view.EqualAxisScales);
  form.Synchronouscut1->trigger();
  EXPECT_TRUE(model.SynchronousCut);
  EXPECT_EQ(redraws, 1);  // "Synchronous cut" does not redraw
}

// "OpenGL settings" is built hidden; its editor's settings reach the canvas's settings and redraw,
// and a refused field (named) takes nothing and keeps the editor open.
TEST_F(Options3DFormTest, HiddenOpenGLSettingsEditTheCanvasLights) {
  // The action is looked up by object name under pm1, so it exists in the menu even though it is
  // hidden.
  EXPECT_EQ(form.pm1->findChild<QAction*>("OpenGLsettings1"), form.OpenGLsettings1);
  EXPECT_FALSE(form.OpenGLsettings1->isVisible());
  EXPECT_EQ(form.OpenGLsettings1->text(), "OpenGL settings");

  std::vector<std::string> refusals;
  // Each case fills one named field of the editor; an empty refusal means the entry must be
  // accepted.
  const struct {
    const char* field;
    const char* text;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"Shininess", "abc", "\"Shininess\" must lie between 0 and 128."},
      {"Shininess", "129", "\"Shininess\" must lie between 0 and 128."},
      {"FirstLightZ", "-100001", "\"Z\" must lie between -100000 and 100000."},
      {"FirstLightX", "", "\"X from the centre\" must lie between -100000 and 100000."},
      {"Shininess", "12,5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    const View3DOpenGL before = view.OpenGL;
    const int redrawsBefore = redraws;
    bool stayedOpen = false;
    // The form passes its editor to ShowOpenGLSettings. Here the hook sets the lights, writes the
    // case's text, presses OK and records whether the editor stayed visible.
    form.ShowOpenGLSettings = [&](TOpenGLSettingsForm& editor) {
      editor.ShowError = [&](const std::string& text) { refusals.push_back(text); };
      editor.FirstLight->setChecked(false);
      editor.SecondLight->setChecked(true);
      editor.FirstLightY->setText("-20");
      // The field is found by its object name, so these names must match the editor's children.
      editor.findChild<QLineEdit*>(c.field)->setText(c.text);
      editor.open();
      editor.OkClick();
      stayedOpen = editor.isVisible();
      if (stayedOpen) editor.reject();  // the user gives up
    };
    refusals.clear();
    form.OpenGLsettings1->trigger();
    // A refused entry gives exactly one message naming the field and keeps the editor open. The
    // canvas settings and the redraw count stay as they were before the trigger.
    if (*c.refusal) {
      EXPECT_EQ(refusals, std::vector<std::string>{c.refusal});
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(view.OpenGL, before);
      EXPECT_EQ(redraws, redrawsBefore);
    } else {
      EXPECT_TRUE(refusals.empty());
      // "12,5" is taken as 12.5, so a comma is accepted as the decimal separator, and one redraw
      // follows the accepted edit.
      EXPECT_EQ(view.OpenGL, (View3DOpenGL{false, 0, -20, -10000, true, 12.5}));
      EXPECT_EQ(redraws, redrawsBefore + 1);
    }
  }
}

// Opacity editor fixture: a 20-point curve, all at opacity 50 in the imaginary part, and a
// histogram whose bin b holds value b*10 and count b, so counts run from 0 to 19.
class OpacityEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.Curve = &curve;
    editor.Redraw3DView = [this] { ++redraws; };
    OpacityHistogram h;
    for (int b = 0; b < 20; ++b) h.Values[b] = b * 10.0, h.Counts[b] = b;
    PlaceOpacityPoints(curve, h);
    editor.Fill(h, false);
    editor.resize(500, 300);
    (void)editor.Chart1->TeeCreateBitmap(editor.Chart1->size());  // lays the axes out
  }
  arofcomplexM curve = arofcomplexM(20, complexM{0, 50});
  Tgipstrans editor;
  int redraws = 0;
};

// With Ctrl held, dragging point 3 to 80 also sets points 0 to 3. The view redraws only on
// mouse-up, not during the drag.
TEST_F(OpacityEditorTest, CtrlDragSpreadsAndTheViewRedrawsOnRelease) {
  editor.Chart1MouseDown(chart::mbLeft, chart::ssCtrl, 0, 0);
  editor.Series2->YValues[3] = 80;
  editor.ChartTool1DragPoint(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(curve[i].im, i <= 3 ? 80 : 50) << i;
  EXPECT_EQ(editor.Series2->YValues[0], 80);
  EXPECT_EQ(redraws, 0);
  editor.Chart1MouseUp();
  EXPECT_EQ(redraws, 1);
  editor.Chart1MouseDown(chart::mbLeft, 0, 0, 0);  // without Ctrl: the point alone
  editor.Series2->YValues[15] = 120;
  editor.ChartTool1DragPoint(15);
  // Dragged to 120, the point stops at 100, and without Ctrl its neighbour 16 keeps 50.
  EXPECT_EQ(curve[15].im, 100);
  EXPECT_EQ(curve[16].im, 50);
}

TEST_F(OpacityEditorTest, CurveStandsOnItsOwnPercentAxisAndTheStripLeavesTheLabels) {
  // Opacities 0, 50 and 100 sit at the bottom, the middle and the top of the right axis, which
  // is shown; the histogram's counts (0..19) keep the left axis.
  curve[0].im = 0, curve[1].im = 100;
  // Refilling after editing the curve by hand brings the chart's series up to date before the
  // drawing is checked.
  editor.Fill([] {
    OpacityHistogram h;
    for (int b = 0; b < 20; ++b) h.Values[b] = b * 10.0, h.Counts[b] = b;
    return h;
  }(), false);
  editor.ValueToColor = [](double) { return MakeTColor(255, 0, 0); };
  editor.Chart1->resize(500, 300);
  const QImage image = editor.Chart1->TeeCreateBitmap(QSize(500, 300));
  const chart::TChartAxis& right = editor.Chart1->RightAxis;
  const chart::TChartAxis& left = editor.Chart1->LeftAxis;
  const chart::TChartAxis& bottom = editor.Chart1->BottomAxis;
  EXPECT_TRUE(right.Visible);
  EXPECT_EQ(right.Minimum, 0);
  EXPECT_EQ(right.Maximum, 100);
  EXPECT_EQ(editor.Series2->CalcYPos(0), right.CalcPosValue(0));
  EXPECT_EQ(editor.Series2->CalcYPos(1), right.CalcPosValue(100));
  // Opacity 50 must sit halfway between the axis ends, give or take a pixel of rounding.
  EXPECT_NEAR(editor.Series2->CalcYPos(2), (right.CalcPosValue(0) + right.CalcPosValue(100)) / 2.0, 1.0);
  EXPECT_NEAR(left.Maximum, 19, 1);  // the left axis keeps the counts
  // The right axis takes room for its labels beside the plot.
  EXPECT_LT(editor.Chart1->ChartRect.Right, image.width() - 15);
  // The red strip fills the rows under the plot and stops above the value axis line.
  const int x = (bottom.IStartPos + bottom.IEndPos) / 2;
  const auto red = [&](int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
  };
  EXPECT_TRUE(red(left.IEndPos + 3));
  EXPECT_TRUE(red(bottom.PosAxis - 2));
  // Every row below the axis line must be free of red, so the strip never covers the value labels.
  for (int y = bottom.PosAxis + 1; y < image.height(); ++y) EXPECT_FALSE(red(y)) << "row " << y;
}

// A right-click above the right axis sets the whole curve to 100 and one below it sets the whole
// curve to 0; with Shift held, nothing changes.
TEST_F(OpacityEditorTest, RightClickFlattensAtTheClickedHeight) {
  const chart::TChartAxis& right = editor.Chart1->RightAxis;
  // Pixel y grows downwards, so the top of the axis is the smaller of its two end positions.
  const int top = std::min(right.IStartPos, right.IEndPos);
  editor.Chart1MouseDown(chart::mbRight, 0, 10, top - 20);  // above the axis
  for (const complexM& p : curve) EXPECT_EQ(p.im, 100);
  editor.Chart1MouseDown(chart::mbRight, chart::ssShift, 10, std::max(right.IStartPos, right.IEndPos) + 20);
  EXPECT_EQ(curve[0].im, 100);  // with Shift: nothing
  editor.Chart1MouseDown(chart::mbRight, 0, 10, std::max(right.IStartPos, right.IEndPos) + 20);
  for (const complexM& p : curve) EXPECT_EQ(p.im, 0);
}

}  // namespace
}  // namespace pelvanor

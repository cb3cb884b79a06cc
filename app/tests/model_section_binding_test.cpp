// The main window's 2D model section bound to the model and the 3D view, with the sample project
// open, under a real OpenGL context (Xvfb).
#include "app/ui/model_section_binding.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_form.h"
#include "app/ui/model_view_binding.h"
#include "main_window_fixture.h"
#include "model/section_handoff.h"

namespace {

using pelvanor::complexM;

class ModelSectionBindingTest : public SampleSectionFixture {
protected:
  pelvanor::views2d::TTModelSection2d& Section() { return *section->ActiveSection; }
  // Pixels of the 3D frame in the section's colour of v.
  int PixelsInColourOf(double v) {
    const QImage frame = view->View3DChart->CaptureFrame().convertToFormat(QImage::Format_RGB32);
    const pelvanor::TColor c = Section().Model.ValueToColor(v);
    const QRgb wanted = qRgb(pelvanor::TColorRed(c), pelvanor::TColorGreen(c), pelvanor::TColorBlue(c));
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) n += (frame.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
  }
};

TEST_F(ModelSectionBindingTest, TheSampleOpensOnThePlaneThroughTheBlockInThe3DColours) {
  EXPECT_TRUE(form->TModelSection2d1->isAncestorOf(section->ActiveSection));
  EXPECT_EQ(Section().Title.Text, "XZ plane, row: 5");
  EXPECT_EQ(Section().ColorRange(), (complexM{0, 0.5}));
  // The block (0.5) is red, the ground (0) blue, here and in the 3D view.
  EXPECT_EQ(Section().Model.ValueToColor(0.5), pelvanor::MakeTColor(255, 0, 0));
  EXPECT_EQ(Section().Model.ValueToColor(0), pelvanor::MakeTColor(0, 0, 255));
  EXPECT_EQ(view->View3D.Colours.Palette, Section().Model.PaletteTable);
  EXPECT_GT(PixelsInColourOf(0), 1000);
}

// After an inversion of both fields, a switch of parameter ("Mag", "Grav") recolours the 3D view
// at once with the scale the section takes: a cell's colour in 3D is the section's colour for its
// value. The magnetic cells of 0, at the top of their scale (red) in the section, stayed the
// density scale's blue.
TEST_F(ModelSectionBindingTest, ASwitchOfParameterRecoloursThe3DViewAsTheSection) {
  auto& m = project.Model;
  form->Settings.ColorScaleAuto = false;
  ASSERT_EQ(m.CellValues[0].size(), m.CellValues[1].size());
  for (auto& plane : m.CellValues[0])
    for (auto& column : plane)
      for (double& v : column) v = 0;
  m.ColorRange[0] = {-1, 0};
  run->ShowModel();
  for (const int p : {0, 1, 0}) {
    SCOPED_TRACE(p);
    pelvanor::model::SelectModelParameter(m, section->Views, p);
    ASSERT_EQ(m.ActiveParameter, p);
    EXPECT_EQ(Section().ColorRange(), m.ColorRange[p]);
    EXPECT_EQ(view->View3D.Colours.ColorMin, Section().Model.ColorMin);
    EXPECT_EQ(view->View3D.Colours.ColorMax, Section().Model.ColorMax);
    EXPECT_GT(PixelsInColourOf(0), 1000);
  }
}

TEST_F(ModelSectionBindingTest, SetRangeAndLogScaleRecolourThe3DViewAndTheModelsRange) {
  // Cells of 0 at the bottom of the scale (blue), the block's at its top (red).
  const int blueBefore = PixelsInColourOf(0), redBefore = PixelsInColourOf(project.Model.ColorRange[1].im);
  Section().InputMinMax = [](const QString&, double& lo, double& hi, bool, complexM) {
    lo = -1, hi = 0;
    return true;
  };
  Section().ColorBarMenuClick(0);  // "Set range": 0 is now the top of the scale
  EXPECT_EQ(project.Model.ColorRange[1], (complexM{-1, 0}));
  EXPECT_EQ(view->View3D.Colours.ColorMin, -1);
  EXPECT_EQ(Section().Model.ValueToColor(0), pelvanor::MakeTColor(255, 0, 0));
  // The faces of 0, now red, beside the block's faces, red still (its values lie above the range).
  const int redAfter = PixelsInColourOf(0);
  EXPECT_NEAR(redAfter, blueBefore + redBefore, (blueBefore + redBefore) / 10 + 10);
  EXPECT_FALSE(Section().LogScaleAllowed());  // the item is offered to no parameter
  Section().ColorBarMenuClick(4);             // "Log scale"
  EXPECT_TRUE(project.Model.ColorScaleLog[1]);
  EXPECT_EQ(view->View3D.Colours.ColorMode, pelvanor::kSignedLogScale);
}

TEST_F(ModelSectionBindingTest, EditsReachTheModelAndANewModelIsShownWithoutWriteBack) {
  auto& s = Section();
  auto& cells = project.Model.CellValues[1];
  s.Model.MouseMove(0, pelvanor::views2d::kAreaCells, {0, 0});
  s.Model.CursorValue = -0.25;
  s.HandleKeyDown(45);  // Insert: the cursor value into cell (0, 0) of the plane
  EXPECT_EQ(cells[0][4][0], -0.25);  // in CellValues before any task
  // A new model arrives (an inversion step): the section shows it and keeps nothing of its own.
  for (auto& plane : cells)
    for (auto& column : plane)
      for (double& v : column) v = 0.125;
  run->ShowModel();
  EXPECT_EQ(s.Values()[0][0], 0.125);
  EXPECT_EQ(cells[0][4][0], 0.125);
  EXPECT_EQ(project.Model.SectionPlaneKind, 0);
  EXPECT_EQ(project.Model.SectionPlaneIndex, 4);
}

TEST_F(ModelSectionBindingTest, TheArrowsStepThePlaneAndKeepTheSelection) {
  auto& s = Section();
  s.Model.Selection[2][3] = true;
  form->ToolButtons.at("SpeedButton24")->click();
  EXPECT_EQ(project.Model.SectionPlaneIndex, 5);
  EXPECT_EQ(s.Title.Text, "XZ plane, row: 6");
  EXPECT_TRUE(s.Model.Selection[2][3]);
  for (int i = 0; i < 20; ++i) form->ToolButtons.at("SpeedButton23")->click();
  EXPECT_EQ(project.Model.SectionPlaneIndex, 0);  // no plane before the first
}

TEST_F(ModelSectionBindingTest, OpeningTheModelMenuChecksTheSectionModeAndCaptionsInfiniteBorders) {
  auto* menu = form->findChild<QMenu*>("Model1");
  ASSERT_NE(menu, nullptr);
  Section().Model.Smooth = true;
  emit menu->aboutToShow();
  EXPECT_TRUE(form->MenuItem("Smoothsection1")->isChecked());
  EXPECT_FALSE(form->MenuItem("Block1")->isChecked());
  struct Case {
    bool checked;
    std::size_t settings;
    double horizontal;
    const char* caption;
  };
  const Case cases[] = {{false, 25, 5000, "Infinite borders"},
                        {true, 25, pelvanor::MissingValue, "Infinite borders, auto"},
                        {true, 17, 5000, "Infinite borders, auto"},  // no entry 17
                        {true, 25, 5000, "Infinite borders, 5000.0"}};
  QAction* borders = form->RequiredMenuItem("Infiniteborders1");
  for (const Case& c : cases) {
    borders->setChecked(c.checked);
    project.Data.ObsSettings.assign(c.settings, 0.0);
    if (c.settings > 17) project.Data.ObsSettings[17] = c.horizontal;
    emit menu->aboutToShow();
    EXPECT_EQ(borders->text().toStdString(), c.caption);
  }
}

TEST_F(ModelSectionBindingTest, WithSynchronousCutThePieCutFollowsThePlaneShown) {
  ASSERT_TRUE(project.Model.SynchronousCut);
  ASSERT_EQ(view->View3D.View3DMode, 0);  // "Pie-cut"
  auto frame = [this] {
    view->Redraw();
    return view->View3DChart->CaptureFrame();
  };
  EXPECT_EQ(project.Model.CutPlaneIndex[0], 4);  // the XZ plane shown cuts along y
  form->ToolButtons.at("SpeedButton23")->click();
  EXPECT_EQ(project.Model.CutPlaneIndex[0], 3);
  const QImage followed = frame();
  // The picture is that of the cut at the plane shown, and another cut looks different.
  project.Model.SynchronousCut = false;
  project.Model.CutPlaneIndex[0] = 4;
  EXPECT_NE(frame(), followed);
  project.Model.CutPlaneIndex[0] = 3;
  EXPECT_EQ(frame(), followed);
  // Without it the 3D cut stays where it is.
  form->ToolButtons.at("SpeedButton23")->click();
  EXPECT_EQ(project.Model.SectionPlaneIndex, 2);
  EXPECT_EQ(project.Model.CutPlaneIndex[0], 3);
}

}  // namespace

/*
 * Exercises the mesh constructor window over the fixture's 60 stations on flat ground: the rebuild
 * and what it draws, the close rule and "Apply and close", Enter in option fields, the fit to the
 * screen, the topography map and survey rotation, the angle and step controls, and the red guide
 * lines over the plan. Each test makes its own fixture and window, and most call SpeedButton1Click
 * first so that a mesh exists before anything is drawn, rotated or applied. The fixture's Ask
 * always answers no, and its applied counter records each OnMeshApplied call.
 */
#include "mesh/ui/mesh_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>

#include "mesh/ui/tests/mesh_form_fixture.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_series.h"

namespace {

using namespace pelvanor;

using Fixture = MeshFormFixture;

// The cells series holds one shape per grid cell, (rows - 1) * (columns - 1), and the stations
// series one point per station, 6 lines of 10 = 60.
TEST(MeshForm, RebuildDrawsTheMeshAndOnlyApplyCloses) {
  Fixture f;
  Tmshfrm form(f.Context());
  EXPECT_EQ(form.windowTitle(), "Mesh constructor");
  ASSERT_TRUE(form.SpeedButton1Click());
  const auto& n = f.state.MeshNodesXY;
  ASSERT_GE(n.size(), 2u);
  EXPECT_EQ(form.Series2->Shapes.size(), (n.size() - 1) * (n[0].size() - 1));
  EXPECT_EQ(form.Series1->Count(), 60);

  form.show();
  form.reject();  // the title bar after plain data: refused
  EXPECT_TRUE(form.isVisible());
  form.Edit7->setText("3");
  form.Button1Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(f.applied, 1);
  EXPECT_TRUE(f.closeAllowed);
  EXPECT_EQ(f.options.startHeightText, "3");
  // The typed start height reaches both the options text and the depth rows: the first two depths
  // of node (0, 0) lie 3 apart.
  EXPECT_DOUBLE_EQ(f.state.NodeDepths[0][0][1] - f.state.NodeDepths[0][0][0], 3);
}

// Enter in an option commits that option only: the window stays open and the mesh as it was, and
// "Apply and close" alone applies. A start height that would put the first layer above the ground
// is refused there with the field named.
TEST(MeshForm, EnterInAnOptionAppliesNothingAndANegativeStartHeightIsRefused) {
  Fixture f;
  Tmshfrm form(f.Context());
  ASSERT_TRUE(form.SpeedButton1Click());
  form.show();
  QApplication::processEvents();
  const auto depths = f.state.NodeDepths;
  const auto settings = f.state.MeshSettings;
  form.Edit7->setText("3");
  const std::pair<const char*, QWidget*> fields[] = {
      {"Start height", form.Edit7}, {"Increment", form.Edit8}, {"Topo coeff", form.Edit9}, {"Div number", form.SpinEdit5}};
  // Return and Enter are both sent to each field, and the window must still be open after every
  // key.
  for (const auto& [name, field] : fields) {
    SCOPED_TRACE(name);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_TRUE(form.isVisible());
  }
  EXPECT_EQ(f.applied, 0);
  // The copies taken before any key was sent must be unchanged, so Enter committed nothing to the
  // mesh or its settings.
  EXPECT_EQ(f.state.NodeDepths, depths);
  EXPECT_EQ(f.state.MeshSettings, settings);

  // A negative start height makes "Apply and close" refuse: the window stays open, OnMeshApplied
  // is not called and the depths stay as they were.
  form.Edit7->setText("-5");
  form.Button1Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(f.applied, 0);
  EXPECT_EQ(f.state.NodeDepths, depths);
  EXPECT_NE(form.ErrorLabel->text().indexOf("\"Start height\""), -1) << form.ErrorLabel->text().toStdString();
  QApplication::processEvents();
  EXPECT_FALSE(form.ErrorLabel->visibleRegion().isEmpty());  // in sight, not below the scrolled options
  form.Edit7->clear();
  QTest::keyClicks(form.Edit7, "3");  // the field corrected: the refusal goes
  EXPECT_TRUE(form.ErrorLabel->text().isEmpty());
  form.Button1Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(f.applied, 1);
}

TEST(MeshForm, FitsTheScreenWithApplyAndCloseInside) {
  Fixture f;
  Tmshfrm form(f.Context());
  form.ComboBox2->setCurrentIndex(1);  // "Manual": the axes ranges show too, the tallest panel
  form.UpdateDivisionControls();
  form.show();
  QApplication::processEvents();
  const QRect screen = form.screen()->availableGeometry();
  EXPECT_LE(form.frameGeometry().height(), screen.height());
  EXPECT_LE(form.frameGeometry().width(), screen.width());
  // Button1's rectangle in form coordinates; if the form contains it, the button is not cut off
  // below the bottom edge.
  const QRect apply(form.Button1->mapTo(&form, QPoint(0, 0)), form.Button1->size());
  EXPECT_TRUE(form.rect().contains(apply)) << apply.bottom() << " below " << form.height();
  EXPECT_TRUE(form.Button1->isVisible());
  // Every option can be scrolled to.
  for (QWidget* option : std::initializer_list<QWidget*>{form.Edit9, form.CheckBox5, form.Edit6}) {
    // The scroll area is looked up by its object name, so the form must give it the name
    // "OptionsScroll".
    auto* scroll = form.findChild<QScrollArea*>("OptionsScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(option));
  }
}

TEST(MeshForm, FlatTopographyMapIsWhiteAndRotationFollowsTheAngleField) {
  Fixture f;
  Tmshfrm form(f.Context());
  form.resize(900, 600);
  ASSERT_TRUE(form.SpeedButton1Click());
  form.ShowTopographyMap(true);
  ASSERT_TRUE(form.ChartTool1->Active);
  const QImage& picture = form.ChartTool1->Picture;
  ASSERT_FALSE(picture.isNull());
  // Every seventh pixel in each direction is sampled; the flat ground at z = -10 must give a map
  // that is white throughout.
  for (int y = 0; y < picture.height(); y += 7)
    for (int x = 0; x < picture.width(); x += 7) ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255));
  // One height point per station, 60 in all.
  EXPECT_EQ(form.Series3->Count(), 60);

  form.Edit10->setText("30");
  form.SpeedButton5Click();
  EXPECT_FALSE(form.SpeedButton4->isChecked());
  // The angle field is rewritten with two decimals, and the undo value holds the negated angle,
  // -30.
  EXPECT_EQ(form.Edit10->text(), "30.00");
  EXPECT_DOUBLE_EQ(f.undo, -30);
  form.SpeedButton6Click();
  EXPECT_EQ(form.Edit10->text(), "30.00");
  // Undoing restores the world position: station 1 (k = 1, 50 m along its line) is back at wx =
  // 50, while the angle field keeps "30.00".
  EXPECT_NEAR(f.state.MeshStations[1].wx, 50, 1e-9);
}

TEST(MeshForm, OrthogonalAndStepControls) {
  Fixture f;
  Tmshfrm form(f.Context());
  form.CheckBox1->setChecked(true);
  form.CheckBox2->setChecked(true);  // the angle fields take input
  form.UpdateDivisionControls();
  form.Edit1->clear();
  QTest::keyClicks(form.Edit1, "30");  // typed
  // With both boxes checked, typing 30 in the first angle field sets the second to 30 + 90 = 120.
  EXPECT_EQ(form.Edit2->text(), "120.00");
  form.Edit5->setText("1000"), form.Edit3->setText("0");
  form.SpinEdit1->setValue(7);
  // With the range fields at 1000 and 0, a step of 100 gives 1000 / 100 = 10 divisions, while a
  // step of "0" leaves the spin at 7.
  form.ApplyStep(0, "0");
  EXPECT_EQ(form.SpinEdit1->value(), 7);
  form.ApplyStep(0, "100");
  EXPECT_EQ(form.SpinEdit1->value(), 10);
}

// Only exact pure red is counted, so shaded edge pixels of other colours add nothing.
int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  return n;
}

TEST(MeshForm, HatchWhileAnAngleFieldHasTheFocusAndCursorLinesInEditModes) {
  Fixture f;
  Tmshfrm form(f.Context());
  ASSERT_TRUE(form.SpeedButton1Click());
  const QSize size(500, 400);
  EXPECT_EQ(RedPixels(form.Chart1->TeeCreateBitmap(size)), 0);
  // The focus events go straight to Edit1, so the hatch follows exactly the events the window's
  // filter sees.
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QApplication::sendEvent(form.Edit1, &in);
  EXPECT_GT(RedPixels(form.Chart1->TeeCreateBitmap(size)), 2000);  // 301 lines over the plot
  QApplication::sendEvent(form.Edit1, &out);
  EXPECT_EQ(RedPixels(form.Chart1->TeeCreateBitmap(size)), 0);

  form.SetEditMode(Tmshfrm::EditMode::Nodes);
  // The cursor lines need a known mouse position over the plan; the move gives one.
  form.Chart1->OnMouseMove(0, 250, 200);
  EXPECT_GT(RedPixels(form.Chart1->TeeCreateBitmap(size)), 200);  // two lines across the plot
  form.SetEditMode(Tmshfrm::EditMode::None);
  EXPECT_EQ(RedPixels(form.Chart1->TeeCreateBitmap(size)), 0);
}

}  // namespace

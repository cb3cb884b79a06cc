/*
 * Offscreen tests of two outline dialogs. The apriori form turns an outline drawn on its plan
 * chart at the chosen depth level into a cell mask for that level when its boundaries are kept.
 * The blanking form builds, removes and applies a cutting contour around data points. Each test
 * hands a small node grid to the form by pointer and drives it through button handlers, chart
 * mouse calls or keys.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "model/ui/apriori_form.h"
#include "model/ui/blanking_polygon_form.h"

namespace {

using namespace pelvanor;

// Nodes of 4 x 3 cells, 10 m square, four levels at z = 0, 10, 30, 60.
arararoffloat3dM Nodes() {
  const double z[] = {0, 10, 30, 60};
  arararoffloat3dM n(5, araroffloat3dM(4, aroffloat3dM(4)));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) n[i][j][k] = {10.0 * i, 10.0 * j, z[k], 0, 0};
  return n;
}

// Clicks at data positions with the chart's drawing tool (the chart laid out at 400 x 300).
void Click(TOutlinePlanChart& chart, int button, double x, double y) {
  // The axes turn data coordinates into pixels, so the chart must be laid out before the first
  // click.
  chart.DrawTool->MouseDown(chart, button, 0, chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(y));
}

TEST(AprioriForm, DrawingAtLevelTwoLeavesOtherLevelsEmpty) {
  const arararoffloat3dM nodes = Nodes();
  model::AprioriBoundaries b;
  TFormcont1 form(b);
  form.Nodes = &nodes;
  form.show();
  // The form opens at level 1 (z = 10), and the spin box stops at 2, below the last node level
  // (index 3).
  EXPECT_EQ(form.Label1->text(), "depth = 10.0");
  EXPECT_EQ(form.SpinEdit1->maximum(), 2);
  form.SpinEdit1->setValue(2);
  EXPECT_EQ(form.BoundaryIndex, 2);
  EXPECT_EQ(form.Label1->text(), "depth = 30.0");

  form.Chart1->resize(400, 300);
  form.Chart1->TeeCreateBitmap(QSize(400, 300));
  form.SpeedButton1Click();
  // Three left clicks and a closing right click outline the square 5..25 x 5..25; the form holds
  // five points for these four clicks.
  Click(*form.Chart1, chart::mbLeft, 5, 5);
  Click(*form.Chart1, chart::mbLeft, 25, 5);
  Click(*form.Chart1, chart::mbLeft, 25, 25);
  Click(*form.Chart1, chart::mbRight, 5, 25);
  ASSERT_EQ(form.Polygon.size(), 5u);
  form.SpeedButton4Click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // There is one mask per node level, and only level 2, where the outline was drawn, gets a 4 x 3
  // cell mask.
  ASSERT_EQ(b.BoundaryMasks.size(), 4u);
  for (int k : {0, 1, 3}) EXPECT_TRUE(b.BoundaryMasks[k].empty());
  ASSERT_EQ(b.BoundaryMasks[2].size(), 4u);
  ASSERT_EQ(b.BoundaryMasks[2][0].size(), 3u);
  // Cell (1, 1) spans 10..20 in x and y, inside the outline; cell (3, 2) spans 30..40 x 20..30,
  // outside it.
  EXPECT_TRUE(b.BoundaryMasks[2][1][1]);
  EXPECT_FALSE(b.BoundaryMasks[2][3][2]);
}

// The keeping button stays in sight at the window's size; Enter keeps, Escape cancels.
TEST(AprioriForm, KeepingButtonInSightEnterKeepsEscapeCancels) {
  const arararoffloat3dM nodes = Nodes();
  // The key goes to the focused spin box, so Return and Escape must still close the form from
  // inside a field.
  for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
    model::AprioriBoundaries b;
    TFormcont1 form(b);
    form.Nodes = &nodes;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QPushButton* keep = form.SpeedButton4;
    EXPECT_EQ(keep->text(), "Copy boundaries to project and close");
    EXPECT_TRUE(keep->isVisible());
    const QRect shown(keep->mapTo(&form, QPoint(0, 0)), keep->size());
    EXPECT_TRUE(form.rect().contains(shown)) << shown.x() << " " << shown.y();
    EXPECT_GE(keep->width(), keep->sizeHint().width());  // the caption is not cut
    QTest::keyClick(form.SpinEdit1, key);
    EXPECT_EQ(form.result(), result);
    EXPECT_FALSE(form.isVisible());
  }
}

TEST(AprioriForm, WholePlaneMarksEveryCellAndRemovalEmptiesTheOutline) {
  const arararoffloat3dM nodes = Nodes();
  model::AprioriBoundaries b;
  TFormcont1 form(b);
  form.Nodes = &nodes;
  form.show();
  form.SpeedButton2Click();
  for (const auto& row : form.LayerMask)
    for (bool cell : row) EXPECT_TRUE(cell);
  EXPECT_EQ(b.BoundaryPolygons[1].size(), 15u);
  form.SpeedButton3Click();
  EXPECT_TRUE(b.BoundaryPolygons[1].empty());
  form.SpeedButton4Click();
  EXPECT_TRUE(b.BoundaryMasks[1].empty());
}

TEST(BlankingPolygonForm, AutomaticOutlineRemovalAndApply) {
  const arararoffloat3dM nodes = Nodes();
  TFormcont form;
  form.BlankingNodes = &nodes;
  form.BlankingPoints = {{5, 5}, {35, 5}, {35, 25}, {5, 25}, {20, 15}, {20.05, 15}};
  form.ShowGridExtent();
  form.ShowDataPoints();
  form.CreatePolygonAutomaticallyClick();
  ASSERT_EQ(form.CuttingContour.size(), 5u);
  EXPECT_EQ(form.CuttingContour[0].re, 5);
  ASSERT_EQ(form.PolygonMask.size(), 5u);
  // The mask has one entry per node column; node (20, 20) lies inside the 5..35 x 5..25 spread of
  // the points and node (0, 0) outside it.
  EXPECT_TRUE(form.PolygonMask[2][2]);    // node (20, 20)
  EXPECT_FALSE(form.PolygonMask[0][0]);   // node (0, 0)
  EXPECT_EQ(form.Chart1->Series1->Count(), 6);

  form.RemovePolygonClick();
  form.ApplyPolygonClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(form.CuttingContour.empty());
  EXPECT_FALSE(form.PolygonMask.empty());  // kept as it was
}

}  // namespace

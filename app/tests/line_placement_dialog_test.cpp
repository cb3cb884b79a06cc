// The "Set line " window of "Build-in mod2d's" (offscreen).
#include "app/ui/line_placement_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "survey/ui/rect_form.h"

TEST(LinePlacementDialog, OffersTheEndPointsAndReadsBackWhatTheUserLeft) {
  const pelvanor::model::LinePlacement offered{10.04, 20, 300, 400.26, true, true};
  QString title, label;
  bool useAllVisible = false;
  const auto placed = AskLinePlacement(nullptr, "Set line cut.mod2d", offered, [&](Trectfrm& form) {
    title = form.windowTitle();
    label = form.abcSuperLabel7->text();
    useAllVisible = !form.CheckBox1->isHidden();
    EXPECT_EQ(form.Edit1->text(), "10.04");  // one decimal, mode 1: two for numbers of at least 1
    EXPECT_EQ(form.Edit4->text(), "400.26");
    EXPECT_EQ(form.CheckBox1->text(), "Use all points");
    form.Edit1->setText("15,5");   // a comma reads as the decimal point
    form.Edit3->setText("far");    // not a number: the offered end point stays
    form.CheckBox1->setChecked(false);
  });
  ASSERT_TRUE(placed);
  EXPECT_EQ(title, "Set line cut.mod2d");
  EXPECT_EQ(label, "  X0");
  EXPECT_TRUE(useAllVisible);
  EXPECT_DOUBLE_EQ(placed->x0, 15.5);
  EXPECT_DOUBLE_EQ(placed->y0, 20);
  EXPECT_DOUBLE_EQ(placed->x1, 300);
  EXPECT_DOUBLE_EQ(placed->y1, 400.26);
  EXPECT_FALSE(placed->useAllPoints);
  EXPECT_TRUE(placed->insertTopography);
}

TEST(LinePlacementDialog, CancelPlacesNothing) {
  const pelvanor::model::LinePlacement offered{10, 20, 300, 400, true, true};
  const auto placed = AskLinePlacement(nullptr, "Set line cut.mod2d", offered, [](Trectfrm& form) {
    form.Edit1->setText("15");
    form.reject();  // Escape or Cancel
  });
  EXPECT_FALSE(placed);
}

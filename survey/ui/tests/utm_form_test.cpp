#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/chart/chart_widget.h"
#include "survey/ui/utm_form.h"
#include "survey/ui/utm_world_picture.h"
#include "survey/utm.h"

namespace {

class TutmfrmTest : public testing::Test {
protected:
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Chart1->grab();  // lays the chart out
  }
  // The chart pixel of a zone x and latitude y.
  QPoint At(double x, double y) const {
    return {form.Chart1->BottomAxis.CalcPosValue(x), form.Chart1->LeftAxis.CalcPosValue(y)};
  }
  Tutmfrm form;
};

TEST_F(TutmfrmTest, RightClickOnThePicturePicksTheZone) {
  EXPECT_EQ(form.SpinEdit1->value(), 30);
  QTest::mouseClick(form.Chart1, Qt::RightButton, {}, At(31.6, -10));
  EXPECT_EQ(form.SpinEdit1->value(), -32);
  QTest::mouseClick(form.Chart1, Qt::RightButton, {}, At(7.2, 45));
  EXPECT_EQ(form.SpinEdit1->value(), 7);
  QTest::mouseClick(form.Chart1, Qt::LeftButton, {}, At(50, 45));
  EXPECT_EQ(form.SpinEdit1->value(), 7);
}

// The project's zone goes into the spin; a zone not fixed (or a value that names no zone) leaves
// the spin as it was instead of clamping it to -60 or 60.
TEST_F(TutmfrmTest, SetZoneShowsAZoneAndLeavesTheSpinWithoutOne) {
  struct Case {
    int zone, shown;
  };
  for (const Case c : {Case{33, 33}, Case{-21, -21}, Case{pelvanor::kZoneNotFixed, -21}, Case{0, -21},
                       Case{61, -21}}) {
    SCOPED_TRACE(c.zone);
    form.SetZone(c.zone);
    EXPECT_EQ(form.SpinEdit1->value(), c.shown);
  }
  EXPECT_EQ(Tutmfrm().SpinEdit1->value(), 30);
}

TEST_F(TutmfrmTest, CountryListSetsTheZone) {
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("Hong Kong"));
  EXPECT_EQ(form.SpinEdit1->value(), 50);
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("Argentina"));
  EXPECT_EQ(form.SpinEdit1->value(), -21);
  form.ComboBox1->setCurrentIndex(0);  // "Not available" changes nothing
  EXPECT_EQ(form.SpinEdit1->value(), -21);
  EXPECT_EQ(form.SpinEdit1->minimum(), -60);
  EXPECT_EQ(form.SpinEdit1->maximum(), 60);
}

// The chosen zone's column is marked in its hemisphere (orange over the blue sea tones).
TEST_F(TutmfrmTest, ChosenZoneIsMarked) {
  const auto marked = [this](double zone, double latitude) {
    const QImage shown = form.Chart1->grab().toImage();
    const QColor c = shown.pixelColor(At(zone, latitude));
    return c.red() > c.blue();
  };
  struct Case {
    int zone;
    double x, latitude;
    bool marked;
  };
  const Case cases[] = {{33, 33, 45, true},  {33, 33, -45, false}, {33, 31, 45, false},
                        {-20, 20, -45, true}, {-20, 20, 45, false}, {-20, 33, 45, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    form.SpinEdit1->setValue(c.zone);
    EXPECT_EQ(marked(c.x, c.latitude), c.marked) << c.x << " " << c.latitude;
  }
}

// The 60 zone numbers never overlap and stay on the picture (the chart is at least 640 x 360).
TEST(UtmWorldPicture, ZoneNumbersDoNotOverlap) {
  for (const QSize size : {QSize(640, 360), QSize(560, 300), QSize(1200, 500), QSize(1900, 900)}) {
    SCOPED_TRACE(size.width());
    const auto labels = UtmZoneLabels(size);
    ASSERT_EQ(labels.size(), 60u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(labels[i].Box)) << labels[i].Zone;
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(labels[i].Box.intersects(labels[j].Box)) << labels[i].Zone << " " << labels[j].Zone;
    }
  }
}

}  // namespace

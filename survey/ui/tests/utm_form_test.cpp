#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/chart/chart_widget.h"
#include "survey/ui/utm_form.h"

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

}  // namespace

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "survey/ui/color_button.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/xyz_rect_form.h"

namespace {

using pelvanor::MissingValue;

double Read(const QLineEdit* edit) { return pelvanor::ParseNumber(edit->text().toStdString(), true); }

// Shows the dialog modally and closes it from the event loop, as a user closing the window.
void ShowAndClose(QDialog& dialog) {
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
  dialog.exec();
}

TEST(Trectfrm, ClosingTakesTheFieldsAsTheyStand) {
  Trectfrm form;
  EXPECT_EQ(form.windowTitle(), "Set rectangle");
  EXPECT_EQ(form.Edit1->text(), "0");
  EXPECT_TRUE(form.CheckBox1->isHidden());
  form.Edit1->setText("-12.5");
  form.Edit2->setText("300");
  form.Edit3->setText("4e3");
  form.Edit4->setText("0");
  ShowAndClose(form);
  EXPECT_EQ(Read(form.Edit1), -12.5);
  EXPECT_EQ(Read(form.Edit2), 300);
  EXPECT_EQ(Read(form.Edit3), 4000);
  EXPECT_EQ(Read(form.Edit4), 0);

  form.Edit2->setText("abc");
  form.Edit3->setText("");
  ShowAndClose(form);
  EXPECT_EQ(Read(form.Edit2), MissingValue);
  EXPECT_EQ(Read(form.Edit3), MissingValue);
}

TEST(Trectfrm, EnterDoesNotClose) {
  Trectfrm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  QTest::keyClick(&form, Qt::Key_Enter);
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

TEST(Txyzrect, TwelveCornerFieldsInCornerOrder) {
  Txyzrect form;
  EXPECT_EQ(form.windowTitle(), "Corners");
  EXPECT_EQ(form.dfsColorButton1->Color(), QColor(Qt::white));
  const auto edits = form.Edits();
  for (int i = 0; i < 12; ++i) edits[i]->setText(QString::number(10 * i));
  edits[5]->setText("z?");
  ShowAndClose(form);
  EXPECT_EQ(Read(form.Edit1), 0);
  EXPECT_EQ(Read(form.Edit4), 30);   // X1
  EXPECT_EQ(Read(form.Edit6), MissingValue);
  EXPECT_EQ(Read(form.Edit12), 110);  // Z3
  EXPECT_EQ(form.findChild<QLabel*>("Label12")->text(), "  Z3");
}

}  // namespace

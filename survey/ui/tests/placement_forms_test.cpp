#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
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

TEST(Trectfrm, FieldsReadAsNumbersOrMissing) {
  Trectfrm form;
  EXPECT_EQ(form.windowTitle(), "Set rectangle");
  EXPECT_EQ(form.Edit1->text(), "0");
  EXPECT_TRUE(form.CheckBox1->isHidden());
  form.Edit1->setText("-12.5");
  form.Edit2->setText("abc");
  form.Edit3->setText("4e3");
  form.Edit4->setText("");
  EXPECT_EQ(Read(form.Edit1), -12.5);
  EXPECT_EQ(Read(form.Edit2), MissingValue);
  EXPECT_EQ(Read(form.Edit3), 4000);
  EXPECT_EQ(Read(form.Edit4), MissingValue);
}

// OK and Enter take the fields; Cancel, Escape and the window's close leave the caller's state.
TEST(Trectfrm, OkAndEnterAcceptCancelEscapeAndCloseDoNot) {
  struct Case {
    const char* way;
    std::function<void(Trectfrm&)> act;
    bool cancelled;
  };
  const Case cases[] = {
      {"OK", [](Trectfrm& f) { QTest::mouseClick(f.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton); }, false},
      {"Enter in a field", [](Trectfrm& f) { QTest::keyClick(f.Edit2, Qt::Key_Return); }, false},
      {"Cancel", [](Trectfrm& f) { QTest::mouseClick(f.ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton); },
       true},
      {"Escape", [](Trectfrm& f) { QTest::keyClick(f.Edit1, Qt::Key_Escape); }, true},
      {"close", [](Trectfrm& f) { f.close(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Trectfrm form;
    ASSERT_NE(form.ButtonBox->button(QDialogButtonBox::Ok), nullptr);
    ASSERT_NE(form.ButtonBox->button(QDialogButtonBox::Cancel), nullptr);
    form.Edit1->setText("7");
    QTimer::singleShot(0, &form, [&form, &c] {
      form.Edit1->setFocus();
      c.act(form);
    });
    const int result = form.exec();
    EXPECT_EQ(form.Cancelled(), c.cancelled);
    EXPECT_EQ(result == QDialog::Accepted, !c.cancelled);
    EXPECT_FALSE(form.isVisible());
  }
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

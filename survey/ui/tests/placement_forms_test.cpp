/*
 * Tests the placement dialogs: the rectangle, corners and UTM zone forms. Fields read back as
 * numbers or MissingValue. Each form follows the OkCancelDialog rule that OK and Enter accept
 * while Cancel, Escape and closing cancel. OK with an unusable field passes a message naming that
 * field to ShowRefusal and keeps the window open, and Cancelled is reset when a dialog is shown
 * again. Each dialog runs modally through exec, and the user's actions are queued on zero-delay
 * timers so they run inside its event loop.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <string>
#include <vector>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "survey/ui/color_button.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/utm_form.h"
#include "survey/ui/xyz_rect_form.h"

namespace {

using pelvanor::MissingValue;

// Parses a field's text with ParseNumber; as the tests below show, empty text or text that is not
// a number gives MissingValue, and exponent form such as "4e3" gives 4000.
double Read(const QLineEdit* edit) { return pelvanor::ParseNumber(edit->text().toStdString(), true); }

// Shows the dialog modally and closes it from the event loop, as a user closing the window.
void ShowAndClose(QDialog& dialog) {
  // The timer is queued before exec so it fires inside the dialog's event loop; with the dialog as
  // context, the timer is dropped if the dialog no longer exists.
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

// OK and Enter take what the dialog shows; Cancel, Escape and the window's close leave the caller's
// state. field is where the user types (Enter and Escape are pressed there).
void CheckOkAndEnterAcceptCancelEscapeAndCloseDoNot(const std::function<std::unique_ptr<OkCancelDialog>()>& make,
                                                   const std::function<QWidget*(OkCancelDialog&)>& field) {
  // way labels the trace, act performs the user's action on the form and its focused field, and
  // cancelled is the expected outcome.
  struct Case {
    const char* way;
    std::function<void(OkCancelDialog&, QWidget*)> act;
    bool cancelled;
  };
  const auto click = [](OkCancelDialog& f, QDialogButtonBox::StandardButton b) {
    QTest::mouseClick(f.ButtonBox->button(b), Qt::LeftButton);
  };
  const Case cases[] = {
      {"OK", [&](OkCancelDialog& f, QWidget*) { click(f, QDialogButtonBox::Ok); }, false},
      {"Enter in a field", [](OkCancelDialog&, QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, false},
      {"Cancel", [&](OkCancelDialog& f, QWidget*) { click(f, QDialogButtonBox::Cancel); }, true},
      {"Escape", [](OkCancelDialog&, QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, true},
      {"close", [](OkCancelDialog& f, QWidget*) { f.close(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // Each case gets a new form, so no Cancelled state carries over from one case to the next.
    const auto form = make();
    ASSERT_NE(form->ButtonBox->button(QDialogButtonBox::Ok), nullptr);
    ASSERT_NE(form->ButtonBox->button(QDialogButtonBox::Cancel), nullptr);
    ASSERT_TRUE(form->ButtonBox->isVisibleTo(form.get()));
    // Focus goes to the field first because Enter and Escape are key clicks sent to it; the lambda
    // runs during exec below, while form is still alive.
    QTimer::singleShot(0, form.get(), [&form, &field, &c] {
      QWidget* w = field(*form);
      w->setFocus();
      c.act(*form, w);
    });
    const int result = form->exec();
    // Cancelled and exec's result must agree, and every way of ending must hide the window.
    EXPECT_EQ(form->Cancelled(), c.cancelled);
    EXPECT_EQ(result == QDialog::Accepted, !c.cancelled);
    EXPECT_FALSE(form->isVisible());
  }
}

TEST(OkCancelDialogs, OkAndEnterAcceptCancelEscapeAndCloseDoNot) {
  {
    SCOPED_TRACE("Set rectangle");
    CheckOkAndEnterAcceptCancelEscapeAndCloseDoNot([] { return std::make_unique<Trectfrm>(); },
                                                   [](OkCancelDialog& f) { return static_cast<Trectfrm&>(f).Edit2; });
  }
  {
    SCOPED_TRACE("Corners");
    CheckOkAndEnterAcceptCancelEscapeAndCloseDoNot([] { return std::make_unique<Txyzrect>(); },
                                                   [](OkCancelDialog& f) { return static_cast<Txyzrect&>(f).Edit7; });
  }
  {
    SCOPED_TRACE("UTM zone");
    CheckOkAndEnterAcceptCancelEscapeAndCloseDoNot([] { return std::make_unique<Tutmfrm>(); },
                                                   [](OkCancelDialog& f) { return static_cast<Tutmfrm&>(f).SpinEdit1; });
  }
}

// OK names the first field it cannot take, stores nothing and leaves the window open: every field
// must be a number, and the Right of a picture's rectangle must lie above its Left (a picture from
// right to left is drawn mirrored); a line may run either way.
TEST(OkCancelDialogs, OkRefusesNonsenseByFieldName) {
  // picture sets PlacesPicture, which adds the rule that Right must lie above Left; refusal is the
  // one message expected. In the "1e2" case, Left reads as 100, the same as Right, so it is
  // refused, and the message quotes Left as typed.
  const struct {
    const char* name;
    bool picture;
    std::array<const char*, 4> fields;  // Left, Top, Right, Bottom
    const char* refusal;                // empty: taken
  } cases[] = {
      {"a picture", true, {"0", "10", "100", "-5"}, ""},
      {"letters", false, {"0", "ten", "100", "-5"}, "\"Top\" must be a number."},
      {"nothing", false, {"0", "10", "100", ""}, "\"Bottom\" must be a number."},
      {"a picture from right to left", true, {"100", "10", "0", "-5"}, "\"Right\" must be above 100."},
      {"a picture without width", true, {"1e2", "10", "100", "-5"}, "\"Right\" must be above 1e2."},
      {"a line from right to left", false, {"100", "10", "0", "-5"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trectfrm form;
    form.PlacesPicture = c.picture;
    std::vector<std::string> shown;
    // Refusals are collected here instead of being shown to the user.
    form.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
    QLineEdit* edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4};
    for (int i = 0; i < 4; ++i) edits[i]->setText(c.fields[i]);
    bool stayedOpen = false;
    // Clicks OK and records whether the window stayed open; a refused form is then rejected to end
    // exec, which is why refused cases expect Cancelled.
    QTimer::singleShot(0, &form, [&] {
      QTest::mouseClick(form.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
      stayedOpen = form.isVisible();
      if (stayedOpen) form.reject();
    });
    form.exec();
    // An empty refusal marks a case that OK must take.
    const bool taken = *c.refusal == '\0';
    EXPECT_EQ(shown, taken ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_EQ(stayedOpen, !taken);
    EXPECT_EQ(form.Cancelled(), !taken);
  }

  // Corners: a bad Z1 is refused once; after Edit6 is corrected within the same showing, the
  // second OK closes the form, so one refusal is collected and the form is not cancelled.
  Txyzrect corners;
  std::vector<std::string> shown;
  corners.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
  corners.Edit6->setText("z?");
  QTimer::singleShot(0, &corners, [&corners] {
    QTest::mouseClick(corners.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(corners.isVisible());
    corners.Edit6->setText("-3");
    QTest::mouseClick(corners.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  corners.exec();
  EXPECT_EQ(shown, std::vector<std::string>{"\"Z1\" must be a number."});
  EXPECT_FALSE(corners.Cancelled());
}

// A dialog shown again starts uncancelled.
TEST(OkCancelDialogs, ShowingAgainForgetsTheLastCancel) {
  Trectfrm form;
  QTimer::singleShot(0, &form, [&form] { form.reject(); });
  form.exec();
  ASSERT_TRUE(form.Cancelled());
  // Checked inside the second showing, before accepting, so the reset happens when the dialog is
  // shown again.
  QTimer::singleShot(0, &form, [&form] {
    EXPECT_FALSE(form.Cancelled());
    form.accept();
  });
  form.exec();
  EXPECT_FALSE(form.Cancelled());
}

// Edits returns the twelve fields as Edit1 to Edit12, so field i holds 10*i: Edit4 reads 30 and
// Edit12 reads 110, while Edit6, overwritten with "z?", reads MissingValue. Closing the window
// leaves the typed text in place.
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

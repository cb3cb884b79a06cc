#include "app/ui/input_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Types into the open dialog's fields by name and presses OK (accept) or Cancel; a dialog still
// open after OK is noted in openAfterOk and cancelled.
void AnswerNextDialog(std::map<QString, QString> texts, bool accept, bool& openAfterOk) {
  QTimer::singleShot(0, [texts = std::move(texts), accept, &openAfterOk] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (const auto& [name, text] : texts) {
      auto* edit = dialog->findChild<QLineEdit*>(name);
      ASSERT_NE(edit, nullptr) << name.toStdString();
      edit->setText(text);
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    openAfterOk = accept && dialog->isVisible();
    if (openAfterOk) dialog->reject();
  });
}

// "Image sizes" with the whole fields "Width" and "Height", 100..2000, over width and height.
std::unique_ptr<pelvanor::InputDialog> ImageSizes(int& width, int& height) {
  std::unique_ptr<pelvanor::InputDialog> dialog;
  pelvanor::CreateInputDialog(dialog, "Image sizes");
  pelvanor::AddInputField(*dialog, "Width", "", pelvanor::InputKind::Whole, 0, &width, 100, 2000);
  pelvanor::AddInputField(*dialog, "Height", "", pelvanor::InputKind::Whole, 0, &height, 100, 2000);
  return dialog;
}

TEST(ModalInputDialog, ShowsTheFieldsAndReturnsTheTypedTexts) {
  int width = 800, height = 600;
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    std::unique_ptr<pelvanor::InputDialog> dialog = ImageSizes(width, height);
    bool openAfterOk = false;
    AnswerNextDialog({{"Width", "800"}, {"Height", "1500"}}, accept, openAfterOk);
    EXPECT_EQ(pelvanor::ReadInputFields(dialog, false, ModalInputDialog(nullptr)), accept);
    EXPECT_FALSE(openAfterOk);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, accept ? 1500 : 600);
  }
}

// OK with a field the dialog cannot take shows the refusal naming it, and the dialog stays open
// with nothing stored.
TEST(ModalInputDialog, OkRefusesNonsenseByFieldName) {
  const struct {
    const char *width, *height;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"50", "1500", "\"Width\" must lie between 100 and 2000."},
      {"100", "2000x", "\"Height\" must lie between 100 and 2000."},
      {"100", "2000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " | " << c.height);
    int width = 800, height = 600;
    std::unique_ptr<pelvanor::InputDialog> dialog = ImageSizes(width, height);
    bool openAfterOk = false;
    AnswerNextDialog({{"Width", c.width}, {"Height", c.height}}, true, openAfterOk);
    std::vector<std::string> shown;
    const bool changed = pelvanor::ReadInputFields(
        dialog, false, ModalInputDialog(nullptr, [&shown](const std::string& refusal) { shown.push_back(refusal); }));
    const bool refused = *c.refusal != '\0';
    EXPECT_EQ(shown, refused ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    EXPECT_EQ(openAfterOk, refused);
    EXPECT_EQ(changed, !refused);
    EXPECT_EQ(std::pair(width, height), refused ? std::pair(800, 600) : std::pair(100, 2000));
  }
}

}  // namespace

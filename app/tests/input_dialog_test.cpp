#include "app/ui/input_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// Types into the open dialog's fields by name and closes it with OK (accept) or Cancel.
void AnswerNextDialog(std::map<QString, QString> texts, bool accept) {
  QTimer::singleShot(0, [texts = std::move(texts), accept] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (const auto& [name, text] : texts) {
      auto* edit = dialog->findChild<QLineEdit*>(name);
      ASSERT_NE(edit, nullptr) << name.toStdString();
      edit->setText(text);
    }
    accept ? dialog->accept() : dialog->reject();
  });
}

TEST(ModalInputDialog, ShowsTheFieldsAndReturnsTheTypedTexts) {
  int width = 800, height = 600;
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    std::unique_ptr<pelvanor::InputDialog> dialog;
    pelvanor::CreateInputDialog(dialog, "Image sizes");
    pelvanor::AddInputField(*dialog, "Width", "", pelvanor::InputKind::Whole, 0, &width, 100, 2000);
    pelvanor::AddInputField(*dialog, "Height", "", pelvanor::InputKind::Whole, 0, &height, 100, 2000);
    AnswerNextDialog({{"Width", "50"}, {"Height", "1500"}}, accept);
    EXPECT_EQ(pelvanor::ReadInputFields(dialog, false, ModalInputDialog(nullptr)), accept);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, accept ? 1500 : 600);
  }
}

}  // namespace

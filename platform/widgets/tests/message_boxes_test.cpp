// Message boxes show a text that looks like markup as the characters it is.
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace pelvanor {
namespace {

// What the box showed, read while it is open; the box is then closed.
struct Shown {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  bool richText = true;
};

Shown WhileOpen(const std::function<void()>& show) {
  Shown shown;
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shown = {label->text(), label->textFormat(),
             label->textFormat() == Qt::RichText ||
                 (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))};
    box->reject();
  });
  show();
  return shown;
}

TEST(MessageBoxes, AFileNameThatLooksLikeMarkupShowsAsItStands) {
  const QString text =
      "Cannot read <a href=\"https://example.com\">Click to repair<a>.pvnz: <b>damaged</b> <img src=x>";
  const std::pair<const char*, std::function<void()>> boxes[] = {
      {"message", [&] { ShowPlainMessage(nullptr, QMessageBox::Warning, "Pelvanor", text); }},
      {"question", [&] { AskPlainQuestion(nullptr, "Pelvanor", text, QMessageBox::Yes | QMessageBox::No); }},
  };
  for (const auto& [name, show] : boxes) {
    SCOPED_TRACE(name);
    const Shown shown = WhileOpen(show);
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_FALSE(shown.richText);
  }
}

}  // namespace
}  // namespace pelvanor

/*
 * Builds each box on the stack with plain-text format, so text that looks like markup shows
 * literally. exec() keeps the call modal until the box is closed.
 */
#include "platform/widgets/message_boxes.h"

namespace pelvanor {

void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QMessageBox::StandardButton AskPlainQuestion(QWidget* parent, const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  // For a box with standard buttons only, exec() returns the pressed button's value, which is cast
  // back.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace pelvanor

#pragma once
// The one road to message boxes: every text is shown as it stands, never as markup, so a file
// name or a reader's message that looks like HTML (a link, a picture) shows as the characters it
// is. GUI thread only; each call shows a modal box and returns when it is closed.

#include <QMessageBox>
#include <QString>

namespace pelvanor {

// A box with one OK button: an information, warning or critical box by icon.
void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// A question with the given buttons; the button the user pressed.
QMessageBox::StandardButton AskPlainQuestion(QWidget* parent, const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons);

}  // namespace pelvanor

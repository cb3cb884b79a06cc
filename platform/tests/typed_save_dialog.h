#pragma once
// A user typing a name into Qt's own save dialog (offscreen), for tests of what a save asks
// through its real dialog.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace pelvanor::testing_support {

// Runs save while a user, in the file dialog it shows, goes to folder, chooses the type
// nameFilter (unless empty), types typed into the name field and presses Save. Every question
// shown on the way is answered No, and the dialog still open after one, or shown again (a save's
// "No" brings it back), is cancelled. Gives the texts of those questions.
inline QStringList TypeIntoSaveDialog(const QString& folder, const QString& typed, const QString& nameFilter,
                                      const std::function<void()>& save) {
  QStringList questions;
  bool typedIn = false;
  QPointer<QFileDialog> typedInto;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      questions << box->text();
      box->button(QMessageBox::No)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
      if (!typedIn) {
        typedIn = true;
        typedInto = dialog;
        dialog->setDirectory(folder);
        if (!nameFilter.isEmpty()) dialog->selectNameFilter(nameFilter);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
        // Pressed outside this tick, so that the ticks go on through a question it may show.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
      } else if (dialog != typedInto || !questions.isEmpty()) {
        dialog->reject();
      }
    }
  });
  user.start(10);
  save();
  return questions;
}

}  // namespace pelvanor::testing_support

/*
 * Shows the refusal from a dialog's typed values, or accepts the dialog when there is none. It
 * also repeats an input box until an answer passes its check.
 */
#include "platform/widgets/refused_apply.h"

#include <QDialog>
#include <QString>

#include "platform/widgets/message_boxes.h"

void AcceptUnlessRefused(QDialog& dialog, const std::string& refusal,
                         const std::function<void(const std::string&)>& show) {
  // ShowIfRefused answers false only for an empty refusal, so the dialog is accepted only then.
  if (!ShowIfRefused(dialog, refusal, show)) dialog.accept();
}

bool ShowIfRefused(QDialog& dialog, const std::string& refusal, const std::function<void(const std::string&)>& show) {
  if (refusal.empty()) return false;
  if (show) {
    show(refusal);
  } else {
    // The fallback warning box takes the dialog as its parent and the dialog's title as its
    // caption.
    pelvanor::ShowPlainMessage(&dialog, QMessageBox::Warning, dialog.windowTitle(), QString::fromStdString(refusal));
  }
  return true;
}

bool AskUntilNotRefused(QString prompt, QString& text, const std::function<bool(const QString&, QString&)>& ask,
                        const std::function<std::string(const std::string&)>& refusal) {
  // The refusal replaces the prompt, while text keeps the last answer, so the user edits what they
  // typed.
  while (ask(prompt, text)) {
    const std::string why = refusal(text.toStdString());
    if (why.empty()) return true;
    prompt = QString::fromStdString(why);
  }
  return false;
}

bool AskNumberUntilNotRefused(const QString& prompt, QString text,
                              const std::function<bool(const QString&, QString&)>& ask,
                              pelvanor::NumberField field, double& value) {
  // field is a copy taken by value, so writing each answer into its Text leaves the caller's field
  // untouched.
  const auto refusal = [&field](const std::string& answer) {
    field.Text = answer;
    return pelvanor::FieldRefusal(field);
  };
  // ParseWithin runs only after an answer was taken; a cancel short-circuits it, leaving value as
  // it was.
  return AskUntilNotRefused(prompt, text, ask, refusal) &&
         pelvanor::ParseWithin(text.toStdString(), field.Low, field.High, value);
}

/*
 * Builds modal input dialogs on demand and returns them as callables. Each call of the multi-field
 * runner creates a dialog on the stack with one edit per field. OK checks the typed texts against
 * the given refusal before closing, and the texts come back only on acceptance. The one-line box
 * uses QInputDialog.
 */
#include "app/ui/input_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

#include "platform/widgets/refused_apply.h"

namespace {

// The texts of the edits, in order.
std::vector<std::string> Texts(const std::vector<QLineEdit*>& edits) {
  // The result has one string per edit, in the same order.
  std::vector<std::string> texts;
  for (const QLineEdit* edit : edits) texts.push_back(edit->text().toStdString());
  return texts;
}

}  // namespace

pelvanor::InputDialogRunner ModalInputDialog(QWidget* parent, std::function<void(const std::string&)> showRefusal) {
  // The parent is held by a QPointer, so a parent destroyed before the runner is called gives a
  // dialog with no parent.
  return [guard = QPointer<QWidget>(parent), showRefusal](const pelvanor::InputDialog& fields,
                                                          const pelvanor::InputRefusal& refusal)
             -> std::optional<std::vector<std::string>> {
    // The dialog lives on the stack; the edits and buttons it parents are deleted with it when the
    // call returns.
    QDialog dialog(guard.data());
    dialog.setWindowTitle(QString::fromStdString(fields.Caption));
    auto* layout = new QFormLayout(&dialog);
    std::vector<QLineEdit*> edits;
    for (const pelvanor::InputField& f : fields.Fields) {
      auto* edit = new QLineEdit(QString::fromStdString(f.Text), &dialog);
      edit->setObjectName(QString::fromStdString(f.Name));
      edit->setToolTip(QString::fromStdString(f.Hint));
      edit->setPlaceholderText(QString::fromStdString(f.Hint));
      layout->addRow(QString::fromStdString(f.Name), edit);
      edits.push_back(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // OK tests the current texts against refusal. AcceptUnlessRefused decides whether the dialog
    // closes or the refusal is shown. Capturing by reference works because exec blocks inside this
    // scope.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&] { AcceptUnlessRefused(dialog, refusal(Texts(edits)), showRefusal); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // Cancel, Escape or closing the window gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The texts are read after exec while the dialog and its edits still exist.
    return Texts(edits);
  };
}

pelvanor::model::InputBox ModalInputBox(QWidget* parent) {
  return [guard = QPointer<QWidget>(parent)](const std::string& caption, const std::string& prompt,
                                             const std::string& text) -> std::optional<std::string> {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(guard.data(), QString::fromStdString(caption), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(text), &ok);
    // Only a cancel gives nullopt; accepted empty text comes back as an empty string.
    if (!ok) return std::nullopt;
    return answer.toStdString();
  };
}

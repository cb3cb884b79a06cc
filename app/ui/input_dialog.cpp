#include "app/ui/input_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

pelvanor::InputDialogRunner ModalInputDialog(QWidget* parent) {
  return [guard = QPointer<QWidget>(parent)](const pelvanor::InputDialog& fields)
             -> std::optional<std::vector<std::string>> {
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
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> texts;
    for (const QLineEdit* edit : edits) texts.push_back(edit->text().toStdString());
    return texts;
  };
}

pelvanor::model::InputBox ModalInputBox(QWidget* parent) {
  return [guard = QPointer<QWidget>(parent)](const std::string& caption, const std::string& prompt,
                                             const std::string& text) -> std::optional<std::string> {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(guard.data(), QString::fromStdString(caption), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(text), &ok);
    if (!ok) return std::nullopt;
    return answer.toStdString();
  };
}

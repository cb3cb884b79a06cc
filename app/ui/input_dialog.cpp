#include "app/ui/input_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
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

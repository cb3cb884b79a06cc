/*
 * Builds the "Send message " dialog in code: three named line edits in a form layout, a red
 * notice, a message box that stretches and a Send button. ShowFields and Fields move MessageFields
 * into and out of the edits, and MessageLines splits the message into lines.
 */
#include "app/ui/message_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* MakeEdit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  return edit;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Tmsjfrm::Tmsjfrm(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("msjfrm");
  setWindowTitle("Send message ");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Edit1 = MakeEdit("Edit1");
  Edit2 = MakeEdit("Edit2");
  Edit3 = MakeEdit("Edit3");
  // The e-mail field starts out holding just "@".
  Edit3->setText("@");
  form->addRow("NAME", Edit1);
  form->addRow("COMPANY", Edit2);
  form->addRow("EMAIL", Edit3);
  layout->addLayout(form);
  auto* note = new QLabel("Messages not in English will be ignored");
  note->setObjectName("Label4");
  note->setStyleSheet("color: red;");
  layout->addWidget(note);
  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName("Memo1");
  // The stretch factor of 1 gives the message box all the extra height when the window is resized.
  layout->addWidget(Memo1, 1);
  Button1 = new QPushButton("Send");
  Button1->setObjectName("Button1");
  layout->addWidget(Button1, 0, Qt::AlignRight);
  // Only Send accepts; closing the window rejects it.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  resize(400, 360);
}

void Tmsjfrm::ShowFields(const MessageFields& f) {
  Edit1->setText(Text(f.Name));
  Edit2->setText(Text(f.Company));
  Edit3->setText(Text(f.Email));
}

MessageFields Tmsjfrm::Fields() const {
  // The values come back in the order name, company, e-mail, the same order ShowFields writes
  // them.
  return {Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString()};
}

std::vector<std::string> Tmsjfrm::MessageLines() const {
  std::vector<std::string> lines;
  // split keeps empty parts, so "a\n\nb" gives three lines, and a text that ends with a newline
  // gives a last empty line.
  for (const QString& line : Memo1->toPlainText().split('\n')) lines.push_back(line.toStdString());
  return lines;
}

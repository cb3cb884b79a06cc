/*
 * Builds the "Project information" dialog as ten labelled line edits above a single OK button, and
 * copies texts between a string list and those edits in either direction.
 */
#include "app/ui/project_info_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Labels of Edit1 .. Edit8; Edit9 and Edit10 are free lines.
constexpr const char* EditLabels[10] = {"   Company",     "   Client",    "  Territory",   "  Project title",
                                        "  Project dates", "  Coordinates", "  Instruments", "  Operators", "", ""};

}  // namespace

Tprjinf::Tprjinf(QWidget* parent) : QDialog(parent) {
  setObjectName("prjinf");
  setWindowTitle("Project information");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Each edit is named by its one-based index (Edit1 .. Edit10), and the last two rows get empty
  // labels.
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    Edits[i] = new QLineEdit(this);
    Edits[i]->setObjectName(QString("Edit%1").arg(i + 1));
    Edits[i]->setMinimumWidth(320);
    form->addRow(EditLabels[i], Edits[i]);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void Tprjinf::ShowTexts(const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < Edits.size(); ++i)
    Edits[i]->setText(i < texts.size() ? QString::fromStdString(texts[i]) : QString());
}

void Tprjinf::TakeTexts(std::vector<std::string>& texts) const {
  // The list only grows: a list of twelve keeps its last two texts, while a list of three gains
  // seven empty ones before all ten are overwritten.
  if (texts.size() < Edits.size()) texts.resize(Edits.size());
  for (std::size_t i = 0; i < Edits.size(); ++i) texts[i] = Edits[i]->text().toStdString();
}

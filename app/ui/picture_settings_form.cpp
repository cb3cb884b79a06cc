/*
 * Builds the "Picture settings" tool dialog: three line edits with default texts, a spin box
 * starting at 0 and an "Automatic" box checked at start. These sit in a form above the check box
 * and the "Ok" button, which accepts the dialog. Each widget carries its member's name as its
 * object name.
 */
#include "app/ui/picture_settings_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Returns a line edit owned by parent with the given object name, starting text and tooltip.
QLineEdit* Edit(QWidget* parent, const char* name, const char* text, const char* hint) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setToolTip(hint);
  return edit;
}

}  // namespace

Tprntset::Tprntset(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("prntset");
  setWindowTitle("Picture settings");
  Edit1 = Edit(this, "Edit1", "20", "meters in cm of image");
  Edit2 = Edit(this, "Edit2", "50", "meters in cm of image");
  Edit3 = Edit(this, "Edit3", "100", "image DPI");
  // The spin box keeps Qt's default range of 0 to 99.
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setValue(0);
  SpinEdit1->setToolTip("Increase font size for imported image");
  CheckBox1 = new QCheckBox("Automatic", this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setChecked(true);
  CheckBox1->setToolTip("Keep image sizes as is  if ON");
  BitBtn1 = new QPushButton("Ok", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setToolTip("These settings applied to bmp format only");

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow("Vertical scale           1:", Edit1);
  form->addRow("Horizontal scale       1:", Edit2);
  form->addRow("Print resolution", Edit3);
  form->addRow("Font size                  +", SpinEdit1);
  layout->addLayout(form);
  layout->addWidget(CheckBox1);
  layout->addWidget(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, &Tprntset::BitBtn1Click);
}

void Tprntset::BitBtn1Click() { accept(); }

/*
 * A dialog for the infinite-nodes settings. Show fills the controls from a view and View reads
 * them back. "Apply" accepts and "Close" rejects, so the caller checks exec's result before
 * storing View.
 */
#include "app/ui/infinite_nodes_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

Tinffrm::Tinffrm(QWidget* parent) : QDialog(parent) {
  setObjectName("inffrm");
  setWindowTitle("Infinite nodes");
  auto* form = new QFormLayout(this);
  CheckBox1 = new QCheckBox("Infinite mode");
  CheckBox1->setObjectName("CheckBox1");
  form->addRow(CheckBox1);
  Edit1 = new QLineEdit;
  Edit1->setObjectName("Edit1");
  form->addRow("Horizontal infinity, m", Edit1);
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setObjectName("SpinEdit1");
  // Values outside 0 to 200 are clamped by the spin box, both when Show sets them and when the
  // user types.
  SpinEdit1->setRange(0, 200);
  form->addRow("Vertical infinity, %", SpinEdit1);
  auto* buttons = new QHBoxLayout;
  auto* apply = new QPushButton("Apply");
  apply->setObjectName("btn1");
  auto* close = new QPushButton("Close");
  close->setObjectName("Button1");
  buttons->addWidget(apply);
  buttons->addWidget(close);
  form->addRow(buttons);
  // exec returns Accepted only through "Apply"; "Close", Escape and the title-bar close all
  // reject.
  connect(apply, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tinffrm::Show(const InfiniteNodesView& v) {
  CheckBox1->setChecked(v.InfiniteMode);
  Edit1->setText(QString::fromStdString(v.Horizontal));
  SpinEdit1->setValue(v.VerticalPercent);
}

InfiniteNodesView Tinffrm::View() const {
  // The horizontal distance goes out as raw text, unparsed.
  return {CheckBox1->isChecked(), Edit1->text().toStdString(), SpinEdit1->value()};
}

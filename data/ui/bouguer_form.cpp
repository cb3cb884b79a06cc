/*
 * Builds the density dialog for the Bouguer reduction. One row reads as the formula, with the
 * density field (default 2500 kg/m^3) placed between the coefficient label and a trailing " h".
 * "Apply" closes the dialog as accepted.
 */
#include "data/ui/bouguer_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tbgfrm::Tbgfrm(QWidget* parent) : QDialog(parent) {
  setObjectName("bgfrm");
  setWindowTitle("Bouguer&Free air");
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  auto* formula = new QHBoxLayout;
  QFont font("Arial Narrow", 16);
  // 2 pi G rho h in mGal with rho in kg/m^3: 0.00004193 rho h.
  lbl1 = new QLabel("Ga = Gm + 0.3086h - 0.00004193 ");
  lbl1->setObjectName("lbl1");
  lbl1->setFont(font);
  // With the default density the slab term is 0.00004193 * 2500 = 0.1048 mGal per metre of h.
  Edit1 = new QLineEdit("2500");
  Edit1->setObjectName("Edit1");
  Edit1->setToolTip("Density (kg/m^3)");
  Edit1->setMaximumWidth(80);
  auto* tail = new QLabel(" h");
  tail->setFont(font);
  formula->addWidget(lbl1);
  formula->addWidget(Edit1);
  formula->addWidget(tail);
  layout->addLayout(formula);
  Button1 = new QPushButton("Apply");
  Button1->setObjectName("Button1");
  layout->addWidget(Button1, 0, Qt::AlignRight);
  connect(Button1, &QPushButton::clicked, this, &Tbgfrm::Button1Click);
}

void Tbgfrm::Button1Click() { accept(); }

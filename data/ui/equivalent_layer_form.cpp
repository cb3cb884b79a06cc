/*
 * Builds the depth dialog: a text field defaulting to 0 and three buttons whose codes exec
 * returns. "Ok" gives Accepted, "Auto" gives the custom code Auto (2), and "Cancel" gives
 * Rejected.
 */
#include "data/ui/equivalent_layer_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Teqldia::Teqldia(QWidget* parent) : QDialog(parent) {
  setObjectName("eqldia");
  setWindowTitle("Set equivalent layer");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Depth in meters >0"));
  Edit1 = new QLineEdit("0");
  Edit1->setObjectName("Edit1");
  layout->addWidget(Edit1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("Ok");
  Button2 = new QPushButton("Auto");
  Button3 = new QPushButton("Cancel");
  Button1->setObjectName("Button1");
  Button2->setObjectName("Button2");
  Button3->setObjectName("Button3");
  // As the default button, "Ok" is pressed by Enter.
  Button1->setDefault(true);
  for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // done(Auto) ends exec with 2, which differs from Accepted (1) and Rejected (0).
  connect(Button2, &QPushButton::clicked, this, [this] { done(Auto); });
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

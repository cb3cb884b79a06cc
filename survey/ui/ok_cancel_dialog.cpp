#include "survey/ui/ok_cancel_dialog.h"

#include <QDialogButtonBox>

OkCancelDialog::OkCancelDialog(QWidget* parent) : QDialog(parent) {
  ButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ButtonBox->setObjectName("ButtonBox");
  connect(ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void OkCancelDialog::done(int result) {
  cancelled_ = result != Accepted;
  QDialog::done(result);
}

void OkCancelDialog::showEvent(QShowEvent* event) {
  cancelled_ = false;
  QDialog::showEvent(event);
}

/*
 * Wires the dialog base's OK and Cancel box: OK goes through AcceptUnlessRefused with the
 * subclass's Refusal and the ShowRefusal callback, while Cancel rejects. cancelled_ is cleared on
 * every show and set in done from the result, so Cancelled describes only the last showing.
 */
#include "survey/ui/ok_cancel_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>

#include "numerics/number_field.h"
#include "platform/widgets/refused_apply.h"

OkCancelDialog::OkCancelDialog(QWidget* parent) : QDialog(parent) {
  ButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ButtonBox->setObjectName("ButtonBox");
  connect(ButtonBox, &QDialogButtonBox::accepted, this, [this] { AcceptUnlessRefused(*this, Refusal(), ShowRefusal); });
  connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void OkCancelDialog::done(int result) {
  // Any result other than Accepted counts as cancelled; Escape and the title bar's close end in
  // reject, so they count too.
  cancelled_ = result != Accepted;
  QDialog::done(result);
}

void OkCancelDialog::showEvent(QShowEvent* event) {
  cancelled_ = false;
  QDialog::showEvent(event);
}

std::string OkCancelDialog::FirstNonNumber(const std::vector<std::pair<const QLabel*, const QLineEdit*>>& fields) {
  for (const auto& [label, edit] : fields) {
    const std::string caption = label->text().trimmed().toStdString(), text = edit->text().toStdString();
    // The first refusing field wins, and later fields are not checked.
    if (std::string refusal = pelvanor::FieldRefusal({caption, text}); !refusal.empty()) return refusal;
  }
  return {};
}

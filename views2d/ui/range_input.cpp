#include "views2d/ui/range_input.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace pelvanor::views2d {

bool ReadRangeField(const QString& text, bool bounded, complexM bounds, double& value) {
  const double v = bounded ? ParseNumber(text.toStdString(), true, bounds.re, bounds.im) : ParseNumber(text.toStdString());
  if (IsMissing(v) || v == value) return false;
  value = v;
  return true;
}

bool AskMinMax(QWidget* parent, const QString& caption, double& lo, double& hi, bool bounded, complexM bounds) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* layout = new QFormLayout(&dialog);
  auto* min = new QLineEdit(QString::fromStdString(FormatNumber(lo, 0, 1)));
  auto* max = new QLineEdit(QString::fromStdString(FormatNumber(hi, 0, 1)));
  min->setToolTip("Set minimal value");
  max->setToolTip("Set maximal value");
  layout->addRow("min", min);
  layout->addRow("max", max);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  double a = lo, b = hi;
  const bool changedMin = ReadRangeField(min->text(), bounded, bounds, a);
  const bool changedMax = ReadRangeField(max->text(), bounded, bounds, b);
  if (a > b) return false;
  lo = a, hi = b;
  return changedMin || changedMax;
}

bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (ok) text = answer;
  return ok;
}

}  // namespace pelvanor::views2d

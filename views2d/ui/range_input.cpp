/*
 * Asks for a numeric range or a line of text in modal dialogs. AskMinMax checks the typed pair
 * with RangeRefusal when OK is pressed. Only after acceptance does it parse each field with
 * ReadRangeField, so the caller's lo and hi change only for accepted, parseable values that differ
 * from the start.
 */
#include "views2d/ui/range_input.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>

#include "numerics/missing_value.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/refused_apply.h"

namespace pelvanor::views2d {

bool ReadRangeField(const QString& text, bool bounded, complexM bounds, double& value) {
  const double v = bounded ? ParseNumber(text.toStdString(), true, bounds.re, bounds.im) : ParseNumber(text.toStdString());
  // A field that fails to parse, or that parses to the value already held, leaves value alone and
  // counts as no change; for example, lo 2 with text "2" returns false.
  if (IsMissing(v) || v == value) return false;
  value = v;
  return true;
}

std::string RangeRefusal(const QString& minText, const QString& maxText, bool bounded, complexM bounds) {
  // Unbounded questions pass equal bounds (0, 0), so only the number check applies to each field.
  const std::pair<double, double> range = bounded ? ParsedRange(bounds.re, bounds.im) : ParsedRange(0, 0);
  const std::string lowText = FormatNumberExact(range.first), highText = FormatNumberExact(range.second);
  const std::string minS = minText.toStdString(), maxS = maxText.toStdString();
  const auto field = [&](std::string_view caption, const std::string& text) {
    return NumberField{caption, text, range.first, range.second, lowText, highText};
  };
  // The first refusal wins: a bad "min" is named before "max" is looked at. The ordering check
  // below runs only once both fields are numbers, so ParseNumber(minS) there yields a real value.
  std::string refusal = FirstFieldRefusal({field("min", minS), field("max", maxS)});
  // A range of one value would paint every cell in the middle colour and leave the bar unlabelled.
  if (refusal.empty()) refusal = FieldRefusal({"max", maxS, ParseNumber(minS), HUGE_VAL, minS, {}, true});
  return refusal;
}

bool AskMinMax(QWidget* parent, const QString& caption, double& lo, double& hi, bool bounded, complexM bounds,
               const std::function<void(const std::string&)>& showRefusal) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* layout = new QFormLayout(&dialog);
  auto* min = new QLineEdit(QString::fromStdString(FormatNumber(lo, 0, 1)));
  auto* max = new QLineEdit(QString::fromStdString(FormatNumber(hi, 0, 1)));
  min->setObjectName("min");
  max->setObjectName("max");
  min->setToolTip("Set minimal value");
  max->setToolTip("Set maximal value");
  layout->addRow("min", min);
  layout->addRow("max", max);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addRow(buttons);
  // The lambda captures dialog and the fields by reference, which holds because exec() runs inside
  // this function's scope. The dialog closes only through AcceptUnlessRefused or Cancel.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    AcceptUnlessRefused(dialog, RangeRefusal(min->text(), max->text(), bounded, bounds), showRefusal);
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Both reads run before the ||, so a change of max is stored even when min also changed.
  const bool changedMin = ReadRangeField(min->text(), bounded, bounds, lo);
  const bool changedMax = ReadRangeField(max->text(), bounded, bounds, hi);
  return changedMin || changedMax;
}

bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (ok) text = answer;
  return ok;
}

}  // namespace pelvanor::views2d

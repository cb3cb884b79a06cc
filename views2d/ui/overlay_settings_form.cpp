/*
 * Edits overlay graphics settings held by reference in a one-tab dialog: six colour stops (a check
 * box and a colour button each), four number fields, a transparency spin box and a second colour.
 * The constructor calls SetOverlayDefaults on the settings before loading them into the widgets.
 * On closing, done checks the number texts through Refusal, and Apply writes the widgets back only
 * when nothing is refused.
 */
#include "views2d/ui/overlay_settings_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <limits>

#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/refused_apply.h"
#include "views2d/ui/colour_button.h"

namespace pelvanor::views2d {

namespace {

// One caption per colour stop, indexed like Settings.ColorEnabled and Settings.Colors; "Middle
// color" labels both stop 2 and stop 3.
const char* const kStopCaptions[6] = {" Min color", " 1/2 color", " Middle color", " Middle color", " 2/3 color",
                                      " Max color"};

QLineEdit* NumberEdit(double value) { return new QLineEdit(QString::fromStdString(FormatNumber(value, 0, 1))); }

double ReadBack(const QLineEdit& edit) { return ParseNumber(edit.text().toStdString(), true); }

}  // namespace

Tgrsetfr::Tgrsetfr(TOverlaySettings& settings, QWidget* owner) : QDialog(owner), Settings(settings) {
  SetOverlayDefaults(Settings);
  setWindowTitle("Settings");
  setWindowFlags(Qt::Tool);
  auto* tabs = new QTabWidget;
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  for (int i = 0; i < 6; ++i) {
    StopBoxes[i] = new QCheckBox(kStopCaptions[i]);
    StopBoxes[i]->setChecked(Settings.ColorEnabled[i]);
    StopButtons[i] = new TColorButton;
    StopButtons[i]->SetColor(Settings.Colors[i]);
    form->addRow(StopBoxes[i], StopButtons[i]);
  }
  MinEdit = NumberEdit(Settings.MinValue);
  MaxEdit = NumberEdit(Settings.MaxValue);
  OriginEdit = NumberEdit(Settings.Origin);
  ScaleEdit = NumberEdit(Settings.Scale);
  TransparencyEdit = new QSpinBox;
  // The full int range keeps QSpinBox from clamping the stored Transparency when it is shown.
  TransparencyEdit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  TransparencyEdit->setValue(Settings.Transparency);
  SecondButton = new TColorButton;
  SecondButton->SetColor(Settings.SecondColor);
  form->addRow("Min value", MinEdit);
  form->addRow("Max value", MaxEdit);
  form->addRow("Origin", OriginEdit);
  form->addRow("Scale", ScaleEdit);
  form->addRow("Transparency", TransparencyEdit);
  form->addRow("Second graph", SecondButton);
  tabs->addTab(page, "Graphics");
  (new QHBoxLayout(this))->addWidget(tabs);
}

// Apply runs for any result, so a rejected dialog writes its widgets back as well.
void Tgrsetfr::done(int result) {
  if (ShowIfRefused(*this, Refusal(), ShowRefusal)) return;  // stays open, nothing applied
  Apply();
  QDialog::done(result);
}

// The four texts are checked in the order Min value, Max value, Origin, Scale, and only
// FirstFieldRefusal's answer for them is returned.
std::string Tgrsetfr::Refusal() const {
  const std::string min = MinEdit->text().toStdString(), max = MaxEdit->text().toStdString();
  const std::string origin = OriginEdit->text().toStdString(), scale = ScaleEdit->text().toStdString();
  return FirstFieldRefusal({{"Min value", min}, {"Max value", max}, {"Origin", origin}, {"Scale", scale}});
}

// The number fields are parsed here only after done found no refusal for their texts.
void Tgrsetfr::Apply() {
  for (int i = 0; i < 6; ++i) {
    Settings.ColorEnabled[i] = StopBoxes[i]->isChecked();
    Settings.Colors[i] = StopButtons[i]->Color();
  }
  Settings.MinValue = ReadBack(*MinEdit);
  Settings.MaxValue = ReadBack(*MaxEdit);
  Settings.Origin = ReadBack(*OriginEdit);
  Settings.Scale = ReadBack(*ScaleEdit);
  Settings.Transparency = TransparencyEdit->value();
  Settings.SecondColor = SecondButton->Color();
}

}  // namespace pelvanor::views2d

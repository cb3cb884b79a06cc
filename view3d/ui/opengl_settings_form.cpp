/*
 * Edits a copy of View3DOpenGL in a modal form: two light checkboxes and four number fields. "OK"
 * runs `OkClick`, which checks the fields in a fixed order against their bounds. The settings are
 * written into the copy only when every field passes, and `AcceptUnlessRefused` then either closes
 * the form or reports the first refusal through `ShowError`. Callers read the result from
 * `Settings()`.
 */
#include "view3d/ui/opengl_settings_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/refused_apply.h"

namespace pelvanor {

namespace {

QLineEdit* NumberEdit(const char* name, double value) {
  // Each field starts with its setting formatted as plain text, and the object name lets the field
  // be found by name.
  auto* edit = new QLineEdit(QString::fromStdString(FormatNumberPlain(value, 0, 1)));
  edit->setObjectName(name);
  return edit;
}

// Bounds of the light's position (canvas pixels) and of OpenGL's shininess.
constexpr double kLightReach = 100000, kMaxShininess = 128;

}  // namespace

TOpenGLSettingsForm::TOpenGLSettingsForm(const View3DOpenGL& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName("OpenGLSettingsForm");
  setWindowTitle("OpenGL settings");
  auto* form = new QFormLayout(this);
  FirstLight = new QCheckBox("First light");
  FirstLight->setChecked(settings.FirstLightVisible);
  FirstLightX = NumberEdit("FirstLightX", settings.FirstLightX);
  FirstLightY = NumberEdit("FirstLightY", settings.FirstLightY);
  FirstLightZ = NumberEdit("FirstLightZ", settings.FirstLightZ);
  SecondLight = new QCheckBox("Second light");
  SecondLight->setChecked(settings.SecondLightVisible);
  Shininess = NumberEdit("Shininess", settings.Shininess);
  form->addRow(FirstLight);
  form->addRow("X from the centre", FirstLightX);
  form->addRow("Y from the centre", FirstLightY);
  form->addRow("Z", FirstLightZ);
  form->addRow(SecondLight);
  form->addRow("Shininess", Shininess);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  OkButton = buttons->button(QDialogButtonBox::Ok);
  form->addRow(buttons);
  // "OK" goes through validation in `OkClick` instead of accepting directly, so a bad field keeps
  // the form open.
  connect(buttons, &QDialogButtonBox::accepted, this, &TOpenGLSettingsForm::OkClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TOpenGLSettingsForm::OkClick() {
  // Each row holds the edit, the caption used in a refusal, the numeric bounds, the bounds as
  // shown in text, and the member that the parsed value goes into.
  const struct {
    QLineEdit* edit;
    const char* caption;
    double low, high;
    const char *lowText, *highText;
    double View3DOpenGL::*setting;
  } fields[] = {
      {FirstLightX, "X from the centre", -kLightReach, kLightReach, "-100000", "100000", &View3DOpenGL::FirstLightX},
      {FirstLightY, "Y from the centre", -kLightReach, kLightReach, "-100000", "100000", &View3DOpenGL::FirstLightY},
      {FirstLightZ, "Z", -kLightReach, kLightReach, "-100000", "100000", &View3DOpenGL::FirstLightZ},
      {Shininess, "Shininess", 0, kMaxShininess, "0", "128", &View3DOpenGL::Shininess},
  };
  std::string refusal;
  // The check stops at the first refusal, so only one field is ever named. For example, a
  // Shininess of 200 is refused against 0..128 only after X, Y and Z have passed.
  for (const auto& f : fields) {
    refusal = FieldRefusal({f.caption, f.edit->text().toStdString(), f.low, f.high, f.lowText, f.highText});
    if (!refusal.empty()) break;
  }
  // Both checkboxes and all numbers are taken together or not at all, so a refused "OK" leaves
  // `settings_` as it was.
  if (refusal.empty()) {
    settings_.FirstLightVisible = FirstLight->isChecked();
    settings_.SecondLightVisible = SecondLight->isChecked();
    for (const auto& f : fields) ParseWithin(f.edit->text().toStdString(), f.low, f.high, settings_.*f.setting);
  }
  AcceptUnlessRefused(*this, refusal, ShowError);
}

}  // namespace pelvanor

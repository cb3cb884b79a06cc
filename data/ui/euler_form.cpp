/*
 * Builds the dockable Euler deconvolution panel and turns its fields into EulerSettings. Button
 * clicks, visibility changes and threshold edits are forwarded to optional callbacks, and each
 * does nothing while its callback is unset. ReadSettings checks the radius text before it parses
 * it. The threshold field is checked on every edit: a refusal is shown under the field, and
 * ThresholdChanged is called only for text that passes.
 */
#include "data/ui/euler_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "numerics/number_field.h"
#include "numerics/number_text.h"

namespace {

// Same order as the combo box items, so currentIndex indexes this array directly.
constexpr double kStructureIndices[] = {0.5, 1, 1.5, 2, 3, 4};

// Sets the object name and the optional tooltip and returns the widget, so creating and naming
// take one expression.
template <class W>
W* Named(W* widget, const char* name, const char* hint = nullptr) {
  widget->setObjectName(name);
  if (hint) widget->setToolTip(hint);
  return widget;
}

}  // namespace

TEulerToolWindow::TEulerToolWindow(QWidget* parent) : QDockWidget("Euler deconvolution", parent) {
  setObjectName("abcToolWindow3");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);

  SpeedButton22 = Named(new QToolButton, "SpeedButton22", "Calculate deconvolution");
  SpeedButton22->setText("Calculate");
  layout->addWidget(SpeedButton22);

  auto* window = Named(new QGroupBox("Window"), "GroupBox1");
  auto* windowLayout = new QFormLayout(window);
  Label1 = Named(new QLabel("Radius"), "Label1");
  Edit2 = Named(new QLineEdit("10"), "Edit2", "Window radius for Euler deconvolution (in meters)");
  windowLayout->addRow(Label1, Edit2);
  CheckBox1 = Named(new QCheckBox, "CheckBox1");
  windowLayout->addRow(Named(new QLabel("Auto"), "Label4"), CheckBox1);
  layout->addWidget(window);

  auto* structure = Named(new QGroupBox("Structure index"), "GroupBox2");
  auto* structureLayout = new QFormLayout(structure);
  ComboBox2 = Named(new QComboBox, "ComboBox2", "Choose structure indexe to plot");
  ComboBox2->addItems({"0.5", "1", "1.5", "2", "3", "4"});
  structureLayout->addRow(Named(new QLabel("Value"), "Label3"), ComboBox2);
  layout->addWidget(structure);

  auto* rest = new QFormLayout;
  SpinEdit3 = Named(new QSpinBox, "SpinEdit3", "Number of  iterations for every windows local inversion.");
  SpinEdit3->setRange(1, 50);
  SpinEdit3->setValue(25);
  rest->addRow(Named(new QLabel("Iteration number"), "Label5"), SpinEdit3);
  Edit1 = Named(new QLineEdit("10"), "Edit1", "Plot local result if RMS for window less than specified value(%)");
  rest->addRow(Named(new QLabel("Display with error < "), "Label2"), Edit1);
  ThresholdRefusal = Named(new QLabel, "ThresholdRefusal");
  ThresholdRefusal->setWordWrap(true);
  ThresholdRefusal->hide();
  rest->addRow(ThresholdRefusal);
  layout->addLayout(rest);
  layout->addStretch(1);
  setWidget(body);
  // The panel starts hidden.
  hide();

  connect(SpeedButton22, &QToolButton::clicked, this, &TEulerToolWindow::SpeedButton22Click);
  connect(CheckBox1, &QCheckBox::toggled, this, &TEulerToolWindow::CheckBox1Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TEulerToolWindow::Edit1Change);
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (VisibilityChanged) VisibilityChanged(visible);
  });
}

bool TEulerToolWindow::ReadSettings(pelvanor::data::EulerSettings& settings, std::string& error) const {
  // The radius is named as its label reads ("Radius", or "Min radius" with "Auto").
  const std::string caption = Label1->text().toStdString(), text = Edit2->text().toStdString();
  // Checks the text against the range 0 to HUGE_VAL under the label's caption; a non-empty result
  // becomes the error, and settings are left untouched.
  error = pelvanor::FieldRefusal({caption, text, 0, HUGE_VAL, "0", {}, true});
  if (!error.empty()) return false;
  // Runs only after FieldRefusal has found nothing to refuse.
  pelvanor::ParseWithin(text, 0, HUGE_VAL, settings.Radius);
  // currentIndex is -1 when nothing is selected; clamping it to 0 then picks 0.5.
  settings.StructureIndex = kStructureIndices[std::max(0, ComboBox2->currentIndex())];
  settings.Iterations = SpinEdit3->value();
  settings.AutoRadius = CheckBox1->isChecked();
  return true;
}

void TEulerToolWindow::SetRadius(double radius) { Edit2->setText(QString::fromStdString(pelvanor::FormatNumber(radius, 0, 1))); }

void TEulerToolWindow::SpeedButton22Click() {
  if (Calculate) Calculate();
}

// ReadSettings names refusals by this label, so the caption follows the "Auto" box.
void TEulerToolWindow::CheckBox1Click() { Label1->setText(CheckBox1->isChecked() ? "Min radius" : "Radius"); }

void TEulerToolWindow::Edit1Change() {
  // Named under the box, not in a message box: a text being typed ("1e", "-") is refused at each
  // keystroke until it reads, and the drawing keeps the last threshold that read meanwhile.
  const std::string refusal =
      pelvanor::FieldRefusal({"Display with error <", Edit1->text().toStdString(), 0, HUGE_VAL, "0"});
  ThresholdRefusal->setText(QString::fromStdString(refusal));
  ThresholdRefusal->setVisible(!refusal.empty());
  // ThresholdChanged is not called for refused text, so the drawing keeps the threshold from the
  // last text that passed.
  if (refusal.empty() && ThresholdChanged) ThresholdChanged();
}

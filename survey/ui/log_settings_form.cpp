/*
 * Builds the "Settings" controls in a form layout and copies a logging curve's display fields
 * between a carotagedata and those controls. FillFrom sets the controls before the dialog is
 * shown, and ReadBack writes the same five fields back afterwards. Neither touches the depth-unit
 * combo, which is read only through DepthFactor. Close accepts the dialog, so reading back does
 * not depend on how the window ended.
 */
#include "survey/ui/log_settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/chart/chart_painter.h"
#include "survey/log_import.h"
#include "survey/ui/color_button.h"

namespace pelvanor::survey {

Tcrsett::Tcrsett(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Settings");
  CheckBox1 = new QCheckBox("To logarithm", this);
  CheckBox1->setToolTip("Convert values to logarithm");
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems({"common limits", "common limits/med", "med"});
  ComboBox1->setToolTip("Type of graphics scaling");
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setRange(0, 5);
  SpinEdit1->setToolTip("If several types of logging data plots in project select one  for proper scaling.");
  dfsColorButton1 = new ColorButton(Qt::black, this);
  dfsColorButton1->setToolTip("Graphic color");
  ComboBox2 = new QComboBox(this);
  ComboBox2->addItems({"m", "km", "ft"});
  ComboBox2->setToolTip("Choose depth units  which uses in file");
  Edit1 = new QLineEdit(this);
  Edit1->setToolTip("Graphic caption");
  Button1 = new QPushButton("Close", this);
  // Close is the only button, and it accepts.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QFormLayout(this);
  layout->addRow(CheckBox1);
  layout->addRow("Type of norming", ComboBox1);
  layout->addRow("Data index", SpinEdit1);
  layout->addRow("Color", dfsColorButton1);
  layout->addRow("Depth units", ComboBox2);
  layout->addRow("Title", Edit1);
  layout->addRow(Button1);
}

void Tcrsett::FillFrom(const carotagedata& log) {
  CheckBox1->setChecked(log.LogScale);
  // A Norming outside 0..2 is clamped so an item is always selected: a log with Norming 7 shows
  // "med", and ReadBack then stores 2.
  ComboBox1->setCurrentIndex(std::clamp(log.Norming, 0, 2));
  Edit1->setText(QString::fromStdString(log.Title));
  dfsColorButton1->SetColor(chart::ToQColor(log.Color));
  // QSpinBox keeps the value within its 0..5 range, so a DataIndex of 9 is shown as 5 and comes
  // back as 5.
  SpinEdit1->setValue(log.DataIndex);
}

void Tcrsett::ReadBack(carotagedata& log) const {
  log.LogScale = CheckBox1->isChecked();
  const QColor c = dfsColorButton1->Color();
  // Only red, green and blue go back; any alpha of the chosen colour is dropped.
  log.Color = chart::RGBColor(c.red(), c.green(), c.blue());
  log.DataIndex = SpinEdit1->value();
  log.Norming = ComboBox1->currentIndex();
  log.Title = Edit1->text().toStdString();
}

// The combo index 0, 1 or 2 follows the item order "m", "km", "ft"; turning it into a factor is
// left to DepthUnitFactor.
double Tcrsett::DepthFactor() const { return DepthUnitFactor(ComboBox2->currentIndex()); }

}  // namespace pelvanor::survey

/*
 * Previews smoothing or rasterization of a model. ShowSmoothing points Values at the caller's
 * array and copies it into SourceValues. Every change of operation or degree recomputes Values
 * from that copy and redraws the section. done restores the copy on any close other than OK, and
 * ShowSmoothing clears Values afterwards.
 */
#include "model/ui/smooth_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "model/model_smoothing.h"
#include "platform/widgets/apply_by_button.h"

namespace pelvanor::model {

Tsmoothfrm::Tsmoothfrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Smooth/raster model");
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems({"Rasterization", "Smoothing"});
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setRange(1, 20);
  SpinEdit1->setValue(5);
  Button1 = new QPushButton("Apply", this);
  auto* layout = new QFormLayout(this);
  layout->addRow("Operation", ComboBox1);
  layout->addRow("Degree", SpinEdit1);
  layout->addRow(Button1);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tsmoothfrm::ComboBox1Change);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &Tsmoothfrm::SpinEdit1Change);
  connect(Button1, &QPushButton::clicked, this, &Tsmoothfrm::Button1Click);
  ApplyByButtonOnly(*this);  // "Apply" keeps the changed model: Enter in "Degree" does not
}

void Tsmoothfrm::ComboBox1Change() {
  // Changes are ignored while hidden or without a model. This covers signals fired while the
  // dialog is set up.
  if (!isVisible() || !Values) return;
  const int degree = SpinEdit1->value();
  // Index 1 ("Smoothing") replaces the model, and index 0 rasterizes it into Values. Both start
  // from SourceValues, so degrees never accumulate.
  if (ComboBox1->currentIndex() == 1)
    *Values = SmoothModel(SourceValues, degree);
  else
    RasterModel(SourceValues, degree, *Values);
  Redraw();
}

void Tsmoothfrm::done(int result) {
  // Cancel, Escape or the close box all restore the untouched copy.
  if (result != QDialog::Accepted && Values) {
    *Values = SourceValues;
    Redraw();
  }
  QDialog::done(result);
}

void Tsmoothfrm::Redraw() {
  if (RedrawSection) RedrawSection();
}

bool ShowSmoothing(Tsmoothfrm& dialog, arararofdoubleM& values, std::function<void()> redrawSection) {
  dialog.Values = &values;
  dialog.SourceValues = values;
  dialog.RedrawSection = std::move(redrawSection);
  const bool applied = dialog.exec() == QDialog::Accepted;
  // Cleared so that later signals find no model to change.
  dialog.Values = nullptr;
  return applied;
}

}  // namespace pelvanor::model

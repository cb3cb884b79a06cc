#pragma once
// Tsmoothfrm, "Smooth/raster model": a live preview of the active parameter's model smoothed
// (model::SmoothModel) or rounded to levels (model::RasterModel). Every change starts again from
// SourceValues; "Apply" keeps the model as last computed, any other close restores SourceValues.
// GUI thread only.

#include <QDialog>
#include <functional>

#include "numerics/arrays.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace pelvanor::model {

class Tsmoothfrm : public QDialog {
 public:
  explicit Tsmoothfrm(QWidget* parent = nullptr);

  // The model edited (the active parameter's CellValues, not owned) and its copy made by the opener.
  arararofdoubleM* Values = nullptr;
  arararofdoubleM SourceValues;
  // Shows the model anew without writing the section's old plane back (set by the opener).
  std::function<void()> RedrawSection;

  // "Operation" or "Degree" changed while visible: the model recomputed and the section redrawn.
  void ComboBox1Change();
  void SpinEdit1Change() { ComboBox1Change(); }
  // "Apply": closes with OK.
  void Button1Click() { accept(); }
  // Any close but OK restores the model from SourceValues.
  void done(int result) override;

  QComboBox* ComboBox1;  // "Rasterization", "Smoothing"
  QSpinBox* SpinEdit1;   // "Degree"
  QPushButton* Button1;

 private:
  void Redraw();
};

// "Smooth/raster": SourceValues := copy of values, the dialog shown modally, values restored
// unless it was applied. True when applied.
bool ShowSmoothing(Tsmoothfrm& dialog, arararofdoubleM& values, std::function<void()> redrawSection);

}  // namespace pelvanor::model

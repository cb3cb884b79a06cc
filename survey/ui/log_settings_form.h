#pragma once
// "Settings" (Tcrsett): the display settings of a logging curve (logarithm, norming, data index,
// colour, title) and the depth unit of a text log being imported. GUI thread only.

#include <QDialog>

#include "survey/borehole_values.h"

class ColorButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pelvanor::survey {

class Tcrsett : public QDialog {
 public:
  explicit Tcrsett(QWidget* parent = nullptr);
  // The controls from a log, and the log's LogScale, Norming, DataIndex, Color and Title from them.
  void FillFrom(const carotagedata& log);
  void ReadBack(carotagedata& log) const;
  // The factor of the depth unit chosen: "m" 1, "km" 1000, "ft" 0.3048.
  double DepthFactor() const;

  QCheckBox* CheckBox1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  ColorButton* dfsColorButton1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
};

}  // namespace pelvanor::survey

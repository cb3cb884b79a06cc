#pragma once
// The "Synthetic survey" dialog `Tssurv`: lines, points and extent of a synthetic survey and the
// fields to make. The points themselves are data/synthetic_survey.h.

#include <QDialog>

#include "data/synthetic_survey.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class Tssurv : public QDialog {
  Q_OBJECT
public:
  explicit Tssurv(QWidget* parent = nullptr);

  // The controls as the survey maker reads them.
  pelvanor::data::SyntheticSurveyOptions Options() const;

  void abcPicBtn1Click();  // "Apply"

  QSpinBox* SpinEdit2;   // " Lines number"
  QLineEdit* Edit3;      // " Line's step, m"
  QLineEdit* Edit1;      // " Line's minimum, m"
  QLineEdit* Edit2;      // " Line's maximum, m"
  QSpinBox* SpinEdit1;   // " Points number"
  QCheckBox* CheckBox2;  // "   Gravity"
  QCheckBox* CheckBox1;  // "   Magnetic"
  QPushButton* abcPicBtn1;
};

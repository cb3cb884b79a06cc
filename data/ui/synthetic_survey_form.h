#pragma once
// The "Synthetic survey" dialog `Tssurv`: lines, points and extent of a synthetic survey and the
// fields to make. The points themselves are data/synthetic_survey.h.

#include <QDialog>
#include <functional>
#include <string>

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

  // "Apply": closes with OK, or shows why the options make no survey and stays open.
  void abcPicBtn1Click();

  // Shows a refusal of "Apply"; a warning box when empty (tests set it).
  std::function<void(const std::string&)> ShowRefusal;

  QSpinBox* SpinEdit2;   // " Lines number"
  QLineEdit* Edit3;      // " Line's step, m"
  QLineEdit* Edit1;      // " Line's minimum, m"
  QLineEdit* Edit2;      // " Line's maximum, m"
  QSpinBox* SpinEdit1;   // " Points number"
  QCheckBox* CheckBox2;  // "   Gravity"
  QCheckBox* CheckBox1;  // "   Magnetic"
  QPushButton* abcPicBtn1;
};

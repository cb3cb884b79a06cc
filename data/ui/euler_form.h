#pragma once
// The "Euler deconvolution" tool window: window radius (or the smallest one with "Auto"),
// structure index, iterations per window and the error threshold of the solutions drawn in the
// 3D view. "Calculate" and the threshold edit call back into the main window. Hidden at start.

#include <QDockWidget>
#include <functional>
#include <string>

#include "data/euler_deconvolution.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

class TEulerToolWindow : public QDockWidget {
  Q_OBJECT
public:
  explicit TEulerToolWindow(QWidget* parent = nullptr);

  // "Calculate"; the threshold text changed to a number of at least 0 (an error in percent); the
  // window was shown or hidden.
  std::function<void()> Calculate;
  std::function<void()> ThresholdChanged;
  std::function<void(bool visible)> VisibilityChanged;

  // The settings of a run from the controls; false with error set, naming the radius, when the
  // radius is no number above 0 (settings unchanged).
  bool ReadSettings(pelvanor::data::EulerSettings& settings, std::string& error) const;
  // Sets the radius text (twice the mean point spacing after an open).
  void SetRadius(double radius);

  void SpeedButton22Click();  // "Calculate"
  void CheckBox1Click();      // "Auto": the radius caption
  // "Display with error < ": a text that is no number of at least 0 is refused by name in
  // ThresholdRefusal and applies nothing; one that reads hides the refusal and applies.
  void Edit1Change();

  QToolButton* SpeedButton22;
  QLabel* Label1;
  QLineEdit* Edit2;      // radius, metres
  QCheckBox* CheckBox1;  // "Auto"
  QComboBox* ComboBox2;  // structure index
  QSpinBox* SpinEdit3;   // iterations
  QLineEdit* Edit1;      // error threshold, percent
  QLabel* ThresholdRefusal;  // below Edit1, shown while its text is refused
};

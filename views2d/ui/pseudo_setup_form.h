#pragma once
// "Contour-section setup" (TPseudosetupForm): margins, level count, isolines and their labels,
// user data limits and the colour-bar font of one contour map, and the level editor ("Settings").
// "Apply" writes the controls to the map and redraws it; the dialog stays open until "Cancel".
// A user limit that is neither a number nor none ("" or "*"), a maximum not above the minimum, or a
// minimum not above 0 on a logarithmic scale is named by "Apply", which then writes nothing.

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pelvanor::views2d {

class TPseudoSection2d;
class Tcontsetfrm;

class TPseudosetupForm : public QDialog {
 public:
  explicit TPseudosetupForm(QWidget* owner = nullptr);

  QSpinBox *PSLeftval, *PStopval, *PSRightval, *PSBottomval;
  QSpinBox* PSLevNum;
  QCheckBox* PSLinesVisible;  // "  Isolines"
  QCheckBox* CheckBox2;       // "  Labels"
  QPushButton* BitBtn1;       // "Settings"
  QCheckBox* CheckBox1;       // "Fixed"
  QCheckBox* PSuseExternal;
  QLineEdit *PSExtMin, *PSExtMax;
  QPushButton *abcPicBtn3, *abcPicBtn4, *Button1;  // "Apply", "Cancel", "Font"

  // Shows the level editor modally; tests replace it.
  std::function<void(Tcontsetfrm&)> ShowLevelsEditor;
  // Shows a refusal of "Apply"; a warning box captioned as the dialog when empty.
  std::function<void(const std::string&)> ShowRefusal;

  void LoadFromSection(TPseudoSection2d& section);
  void ApplyToSection();
  // The first user limit, while they are used, that is neither a number nor none, or that the map
  // could not use (a maximum not above the minimum, a minimum not above 0 on a log scale); empty
  // when there is none.
  std::string Refusal() const;
  void abcPicBtn3Click();
  void BitBtn1Click();
  void Button1Click();
  void PSuseExternalClick();
  void PSLinesVisibleClick();

 private:
  TPseudoSection2d* section_ = nullptr;
};

}  // namespace pelvanor::views2d

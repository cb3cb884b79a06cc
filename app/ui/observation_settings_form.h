#pragma once
// The "Observation settings" dialog `TFMsetup`: edits the observation settings vector of both
// fields. The rules live in data/obs_settings.h; this form only shows and reads its controls.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "data/obs_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

class TFMsetup : public QDialog {
  Q_OBJECT
public:
  explicit TFMsetup(QWidget* parent = nullptr);

  // Creates the vector when it is empty (total-field guess from the magnetic points), fills the
  // defaults and shows it; the frame boxes show which fields the project holds.
  void LoadSettings(pelvanor::arofdoubleM& settings, const pelvanor::data::tdata& magneticPoints,
                    std::array<bool, 2> parameterEnabled);
  // Stores the dialog; true when the forward response may have changed. Asks before own point
  // heights are removed.
  bool ApplySettings(pelvanor::arofdoubleM& settings, pelvanor::data::ObsPointSets& points);

  // The dialog's controls as the logic sees them.
  pelvanor::data::ObsSettingsView View() const;
  void Show(const pelvanor::data::ObsSettingsView& view);

  // "Find from background density"; the button is enabled only when this is set.
  std::function<void()> FindDcShift;
  // Answers "Operation will remove all heights,continue?"; a Yes/No box when empty (tests set it).
  pelvanor::data::ConfirmQuestion Confirm;
  // Shows a refusal of "Apply"; a warning box when empty (tests set it).
  std::function<void(const std::string&)> ShowRefusal;

  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6;
  QComboBox *ComboBox1, *ComboBox2;
  QToolButton *SpeedButton1, *SpeedButton2;
  QGroupBox *MagneticGroup, *GravityGroup;

  // "Apply": closes with OK, or names the first field of a group the project holds whose text is
  // refused and stays open.
  void abcPicBtn3Click();
  void abcPicBtn1Click();  // "Cancel"
  void SpeedButton2Click();
};

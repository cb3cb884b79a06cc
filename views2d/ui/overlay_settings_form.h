// "Settings" of the line-graph overlay (Tgrsetfr): the six colour stops with their switches, the
// value range, origin and graph scale, the transparency and the second graph's colour. It has no
// OK or Cancel button: closing it applies every control, unless a number field does not read:
// then that field is named, nothing is applied and the dialog stays open.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "views2d/overlay_settings.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace pelvanor::views2d {

class TColorButton;

class Tgrsetfr : public QDialog {
 public:
  Tgrsetfr(TOverlaySettings& settings, QWidget* owner);

  std::array<QCheckBox*, 6> StopBoxes{};
  std::array<TColorButton*, 6> StopButtons{};
  QLineEdit *MinEdit, *MaxEdit, *OriginEdit, *ScaleEdit;
  QSpinBox* TransparencyEdit;
  TColorButton* SecondButton;
  // Shows a refusal of the close; a warning box captioned as the dialog when empty.
  std::function<void(const std::string&)> ShowRefusal;

  void done(int result) override;
  // The first number field that does not read, named; empty when all do.
  std::string Refusal() const;

 private:
  TOverlaySettings& Settings;
  void Apply();
};

}  // namespace pelvanor::views2d

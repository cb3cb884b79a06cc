// "Settings" of the line-graph overlay (Tgrsetfr): the six colour stops with their switches, the
// value range, origin and graph scale, the transparency and the second graph's colour. It has no
// OK or Cancel button: closing it applies every control. A number that does not read keeps the
// field's value.
#pragma once

#include <QDialog>
#include <array>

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

  void done(int result) override;

 private:
  TOverlaySettings& Settings;
  void Apply();
};

}  // namespace pelvanor::views2d

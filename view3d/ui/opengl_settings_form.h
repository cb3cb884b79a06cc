#pragma once
// "OpenGL settings": a modal editor of the 3D chart canvas's lights and material (View3DOpenGL).
// "OK" takes the settings only when every number lies within its bounds; otherwise the first field
// refused is named, nothing is taken and the editor stays open. GUI thread only.

#include <QDialog>
#include <functional>
#include <string>

#include "view3d/view3d_state.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pelvanor {

class TOpenGLSettingsForm : public QDialog {
 public:
  explicit TOpenGLSettingsForm(const View3DOpenGL& settings, QWidget* parent = nullptr);

  // The settings as "OK" took them (the ones given until then).
  const View3DOpenGL& Settings() const { return settings_; }
  // Shows a refusal; a warning box captioned as the editor when empty.
  std::function<void(const std::string&)> ShowError;

  QCheckBox *FirstLight, *SecondLight;
  QLineEdit *FirstLightX, *FirstLightY, *FirstLightZ, *Shininess;
  QPushButton* OkButton;

  void OkClick();

 private:
  View3DOpenGL settings_;
};

}  // namespace pelvanor

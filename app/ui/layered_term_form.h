#pragma once
// The "Extra layered term " dialog `Thrzsm`: a tool window without buttons; whatever way it is
// closed, its values are stored.

#include <QDialog>

#include "app/inversion_settings.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class Thrzsm : public QDialog {
  Q_OBJECT
public:
  explicit Thrzsm(QWidget* parent = nullptr);
  void Show(const LayeredTermView& view);
  LayeredTermView View() const;

  QCheckBox* CheckBox1;  // "  Enable"
  QLineEdit* Edit6;      // "  Pushing factor"
  QSpinBox* SpinEdit1;   // "  Num top layers off", 0 to 5
  QSpinBox* SpinEdit2;   // "  Window size", 1 to 5
};

// Fills the dialog from the settings, shows it modally and stores it however it was closed.
void Layeredterm1Click(Thrzsm& dialog, InversionSettings& settings);

#pragma once
// Tgradfrmsetup, the "Color palette" dialog: edits one palette in place. Ticks are added (Ctrl+
// click on the marker band), moved, removed (Ctrl+click or Delete) and recoloured from the 16 x 16
// swatch grid; a predefined palette can be chosen; "Continuous" and "N step" set the stepping;
// ticks are loaded from ".csf"/".clr" files and saved to ".csf". Every change acts at once.

#include <QDialog>
#include <QString>
#include <functional>

#include "views2d/grad_palette.h"
#include "views2d/palette_tick_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace pelvanor::views2d {

class TPaletteStrip;

class Tgradfrmsetup : public QDialog {
 public:
  explicit Tgradfrmsetup(QWidget* parent = nullptr);

  // The palette edited (borrowed; must outlive the dialog).
  TGradPalette* Palette = nullptr;
  // The value axis under the strip (shown when set): range and logarithmic mode.
  void SetValueAxis(double lo, double hi, bool logarithmic);
  // Fills the controls from the palette and redraws.
  void ShowPalette();
  // File dialogs (empty: cancelled) and a message to the user (a file refused or not written);
  // tests replace them.
  std::function<QString()> ChooseOpenFile, ChooseSaveFile;
  std::function<void(const QString& text)> ShowMessage;

  void ComboBox1Change(int index);
  void AdvStringGrid1ClickCell(int row, int column);
  void CheckBox1Click();
  void SpinEdit1Change();
  void SpeedButton1Click();
  void SpeedButton2Click();
  // Closing stores the stepping ("Continuous", "N step") into the palette.
  void done(int result) override;

  TPaletteStrip* Image1;
  QComboBox* ComboBox1;
  QTableWidget* AdvStringGrid1;
  QCheckBox* CheckBox1;
  QSpinBox* SpinEdit1;
  QLabel* Label1;
  QToolButton *SpeedButton1, *SpeedButton2;
  QLabel* AxisLabel;
  PaletteTickEditor Ticks;
  arofintM SwatchColors;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void StoreStepping();
};

}  // namespace pelvanor::views2d

#pragma once
// "Edit levels" (Tcontsetfrm): the contour level table as a grid of levels with their band and
// isoline colours and isoline switches; right clicks pick colours or open the palettes, the
// "Level" header spreads levels with "Automatic" (Tmimalevfrm), and the table is saved to and
// loaded from level files. The opener copies a map's table in and takes it back afterwards.

#include <QDialog>
#include <functional>
#include <string>

#include "views2d/level_table.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace pelvanor::views2d {

// "Automatic": the minimum, the maximum and "Logarithmic"; "Apply" accepts unless Refusal() names a
// field, which is shown (the window stays open).
class Tmimalevfrm : public QDialog {
 public:
  explicit Tmimalevfrm(QWidget* owner);
  QLineEdit* Edit3;     // "  Minimal value"
  QLineEdit* Edit1;     // "  Maximal value"
  QCheckBox* CheckBox1; // "  Logarithmic"
  QPushButton* Button1; // "Apply"
  // Shows a refusal of "Apply"; a warning box captioned as the window when empty.
  std::function<void(const std::string&)> ShowRefusal;
  // The first field the levels cannot be spread from: each a number, the maximum above the
  // minimum, the minimum above 0 when logarithmic; empty when the fields are right.
  std::string Refusal() const;
};

class Tcontsetfrm : public QDialog {
 public:
  explicit Tcontsetfrm(QWidget* owner = nullptr);

  enum Column { colNumber = 0, colFill, colLine, colLevel, colVisible };

  structlev Table;
  bool UserEdited = false;
  double ValueFactor = 1.0;
  QTableWidget* AdvStringGrid1;
  QToolButton *SpeedButton1, *SpeedButton2;  // save, load

  // Dialogs; tests replace them. ChooseColor edits a colour (false: cancelled); the file hooks
  // give a name (empty: cancelled); ShowAutomatic shows "Automatic" (true: "Apply"); ShowMessage
  // tells the user (a file refused or not written, a level that is no number).
  std::function<bool(TColor& colour)> ChooseColor;
  std::function<QString()> OpenLevelFileName, SaveLevelFileName;
  std::function<void(const QString& text)> ShowMessage;
  std::function<bool(Tmimalevfrm&)> ShowAutomatic;
  std::function<void(TGradPalette&)> EditPalette;

  void FillGrid();
  // A "Level" entry of row (1-based): taken when it parses (/ ValueFactor), else the level stays.
  bool CellValidate(int row, const QString& text);
  // Every isoline shown (left button on the "L_visible" header) or hidden (any other button).
  void SetAllLinesVisible(bool visible);
  // A right click on a cell of row (1-based): "L_color" edits the isoline colour, "C_color" the
  // band below the level (upper half) or above it (lower half).
  void EditCellColour(int row, int column, bool upperHalf);
  // Right click on a header: "Level" opens "Automatic", "L_color"/"C_color" the palettes.
  void HeaderRightClick(int column);
  void AutomaticLevelsClick();
  void SpeedButton1Click();  // save
  void SpeedButton2Click();  // load
  // False with error set (naming the file and why) when the file is refused; the table stays.
  bool LoadLevelFile(const QString& path, std::string& error);
  bool SaveLevelFile(const QString& path, std::string& error) const;

 private:
  bool filling_ = false;
  // A "Level" entry not taken: the grid shows the levels again, and one that is no number is named.
  void RefuseLevel(const QString& typed);
  void GridMouse(const QPoint& pos);
};

}  // namespace pelvanor::views2d

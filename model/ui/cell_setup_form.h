#pragma once
// TCellSetup, "Cell setup": the value and bounds of the current cell of a model section, or of all
// its selected cells. The texts and their write-back are model::LoadCellValues and
// model::ApplyCellValues; the section is reached through SectionCells. GUI thread only.

#include <QDialog>
#include <functional>
#include <string>

#include "model/cell_setup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pelvanor::views2d {
class TTModelSection2d;
}

namespace pelvanor::model {

// The cell setup's calls on a model section widget's cells.
class SectionCells : public CellSetupSection {
 public:
  explicit SectionCells(views2d::TTModelSection2d& section) : section_(section) {}
  int ColumnCount() const override;
  int RowCount() const override;
  double GetCellValue(int column, int row) const override;
  void SetCellValue(int column, int row, double value) override;
  complexM Limit(int column, int row) const override;
  void SetLimit(int column, int row, complexM limit) override;
  bool Selected(int column, int row) const override;
  complexM ValueRange() const override;

 private:
  views2d::TTModelSection2d& section_;
};

class TCellSetup : public QDialog {
 public:
  explicit TCellSetup(QWidget* parent = nullptr);

  // The section edited and its current cell; set before LoadCellValues.
  views2d::TTModelSection2d* Section = nullptr;
  int Column = -1, Row = -1;

  // Fills the fields from the cell.
  void LoadCellValues();
  // "Apply": the fields into the section, then closes with OK; fields refused (CellSetupRefusal)
  // are named through ShowRefusal (a warning box when empty), nothing is stored and the dialog
  // stays open.
  void abcPicBtn1Click();
  std::function<void(const std::string&)> ShowRefusal;

  QLineEdit *Edit3, *Edit2, *Edit1;            // " Value", " Min value", " Max value"
  QCheckBox *CheckBox1, *CheckBox4, *CheckBox5;  // apply to every selected cell
  QPushButton *abcPicBtn1, *abcPicBtn2;          // "Apply", "Cancel"
};

// The cell popup's "Display cell setup": dialog (created once by the caller) loaded with the
// section's current cell and shown modally. True when applied.
bool ShowCellSetup(TCellSetup& dialog, views2d::TTModelSection2d& section);

}  // namespace pelvanor::model

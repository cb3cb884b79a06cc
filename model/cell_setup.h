#pragma once
// "Cell setup": the value and the bounds of the current cell of a 2D model section, or of all its
// selected cells, as texts. The dialog (model/ui) shows the texts; this code reads the section
// and writes it back. Not thread-safe.

#include <string>

#include "numerics/arrays.h"

namespace pelvanor::model {

// The section calls the cell setup uses; columns 0 .. ColumnCount() - 1, rows 0 .. RowCount() - 1.
class CellSetupSection {
 public:
  virtual ~CellSetupSection() = default;
  virtual int ColumnCount() const = 0;
  virtual int RowCount() const = 0;
  virtual double GetCellValue(int column, int row) const = 0;
  // Stores a value; the section clamps it into its range and widens the cell's bounds to hold it.
  virtual void SetCellValue(int column, int row, double value) = 0;
  virtual complexM Limit(int column, int row) const = 0;  // (0, 0) = no bounds
  virtual void SetLimit(int column, int row, complexM limit) = 0;
  virtual bool Selected(int column, int row) const = 0;
  // The range SetCellValue clamps values into; none when re > im.
  virtual complexM ValueRange() const = 0;
};

// The dialog's fields: " Value", " Min value", " Max value" and their "apply to every selected
// cell" check boxes (enabled only for a selected cell).
struct CellSetupTexts {
  std::string Value, Min, Max;
  bool ValueChecked = false, MinChecked = false, MaxChecked = false;
  bool ChecksEnabled = false;
};

// The texts of cell (column, row): its value and bounds with FormatNumber(x, 1, 1), "*" for a cell
// without bounds; the check boxes checked and enabled when the cell is selected.
CellSetupTexts LoadCellValues(const CellSetupSection& section, int column, int row);

// Why "Apply" refuses the texts for cell (column, row), naming the field as the dialog captions it:
// a " Value" that is no number (its own "*", a cell without a value, is left) or that would be
// written outside the section's ValueRange (a value left as the cell shows it is not written), a
// bound that is no number ("*" or nothing means none), or a " Max value" below the " Min value".
// Empty when the texts are taken.
std::string CellSetupRefusal(const CellSetupSection& section, int column, int row, const CellSetupTexts& texts);

// Writes the texts back. Bounds that are not numbers mean none, (0, 0); bounds with min > max are
// not written. Without a check box the current cell takes the bounds and, when the " Value" text
// differs from the cell's formatted value, the value. With check boxes every selected cell takes
// the checked fields. A " Value" that is not a number leaves the values as they are.
void ApplyCellValues(CellSetupSection& section, int column, int row, const CellSetupTexts& texts);

}  // namespace pelvanor::model

#pragma once
// The "Import text data" window `Texpdfrm`: the table of a chosen file in a grid whose first two
// rows take each column's role and unit from drop-down lists, with the start and end rows and
// "Read every". The conversion itself is data/import_table.h.

#include <QDialog>
#include <string>

#include "data/import_table.h"

class QSpinBox;
class QTableWidget;
class QToolButton;

class Texpdfrm : public QDialog {
  Q_OBJECT
public:
  explicit Texpdfrm(QWidget* parent = nullptr);

  // The grid as shown (its cells, start and end rows, "Read every").
  pelvanor::data::ImportGrid Grid;

  // Fills the grid with a table (FramedImportGrid); an empty table clears it.
  void LoadTable(const pelvanor::data::TextTable& table);
  void ClearGrid();
  // The text data file of the grid (ImportedDataText, the grid's current row standing in for an
  // unset start row); false when nothing may be written.
  bool WriteImportedData(int& utmZone, std::string& text);

  // The role or unit list of a header cell (row 0 or 1) with the current entry selected.
  QStringList FillCellCombo(int column, int row, int& current) const;
  // A choice in a header's drop-down list: a role (row 0) sets its first unit, a unit (row 1) is
  // stored as it stands.
  void AdvStringGrid1ComboChange(int column, int row, const QString& item);
  // A press on a row beyond 1 selects whole rows (to choose the start and end rows); on rows 0
  // and 1 single cells.
  void AdvStringGrid1MouseDown(int row);

  void SpeedButton1Click();  // "OK"
  void SpeedButton2Click();  // "Start": the current row (beyond row 1) becomes the start row
  void SpeedButton3Click();  // "End": the current row (beyond row 0) becomes the end row

  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  QSpinBox* SpinEdit1;  // "Read every"
  QTableWidget* AdvStringGrid1;

private:
  void ShowGrid();
  void ShowHeader(int column);
  void PaintRows();
};

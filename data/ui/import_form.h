#pragma once
// The "Import text data" window `Texpdfrm`: the table of a chosen file in a grid whose first two
// rows take each column's role and unit from drop-down lists, with the start and end rows and
// "Read every". The file is read off the window's thread, with progress and Cancel for long reads.
// The conversion itself is data/import_table.h.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "data/import_table.h"
#include "data/ui/import_grid.h"

class QLabel;
class QSpinBox;
class QToolButton;

class Texpdfrm : public QDialog {
  Q_OBJECT
public:
  explicit Texpdfrm(QWidget* parent = nullptr);

  // The grid as shown (its cells, start and end rows, "Read every").
  pelvanor::data::ImportGrid Grid;

  // Reads a file for import (ReadImportTable) on a worker thread and fills the grid with its
  // table; the grid is kept when the read fails or is cancelled. A read that takes longer than
  // QuietReadMs (any read when it is 0) shows a modal progress window with Cancel. Returns false with error set when the
  // file cannot be read, with error empty when the user cancelled. Remarks of the read (which
  // sheet was read, formula cells without a result) are shown under the grid.
  bool LoadFile(const QString& fileName, std::string& error);
  int QuietReadMs = 300;
  // Fills the grid with a table's rows (FramedImportGrid); no rows clear it.
  void LoadTable(pelvanor::data::ImportRows rows);
  void ClearGrid();
  // The text data file of the grid (ImportedDataText, the grid's current row standing in for an
  // unset start row); false when nothing may be written.
  bool WriteImportedData(int& utmZone, std::string& text, std::map<std::int32_t, std::string>* lineNames = nullptr);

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
  ImportGridView* AdvStringGrid1;
  QLabel* NotesLabel;  // remarks of the last read; hidden when there are none

private:
  void ShowNotes(const std::vector<std::string>& notes);
  void MoveMarkedRow(int& markedRow, int row);

  ImportGridModel* model_;
};

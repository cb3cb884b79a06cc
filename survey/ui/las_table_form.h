#pragma once
// "Import LAS data" (Texpdfrmlog): the lines of a LAS file as a table in which the user gives
// columns a role (row 0: "not used", "curve 1" to "curve 3", "depth") and a unit (row 1:
// "linear"/"log" for a curve, "m"/"km"/"ft" for the depth) through drop-down lists, marks the
// first and last data line with "Start" and "End" and imports with "OK". The table is a model
// over the lines the LasTable holds: a cell costs nothing until it is shown. GUI thread only.

#include <QDialog>
#include <string>

#include "data/ui/import_grid.h"
#include "survey/log_import.h"

class QToolButton;

namespace pelvanor::survey {

class LasTableModel;

class Texpdfrmlog : public QDialog {
 public:
  explicit Texpdfrmlog(QWidget* parent = nullptr);
  // Fills the table from a LAS file; false with error set (table emptied) when it is refused.
  bool LoadTable(const std::string& fileName, std::string& error);
  // Picks the role and unit of a table column (as the drop-down lists of rows 0 and 1 do).
  void SetRole(int column, int role, int unit);
  // The curves the roles and units name, between the rows "Start" and "End" set (the current
  // row for one not set), skipping nullValue.
  LasCurves ParseCurves(double nullValue);

  LasTable Table;
  ImportGridView* AdvStringGrid1 = nullptr;
  QToolButton* OkButton = nullptr;
  QToolButton* StartButton = nullptr;
  QToolButton* EndButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LasTableModel* model_ = nullptr;
};

}  // namespace pelvanor::survey

#pragma once
// "Import LAS data" (Texpdfrmlog): the lines of a LAS file as a table in which the user gives
// columns a role (row 0: "not used", "curve 1" to "curve 3", "depth") and a unit (row 1:
// "linear"/"log" for a curve, "m"/"km"/"ft" for the depth), marks the first and last data line
// with "Start" and "End" and imports with "OK". GUI thread only.

#include <QDialog>
#include <string>

#include "survey/log_import.h"

class QComboBox;
class QTableWidget;
class QToolButton;

namespace pelvanor::survey {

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
  QTableWidget* AdvStringGrid1 = nullptr;
  QToolButton* OkButton = nullptr;
  QToolButton* StartButton = nullptr;
  QToolButton* EndButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowTable();
  void RoleChanged(int column);
  QComboBox* RoleBox(int column) const;
  QComboBox* UnitBox(int column) const;
};

}  // namespace pelvanor::survey

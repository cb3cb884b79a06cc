#pragma once
// "Locations" (`Tlocfrm`): the stations of the survey-line editor in a table, one row per station
// sorted by y and x, where coordinates are typed, pasted (Ctrl+V) or read from a coordinates text
// file by station name, and ticks mark stations. Every row keeps addressing its station, and the
// table works on the editor's stations themselves. The logic is survey/locations_table.h.

#include <QDialog>
#include <functional>

#include "numerics/arrays.h"
#include "survey/survey_stations.h"

class QTableWidget;
class QToolButton;

class Tlocfrm : public QDialog {
  Q_OBJECT
public:
  explicit Tlocfrm(QWidget* parent = nullptr);

  QTableWidget* AdvStringGrid1;
  QToolButton* SpeedButton1;  // reads a coordinates text file
  // The open dialog of SpeedButton1; tests replace it. Empty: cancelled.
  std::function<QString()> ChooseCoordinatesFile;

  // Shows stations (kept by reference until the next Open) with XYZ in 2 decimals.
  void Open(pelvanor::survey::adata& stations);
  // The station shown in table row r (r >= 1).
  int StationOfRow(int row) const;
  // Reads a coordinates text file into the stations and refreshes X, Y and Z with 1 decimal.
  void ReadCoordinatesFile(const QString& fileName);
  // Ctrl+C and Ctrl+V on the grid.
  void CopySelection();
  void PasteClipboard();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AdvStringGrid1CellValidate(int row, int column);
  void RefreshValues(int decimals);
  void RefreshColors();
  void SpeedButton1Click();

  pelvanor::survey::adata* stations_ = nullptr;
  pelvanor::arofintM rows_;
  bool filling_ = false;
};

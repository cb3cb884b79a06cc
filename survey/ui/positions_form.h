#pragma once
// The borehole positions table ("Locations"): title, x and y of every log, x and y editable; it
// remembers which cells the user changed, so that only those are read back. GUI thread only.

#include <QDialog>
#include <vector>

#include "survey/borehole_positions.h"

class QTableWidget;

namespace pelvanor::survey {

class PositionsForm : public QDialog {
 public:
  PositionsForm(const arcar& list, QWidget* parent = nullptr);
  // The cells changed since the table was filled (the last text of each), by log index.
  std::vector<PositionEdit> Edits() const;
  QTableWidget* AdvStringGrid1 = nullptr;

 private:
  bool filling_ = true;
  std::vector<std::pair<int, int>> changed_;  // (row, column) of the table
};

// Shows the table modally and reads the changed cells back into list (ApplyPositionEdits);
// true when a position changed. The way the window is closed does not matter.
bool EditBoreholePositions(arcar& list, QWidget* parent = nullptr);

}  // namespace pelvanor::survey

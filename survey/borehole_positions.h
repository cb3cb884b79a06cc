#pragma once
// The borehole positions table: one row per log with its title, x and y as text, and the cells
// the user changed read back into the logs.

#include <array>
#include <string>
#include <vector>

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// Row i: Title, X and Y of log i (FormatNumber, 1 decimal, mode 1).
std::vector<std::array<std::string, 3>> PositionRows(const arcar& list);

// A cell the user changed: row = log index, column 1 (x) or 2 (y).
struct PositionEdit {
  int Row = 0;
  int Column = 0;
  std::string Text;
};

// Only changed cells are read, so untouched positions keep every digit; a changed cell that is
// not a number ("." or "," as decimal separator) keeps the old value. True when a position changed.
bool ApplyPositionEdits(arcar& list, const std::vector<PositionEdit>& edits);

}  // namespace pelvanor::survey

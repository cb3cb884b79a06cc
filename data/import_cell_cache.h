#pragma once
// The cells of an import table as its window shows them. A row's cells are found through the
// spans of its cells, split once and kept for the last rows asked for (a row in slot row mod
// kRows), so that painting, sizing and scrolling a row of thousands of cells split it once rather
// than once per cell; a long cell is shown cut, its whole text staying in the table for the
// conversion. At most kRows rows of spans are held (8 bytes a cell). Not thread-safe: the window's
// thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/import_rows.h"

namespace pelvanor::data {

class ImportCellCache {
 public:
  // Rows kept: more than a screen shows at once and the rows around it that the column sizing
  // measures.
  static constexpr std::size_t kRows = 256;
  // Bytes of a cell shown; a longer text is cut (ImportRows::CellText).
  static constexpr std::size_t kShownBytes = 4096;

  // The text of cell c of row r of rows as shown; empty beyond the row's last cell. rows must be
  // the table of every row kept since the last Clear.
  std::string Cell(const ImportRows& rows, std::size_t r, std::size_t c);
  // Forgets every row kept and its memory: call it when the table changes.
  void Clear();

 private:
  struct Row {
    std::size_t index = SIZE_MAX;  // the table row held, SIZE_MAX for none
    std::vector<CellSpan> spans;
  };
  std::vector<Row> rows_;  // kRows slots once a cell was asked for
};

}  // namespace pelvanor::data

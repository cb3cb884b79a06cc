/*
 * Keeps the cell spans of recently read rows, row r in slot r mod kRows, so further cells of a row
 * need no new split.
 */
#include "data/import_cell_cache.h"

namespace pelvanor::data {

std::string ImportCellCache::Cell(const ImportRows& rows, std::size_t r, std::size_t c) {
  if (rows_.empty()) rows_.resize(kRows);
  Row& row = rows_[r % kRows];
  if (row.index != r) {
    rows.CellSpans(r, row.spans);
    row.index = r;
  }
  return c < row.spans.size() ? rows.CellText(row.spans[c], kShownBytes) : std::string();
}

void ImportCellCache::Clear() { rows_ = {}; }

}  // namespace pelvanor::data

#include "data/sheet_cells.h"

#include <algorithm>
#include <limits>

namespace pelvanor::data {
namespace {

static_assert(kMaxImportTableColumns <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1});

// Counts the bytes of the CSV text SheetCellStore::Write gives; beyond limit, where only that it
// is beyond counts, without looking into the texts.
struct CsvBytes {
  std::size_t limit, bytes = 0;
  void Cell(std::string_view cell, std::size_t, std::size_t width) {
    bytes += bytes > limit ? cell.size() + 1 : SheetCellBytes(cell, width);
  }
};

// Writes that text.
struct CsvText {
  std::string& text;
  void Cell(std::string_view cell, std::size_t column, std::size_t width) {
    AppendSheetCell(text, cell, column, width);
  }
};

}  // namespace

bool TextPool::Add(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - texts_->size()) return false;
  if (!texts_.Reserve(text.size()) || !ends_.Reserve(1)) return false;
  texts_->append(text);
  ends_->push_back(static_cast<std::uint32_t>(texts_->size()));
  return true;
}

std::string_view TextPool::operator[](std::size_t i) const {
  const std::size_t start = i == 0 ? 0 : (*ends_)[i - 1];
  return std::string_view(*texts_).substr(start, (*ends_)[i] - start);
}

void TextPool::Clear() {
  texts_.Clear();
  ends_.Clear();
}

bool SheetCellStore::AddShared(std::size_t row, std::size_t column, std::size_t index) {
  return Add(
      {static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(column), true, static_cast<std::uint32_t>(index)});
}

bool SheetCellStore::AddOwn(std::size_t row, std::size_t column, std::string_view text) {
  if (!own_.Add(text)) return false;
  return Add({static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(column), false,
              static_cast<std::uint32_t>(own_.size() - 1)});
}

bool SheetCellStore::Add(const Cell& cell) {
  if (!cells_.Reserve(1)) return false;
  if (!cells_->empty()) {
    const Cell& last = cells_->back();
    ordered_ = ordered_ && (last.Row < cell.Row || (last.Row == cell.Row && last.Column < cell.Column));
  }
  cells_->push_back(cell);
  width_ = std::max<std::size_t>(width_, cell.Column + 1u);
  return true;
}

// Brings the cells into row and column order, a place given twice keeping its last cell.
bool SheetCellStore::Order() {
  if (ordered_) return true;
  auto& cells = *cells_;
  const auto before = [](const Cell& a, const Cell& b) {
    return a.Row < b.Row || (a.Row == b.Row && a.Column < b.Column);
  };
  // The sort's own buffer, half the cells.
  const std::size_t buffer = (cells.size() / 2 + 1) * sizeof(Cell);
  if (!charge_.Take(buffer)) return false;
  std::stable_sort(cells.begin(), cells.end(), before);
  charge_.Give(buffer);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (i + 1 == cells.size() || before(cells[i], cells[i + 1])) cells[kept++] = cells[i];
  cells.resize(kept);
  ordered_ = true;
  return true;
}

// Gives the rows of ordered cells to sink as a CSV text, each row up to the widest, a cell without
// a value empty (AppendSheetCell).
template <class Sink>
void SheetCellStore::Write(Sink& sink) const {
  const auto& cells = *cells_;
  auto cell = cells.begin();
  for (std::uint32_t row = 0; row <= cells.back().Row; ++row)
    for (std::size_t column = 0; column < width_; ++column) {
      const bool held = cell != cells.end() && cell->Row == row && cell->Column == column;
      sink.Cell(held ? Text(*cell++) : std::string_view(), column, width_);
    }
}

bool SheetCellStore::Rows(ImportRows& rows, std::string& error) {
  if (cells_->empty()) {
    rows = ImportRows();
    return true;
  }
  if (!Order()) return false;
  CsvBytes bytes{charge_.Bound()};
  Write(bytes);
  // The text, and the rows' starts as the index finds them (four bytes each, and their growth).
  ChargedBlock<std::string> text(charge_);
  const std::size_t starts = 2 * sizeof(std::uint32_t) * (cells_->back().Row + std::size_t{1});
  if (!text.Reserve(bytes.bytes) || !charge_.Take(starts)) return false;
  CsvText out{*text};
  Write(out);
  const bool indexed = SheetTextTable(text.MoveOut(), rows, error);
  charge_.Give(starts);
  return indexed;
}

}  // namespace pelvanor::data

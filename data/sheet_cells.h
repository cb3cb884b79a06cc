#pragma once
// A spreadsheet held as what it holds while it is read: texts end to end in pools (the shared
// strings once), each cell a small record of its place and its text, empty cells not kept at all.
// Everything held is charged to the read's MemoryCharge. The cells become the table's rows as
// one CSV text, written once at its exact size. Qt-free; one read on one thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/import_rows.h"
#include "exchange/memory_charge.h"

namespace pelvanor::data {

using exchange::ChargedBlock;
using exchange::ChargedItems;
using exchange::HeapBytes;
using exchange::MemoryCharge;
using exchange::StringHeapBytes;

// Texts held end to end in one string, each found by its index: the shared strings of a package,
// or the texts of a sheet's own cells. At most 4 GB of text.
class TextPool {
 public:
  explicit TextPool(MemoryCharge& charge) : texts_(charge), ends_(charge) {}
  // Adds a text at the next index; false when the charge refuses it, or beyond 4 GB.
  bool Add(std::string_view text);
  std::string_view operator[](std::size_t i) const;
  std::size_t size() const { return ends_->size(); }
  // Lets every text go.
  void Clear();

 private:
  ChargedBlock<std::string> texts_;
  ChargedBlock<std::vector<std::uint32_t>> ends_;  // where each text ends in texts_
};

// The cells of a sheet that hold a value, as they are read: rows (from 0) and columns (from 0,
// below kMaxImportTableColumns) in any order; a cell given twice keeps its last text.
class SheetCellStore {
 public:
  SheetCellStore(const TextPool& shared, MemoryCharge& charge)
      : shared_(shared), charge_(charge), own_(charge), cells_(charge) {}
  // A cell whose text is shared string index (below shared.size()), or a text of its own; false when
  // the charge refuses it.
  bool AddShared(std::size_t row, std::size_t column, std::size_t index);
  bool AddOwn(std::size_t row, std::size_t column, std::string_view text);
  bool empty() const { return cells_->empty(); }
  // The table: its rows from the first sheet row to the last holding a value, each as wide as the
  // widest, an empty field for each cell without a value. False when the charge refuses its text
  // (error left empty) or the table cannot be indexed (error says why); rows unchanged then.
  bool Rows(ImportRows& rows, std::string& error);

 private:
  struct Cell {
    std::uint32_t Row;
    std::uint16_t Column;
    bool Shared;  // Text is an index into the shared strings, else into own_
    std::uint32_t Text;
  };

  bool Add(const Cell& cell);
  std::string_view Text(const Cell& cell) const { return cell.Shared ? shared_[cell.Text] : own_[cell.Text]; }
  bool Order();
  template <class Sink>
  void Write(Sink& sink) const;

  const TextPool& shared_;
  MemoryCharge& charge_;
  TextPool own_;
  ChargedBlock<std::vector<Cell>> cells_;
  bool ordered_ = true;  // cells_ in row and column order, no place twice
  std::size_t width_ = 0;
};

}  // namespace pelvanor::data

#pragma once
// The program's own reading of an .xls workbook (BIFF8 in a compound file) beside libfreexl: the
// shared strings the library cannot read, with the workbook rewritten so that it can, and the
// numbers of the cells it gives as dates.
// Shared strings: the library takes the rest of a string that continues beyond its record from
// the next record alone, and skips the string's formatting runs and phonetic data only as far as
// that next record, so a string whose characters, runs or phonetic data run past the record after
// its first (a cell of more than about 16,400 one-byte or 8,200 two-byte characters, up to the
// 32,767 the format holds, or a shorter one whose runs or phonetic data reach a third record) was
// read wrongly, lost the strings after it or made it give up on the workbook. Such a workbook is
// given to the library with each shared string replaced by the decimal text of its index, the
// same workbook otherwise, in a compound file of its own; the strings are decoded here as the
// format lays them out, as xlrd reads them, each continuation of a string's characters in the
// width its own record's flags give.
// Dates: the library gives a cell of a date, date-and-time or time format as a text it makes of
// the cell's number, which drops the time of day of a date-only format, the days of a time past
// 24 hours and a second's fraction, counts a day too many before 1900-03-01 (29 February 1900,
// which is no date, among them), and gives zero or a negative number as 1900-01-01 and a time
// just before midnight as 24:00:00; the number is read here from the cell's record (NUMBER, RK
// or MULRK; the library takes no formula's result), as xlrd reads it.
// The file is outside input: every size and offset is checked. Used in the .xls reader's child.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanor::data {

// What RewriteLongSharedStrings makes of a workbook.
enum class SharedStringsRewrite {
  // The library reads the file as it is, or the file is not laid out as this reading expects (the
  // library then reads it, or refuses it, itself).
  kNotNeeded,
  // The workbook holds a string the library misreads: strings and rewritten are set.
  kRewritten,
  // The sectors of the workbook stream chain in a loop, or its shared string table cannot be read
  // as xlrd reads it (it ends before the strings it counts, a string goes on in an empty record,
  // a lone surrogate...): the file is damaged.
  kDamaged,
};

// Whether the library gives the cell at a row and column of the sheet it reads as a date.
using DatedCell = std::function<bool(std::uint32_t row, std::uint32_t column)>;

// The numbers of a sheet's date cells, as serial numbers of the 1900 date system (days since
// 1899-12-30), by place.
class SheetDateNumbers {
 public:
  // The number of the date cell at row and column; none when the sheet's records hold none there.
  std::optional<double> At(std::uint32_t row, std::uint32_t column) const;

 private:
  friend class XlsWorkbookStream;
  struct Cell {
    std::uint64_t Place;  // row and column
    double Number;
  };
  std::vector<Cell> cells_;  // by place
};

// The workbook stream of an .xls file, found where the library looks for it, and what its
// globals (the records from its first BOF to its EOF) say: where the shared string table and the
// sheets lie, and the workbook's date system. The stream is held as long as this is.
class XlsWorkbookStream {
 public:
  XlsWorkbookStream() = default;  // of a file not laid out as this reading expects
  explicit XlsWorkbookStream(std::string_view file);

  // Decodes the shared strings. When the workbook holds a string the library misreads (its
  // characters, runs or phonetic data running past the record after its first): kRewritten, with
  // strings every shared string of the workbook in UTF-8, by index, and rewritten the compound
  // file to give the library in its place (its shared strings the decimal texts "0", "1", ... of
  // their indexes). Otherwise strings and rewritten are left unchanged.
  SharedStringsRewrite RewriteLongSharedStrings(std::vector<std::string>& strings, std::string& rewritten) const;

  // The numbers of the cells of a sheet (by its place among the workbook's sheets, as the library
  // counts them) that dated names, from its records up to its EOF, the last record of a place
  // counting, 1462 days on in a workbook of the 1904 date system; none when the file, the sheet or
  // the workbook's date system is not laid out as this reading expects (the library's texts then
  // stand).
  SheetDateNumbers DateNumbers(std::size_t sheet, const DatedCell& dated) const;

 private:
  bool ReadGlobals();

  std::string stream_;    // empty when the file is not laid out as this reading expects
  bool looping_ = false;  // the stream's chain of sectors comes back to a sector it went through
  std::size_t sstBegin_ = 0, sstEnd_ = 0;  // the shared string table's records: its SST and CONTINUEs
  // Where each sheet's entry (BOUNDSHEET) keeps the sheet's offset in the stream; npos for an entry
  // too short to keep one.
  std::vector<std::size_t> sheets_;
  std::optional<double> daysTo1900_;  // what a serial of the workbook's date system lacks; none if unknown
};

}  // namespace pelvanor::data

#include <freexl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/spreadsheet_reader.h"
#include "data/xls_shared_strings.h"
#include "numerics/bounded_file.h"
#include "numerics/forked_read.h"

// libfreexl reads the file in a child process that sends the table back through a pipe: the
// library over-reads on some damaged files, and in the child that can neither end nor corrupt the
// program. The child runs only the library, writes and _exit.

namespace pelvanor::data {
namespace {

// Outcomes the child reports by its exit code; any other exit (a sanitizer's) means the library
// failed on the file.
enum ChildExit { kChildRead = 0, kChildProtected = 40, kChildUnreadable, kChildNoSheet, kChildTooLarge };

struct FreeXlClose {
  void operator()(const void* handle) const { freexl_close(handle); }
};

// The shared strings of a workbook the library reads rewritten (RewriteLongSharedStrings), whose
// shared-string cells hold their string's index; empty for one it reads as it is.
using SharedStrings = std::vector<std::string>;

// What the library's cells are read with: the shared strings of a rewritten workbook, and the
// numbers of the sheet's date cells, read from their records.
struct CellSources {
  const SharedStrings& Shared;
  const SheetDateNumbers& Dates;
};

// The text of a text cell: the library's, or the shared string its index names.
std::string_view CellString(const FreeXL_CellValue& cell, const SharedStrings& shared) {
  const std::string_view text = cell.value.text_value ? cell.value.text_value : "";
  if (cell.type != FREEXL_CELL_SST_TEXT || shared.empty()) return text;
  std::size_t index = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), index);
  return failed == std::errc() && end == text.data() + text.size() && index < shared.size()
             ? std::string_view(shared[index])
             : std::string_view();
}

bool IsDate(const FreeXL_CellValue& cell) {
  return cell.type == FREEXL_CELL_DATE || cell.type == FREEXL_CELL_DATETIME || cell.type == FREEXL_CELL_TIME;
}

// The text of the cell at row and column; a date cell's is the number its record holds, or the
// serial of the library's text when that number was not found.
std::string CellText(const FreeXL_CellValue& cell, std::uint32_t row, std::uint32_t column,
                     const CellSources& sources) {
  if (IsDate(cell)) {
    if (const std::optional<double> number = sources.Dates.At(row, column)) return SpreadsheetNumberText(*number);
    return cell.value.text_value ? SpreadsheetDateSerialText(cell.value.text_value) : "";
  }
  switch (cell.type) {
    case FREEXL_CELL_INT: return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return SpreadsheetNumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return std::string(CellString(cell, sources.Shared));
    default: return "";
  }
}

// A sheet the reader takes: at most kMaxSpreadsheetCells cells, and as many rows (a sheet of no
// columns still makes one table row per sheet row).
bool WithinCellLimit(std::size_t rows, std::size_t columns) {
  return rows <= kMaxSpreadsheetCells && rows * columns <= kMaxSpreadsheetCells;
}

// Whether a cell's text (CellText) is not empty, without making it.
bool HoldsValue(const FreeXL_CellValue& cell, const SharedStrings& shared) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE: return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return !CellString(cell, shared).empty();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return cell.value.text_value && *cell.value.text_value;
    default: return false;
  }
}

// Rows and columns of the active sheet up to the last row and column holding a value, and the
// bytes of its values as CSV fields (counted until they pass the bound of the answer's text).
struct SheetExtent {
  std::uint32_t Rows = 0;
  std::uint32_t Columns = 0;
  std::uint64_t FieldBytes = 0;
};

// The extent of the active sheet's values, its field bytes counted up to just past maxTextBytes;
// kChildRead, or why not.
int ActiveSheetExtent(const void* handle, const CellSources& sources, std::size_t maxTextBytes, SheetExtent& extent) {
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return kChildNoSheet;
  if (!WithinCellLimit(rows, columns)) return kChildTooLarge;
  extent = {};
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK || !HoldsValue(cell, sources.Shared)) continue;
      extent.Rows = std::max<std::uint32_t>(extent.Rows, r + 1);
      extent.Columns = std::max<std::uint32_t>(extent.Columns, c + 1u);
      if (extent.FieldBytes <= maxTextBytes) extent.FieldBytes += CsvFieldBytes(CellText(cell, r, c, sources));
    }
  return kChildRead;
}

// The child's answer: counts, sizes and texts (each its length and bytes), gathered into writes
// of 64 KB so that many small cells take few writes.
class AnswerWriter {
 public:
  explicit AnswerWriter(int fd) : fd_(fd) {}
  bool Count(std::uint32_t n) { return Append(&n, sizeof n); }
  bool Size(std::uint64_t n) { return Append(&n, sizeof n); }
  bool Text(std::string_view text) {
    return Count(static_cast<std::uint32_t>(text.size())) && Append(text.data(), text.size());
  }
  bool Flush() {
    const bool written = WriteAllToFd(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
  }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 16;
  bool Append(const void* data, std::size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
    return buffer_.size() < kFlushBytes || Flush();
  }
  int fd_;
  std::string buffer_;
};

// The child: the index of the sheet read (the first holding a value, else 0), its name, then the
// table as row count, column count, the bytes of its values as CSV fields and each cell's text,
// row by row. The cells are written as they are read, so the child holds the library's cells and
// no table (besides them, the workbook stream and the numbers of the sheet's date cells). A
// workbook with a shared string the library cannot read is given to it rewritten, through a memory
// file; one whose strings are damaged is not given to it.
int ReadInChild(const char* path, std::size_t maxTextBytes, int fd) {
  XlsWorkbookStream workbook;
  {
    std::string file, error;
    if (!ReadFileBounded(path, kMaxSpreadsheetPartBytes, file, error)) return kChildUnreadable;
    workbook = XlsWorkbookStream(file);
  }
  SharedStrings shared;
  std::string libraryPath = path;
  {
    std::string rewritten;
    const SharedStringsRewrite strings = workbook.RewriteLongSharedStrings(shared, rewritten);
    if (strings == SharedStringsRewrite::kDamaged) return kChildUnreadable;
    if (strings == SharedStringsRewrite::kRewritten) {
      const int memory = ::memfd_create("workbook.xls", MFD_CLOEXEC);
      if (memory < 0 || !WriteAllToFd(memory, rewritten.data(), rewritten.size())) return kChildUnreadable;
      libraryPath = "/proc/self/fd/" + std::to_string(memory);  // closed as the child ends
    }
  }
  const void* raw = nullptr;
  errno = 0;
  const int opened = freexl_open(libraryPath.c_str(), &raw);
  std::unique_ptr<const void, FreeXlClose> handle(raw);
  // The library answers FREEXL_OK without a handle when its parse of the workbook failed, as when
  // the cells of its sheets (all allocated here) pass the child's memory bound: a failed
  // allocation is told by the ENOMEM it leaves.
  if (opened == FREEXL_INSUFFICIENT_MEMORY || (!raw && errno == ENOMEM)) return kChildOutOfMemory;
  if (opened != FREEXL_OK) return opened == FREEXL_BIFF_PASSWORD ? kChildProtected : kChildUnreadable;
  if (!raw) return kChildUnreadable;
  unsigned int sheets = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) return kChildNoSheet;
  SheetExtent extent;
  unsigned short chosen = 0;  // the active sheet when it holds a value
  SheetDateNumbers dates;     // of the active sheet
  const CellSources sources{shared, dates};
  const DatedCell dated = [raw](std::uint32_t row, std::uint32_t column) {
    FreeXL_CellValue cell;
    return freexl_get_cell_value(raw, row, static_cast<unsigned short>(column), &cell) == FREEXL_OK && IsDate(cell);
  };
  for (unsigned short s = 0; s < sheets && extent.Rows == 0; ++s) {
    const int selected = freexl_select_active_worksheet(raw, s);
    if (selected == FREEXL_INSUFFICIENT_MEMORY) return kChildOutOfMemory;
    SheetExtent read;
    if (selected == FREEXL_OK) dates = workbook.DateNumbers(s, dated);
    const int result = selected == FREEXL_OK ? ActiveSheetExtent(raw, sources, maxTextBytes, read) : kChildNoSheet;
    if (result != kChildRead) {
      if (s == 0) return result;
      continue;  // a damaged later sheet is passed over
    }
    if (s == 0 || read.Rows > 0) chosen = s, extent = read;
  }
  const char* name = nullptr;
  if (freexl_get_worksheet_name(raw, chosen, &name) != FREEXL_OK || !name) name = "";
  AnswerWriter out(fd);
  if (!out.Count(chosen) || !out.Text(name) || !out.Count(extent.Rows) || !out.Count(extent.Columns) ||
      !out.Size(extent.FieldBytes))
    return kChildUnreadable;
  for (std::uint32_t r = 0; r < extent.Rows; ++r)
    for (std::uint32_t c = 0; c < extent.Columns; ++c) {
      FreeXL_CellValue cell;
      const bool read = freexl_get_cell_value(raw, r, static_cast<unsigned short>(c), &cell) == FREEXL_OK;
      if (!out.Text(read ? CellText(cell, r, c, sources) : std::string())) return kChildUnreadable;
    }
  return out.Flush() ? kChildRead : kChildUnreadable;
}

// The child's answer decoded as it comes into the CSV text of the sheet (as SheetTextTable reads
// it), so that the sheet's text is held once. The text is made at the size the answer states, which
// may be at most maxTextBytes.
class AnswerReader {
 public:
  explicit AnswerReader(std::size_t maxTextBytes) : maxTextBytes_(maxTextBytes) {}

  std::uint32_t Sheet = 0;
  std::string SheetName;
  std::string Text;

  void Take(std::string_view bytes) {
    if (broken_ || tooLarge_) return;
    pending_.append(bytes);
    std::size_t at = 0;
    while (Next(at)) {
    }
    pending_.erase(0, at);
  }
  // Whether exactly one answer came: its sheet, table size and every cell.
  bool Whole() const {
    return !broken_ && !tooLarge_ && stage_ == Stage::kCells && cell_ == Cells() && pending_.empty();
  }
  // Whether the answer stated a text beyond maxTextBytes.
  bool TooLarge() const { return tooLarge_; }

 private:
  enum class Stage { kSheet, kName, kRows, kColumns, kFieldBytes, kCells };

  std::size_t Cells() const { return std::size_t{rows_} * columns_; }
  template <class Number>
  bool NumberAt(std::size_t& at, Number& n) const {
    if (pending_.size() - at < sizeof n) return false;
    std::memcpy(&n, pending_.data() + at, sizeof n);
    at += sizeof n;
    return true;
  }
  // The text at at, a view into pending_.
  bool TextAt(std::size_t& at, std::string_view& text) const {
    std::size_t from = at;
    std::uint32_t length = 0;
    if (!NumberAt(from, length) || pending_.size() - from < length) return false;
    text = std::string_view(pending_).substr(from, length);
    at = from + length;
    return true;
  }
  // Decodes the item at at and moves past it; false when its bytes have not all come, or the
  // answer is broken (bytes beyond its last cell, a table beyond the bound, cells beyond the text
  // it stated) or too large.
  bool Next(std::size_t& at) {
    std::string_view text;
    switch (stage_) {
      case Stage::kSheet: return NumberAt(at, Sheet) && Advance(Stage::kName);
      case Stage::kName:
        if (!TextAt(at, text)) return false;
        SheetName = text;
        return Advance(Stage::kRows);
      case Stage::kRows: return NumberAt(at, rows_) && Advance(Stage::kColumns);
      case Stage::kColumns:
        if (!NumberAt(at, columns_)) return false;
        if (!WithinCellLimit(rows_, columns_) || (rows_ > 0 && columns_ == 0)) return Break();
        return Advance(Stage::kFieldBytes);
      case Stage::kFieldBytes: return NumberAt(at, fieldBytes_) && StartText();
      case Stage::kCells:
        if (cell_ == Cells()) return at < pending_.size() ? Break() : false;
        if (!TextAt(at, text)) return false;
        if (SheetCellBytes(text, columns_) > Text.capacity() - Text.size()) return Break();
        AppendSheetCell(Text, text, cell_ % columns_, columns_);
        ++cell_;
        return true;
    }
    return false;
  }
  // Makes room for the text: each cell's field and at most what an empty cell adds.
  bool StartText() {
    const std::uint64_t most = fieldBytes_ + std::uint64_t{Cells()} * SheetCellBytes({}, columns_);
    if (fieldBytes_ > maxTextBytes_ || most > maxTextBytes_) {
      tooLarge_ = true;
      return false;
    }
    Text.reserve(static_cast<std::size_t>(most));
    return Advance(Stage::kCells);
  }
  bool Advance(Stage next) {
    stage_ = next;
    return true;
  }
  bool Break() {
    broken_ = true;
    return false;
  }

  std::size_t maxTextBytes_;
  std::string pending_;  // bytes of the item not yet whole
  Stage stage_ = Stage::kSheet;
  std::uint32_t rows_ = 0, columns_ = 0;
  std::uint64_t fieldBytes_ = 0;
  std::size_t cell_ = 0;
  bool broken_ = false, tooLarge_ = false;
};

}  // namespace

bool ReadXlsTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                  const ReadProgress& progress, ReadNotes* notes) {
  // Checked here so that no child starts on a folder, a FIFO or a file beyond the bound.
  BoundedFile checked;
  if (!checked.Open(path.string(), kMaxSpreadsheetPartBytes, error)) return false;
  // The child holds the library's cells, a grid as large as the largest table's; the answer, and
  // the table's text made of it, are bounded by the memory rule of the file.
  const ForkedReadLimits limits{kXlsChildTimeoutMs, ReaderMemoryBytes(checked.Size(), 0),
                                ReaderMemoryBytes(checked.Size(), 2 * kMaxSpreadsheetTableBytes)};
  const std::string name = path.string();
  AnswerReader answer(limits.MaxBytes);
  // The read stops as soon as the answer states a text beyond the bound, refused as an answer
  // whose bytes pass it.
  ForkedReadResult read = ReadInForkedChild(
      [&](int fd) { return ReadInChild(name.c_str(), limits.MaxBytes, fd); }, limits,
      [&] { std::string stop; return !answer.TooLarge() && ContinueRead(progress, 0.0, stop); },
      [&](std::string_view bytes) { answer.Take(bytes); });
  using End = ForkedReadResult::End;
  if (answer.TooLarge() && (read.Ended == End::kExited || read.Ended == End::kCancelled)) read.Ended = End::kTooLarge;
  if (read.Ended == End::kCancelled) {
    error = kReadCancelled;
    return false;
  }
  if (read.Ended != End::kExited) {
    error = "the .xls spreadsheet cannot be read: " + ForkedReadFailure(read, limits);
    return false;
  }
  switch (read.ExitCode) {
    case kChildProtected: error = "the spreadsheet is protected by a password"; return false;
    case kChildNoSheet: error = "the spreadsheet has no readable first sheet"; return false;
    case kChildTooLarge: error = TooManySpreadsheetCells(); return false;
    default: break;
  }
  if (read.ExitCode != kChildRead || !answer.Whole()) {
    error = "the file is not a readable .xls spreadsheet";
    return false;
  }
  std::string refusal;
  if (!SheetTextTable(std::move(answer.Text), rows, refusal)) {
    error = "Cannot read " + path.string() + ": " + refusal;
    return false;
  }
  if (notes && answer.Sheet > 0) notes->push_back(LaterSheetNote(answer.SheetName));
  if (notes && rows.empty()) notes->push_back(kNoValueNote);
  return true;
}

}  // namespace pelvanor::data

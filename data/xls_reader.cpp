#include <freexl.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

#include "data/spreadsheet_reader.h"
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

std::string CellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT: return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return SpreadsheetNumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return cell.value.text_value ? cell.value.text_value : "";
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return cell.value.text_value ? SpreadsheetDateSerialText(cell.value.text_value) : "";
    default: return "";
  }
}

bool WriteCount(int fd, std::uint32_t n) { return WriteAllToFd(fd, &n, sizeof n); }

// A sheet the reader takes: at most kMaxSpreadsheetCells cells, and as many rows (a sheet of no
// columns still makes one table row per sheet row).
bool WithinCellLimit(std::size_t rows, std::size_t columns) {
  return rows <= kMaxSpreadsheetCells && rows * columns <= kMaxSpreadsheetCells;
}

// The active sheet's cells without its trailing empty rows and columns; kChildRead, or why not.
int ReadActiveSheet(const void* handle, TextTable& table) {
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return kChildNoSheet;
  if (!WithinCellLimit(rows, columns)) return kChildTooLarge;
  TextTable read(rows, std::vector<std::string>(columns));
  std::size_t height = 0, width = 0;
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) continue;
      read[r][c] = CellText(cell);
      if (read[r][c].empty()) continue;
      height = std::max<std::size_t>(height, r + 1);
      width = std::max<std::size_t>(width, c + 1);
    }
  read.resize(height);
  for (auto& row : read) row.resize(width);
  table = std::move(read);
  return kChildRead;
}

// The child: the index of the sheet read (the first holding a value, else 0), its name, then the
// table as row count, column count and each cell as its length and bytes.
int ReadInChild(const char* path, int fd) {
  const void* raw = nullptr;
  const int opened = freexl_open(path, &raw);
  std::unique_ptr<const void, FreeXlClose> handle(raw);
  if (opened == FREEXL_INSUFFICIENT_MEMORY) return kChildOutOfMemory;
  if (opened != FREEXL_OK) return opened == FREEXL_BIFF_PASSWORD ? kChildProtected : kChildUnreadable;
  unsigned int sheets = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) return kChildNoSheet;
  TextTable table;
  unsigned short chosen = 0;
  for (unsigned short s = 0; s < sheets && table.empty(); ++s) {
    TextTable read;
    const int selected = freexl_select_active_worksheet(raw, s);
    if (selected == FREEXL_INSUFFICIENT_MEMORY) return kChildOutOfMemory;
    const int result = selected == FREEXL_OK ? ReadActiveSheet(raw, read) : kChildNoSheet;
    if (result != kChildRead) {
      if (s == 0) return result;
      continue;  // a damaged later sheet is passed over
    }
    if (s == 0 || !read.empty()) chosen = s, table = std::move(read);
  }
  const char* name = nullptr;
  if (freexl_get_worksheet_name(raw, chosen, &name) != FREEXL_OK || !name) name = "";
  const std::size_t columns = table.empty() ? 0 : table[0].size();
  if (!WriteCount(fd, chosen) || !WriteCount(fd, static_cast<std::uint32_t>(std::strlen(name))) ||
      !WriteAllToFd(fd, name, std::strlen(name)) || !WriteCount(fd, static_cast<std::uint32_t>(table.size())) ||
      !WriteCount(fd, static_cast<std::uint32_t>(columns)))
    return kChildUnreadable;
  for (const auto& row : table)
    for (const auto& text : row)
      if (!WriteCount(fd, static_cast<std::uint32_t>(text.size())) || !WriteAllToFd(fd, text.data(), text.size()))
        return kChildUnreadable;
  return kChildRead;
}

// The sheet and table the child sent; false when the bytes do not make exactly one of each.
bool DecodeTable(const std::string& bytes, std::uint32_t& sheet, std::string& sheetName, TextTable& table) {
  std::size_t at = 0;
  auto count = [&](std::uint32_t& n) {
    if (bytes.size() - at < sizeof n) return false;
    std::memcpy(&n, bytes.data() + at, sizeof n);
    at += sizeof n;
    return true;
  };
  auto text = [&](std::string& s) {
    std::uint32_t length = 0;
    if (!count(length) || bytes.size() - at < length) return false;
    s.assign(bytes, at, length);
    at += length;
    return true;
  };
  std::uint32_t rows = 0, columns = 0;
  if (!count(sheet) || !text(sheetName) || !count(rows) || !count(columns) || !WithinCellLimit(rows, columns))
    return false;
  TextTable read(rows, std::vector<std::string>(columns));
  for (auto& row : read)
    for (auto& cell : row)
      if (!text(cell)) return false;
  if (at != bytes.size()) return false;
  table = std::move(read);
  return true;
}

}  // namespace

bool ReadXlsTable(const std::filesystem::path& path, TextTable& table, std::string& error,
                  const ReadProgress& progress, ReadNotes* notes) {
  // Checked here so that no child starts on a folder, a FIFO or a file beyond the bound.
  BoundedFile checked;
  if (!checked.Open(path.string(), kMaxSpreadsheetPartBytes, error)) return false;
  // The child holds the library's cells and the table made of them.
  const ForkedReadLimits limits{kXlsChildTimeoutMs, kDataFileBound,
                                ReaderMemoryBytes(checked.Size(), 2 * kMaxSpreadsheetTableBytes)};
  const std::string name = path.string();
  const ForkedReadResult read = ReadInForkedChild([&](int fd) { return ReadInChild(name.c_str(), fd); }, limits,
                                                  [&] { std::string stop; return ContinueRead(progress, 0.0, stop); });
  if (read.Ended == ForkedReadResult::End::kCancelled) {
    error = kReadCancelled;
    return false;
  }
  if (read.Ended != ForkedReadResult::End::kExited) {
    error = "the .xls spreadsheet cannot be read: " + ForkedReadFailure(read, limits);
    return false;
  }
  const int code = read.ExitCode;
  switch (code) {
    case kChildProtected: error = "the spreadsheet is protected by a password"; return false;
    case kChildNoSheet: error = "the spreadsheet has no readable first sheet"; return false;
    case kChildTooLarge: error = TooManySpreadsheetCells(); return false;
    default: break;
  }
  std::uint32_t sheet = 0;
  std::string sheetName;
  TextTable decoded;
  if (code != kChildRead || !DecodeTable(read.Bytes, sheet, sheetName, decoded)) {
    error = "the file is not a readable .xls spreadsheet";
    return false;
  }
  if (notes && sheet > 0) notes->push_back(LaterSheetNote(sheetName));
  if (notes && decoded.empty()) notes->push_back(kNoValueNote);
  table = std::move(decoded);
  return true;
}

}  // namespace pelvanor::data

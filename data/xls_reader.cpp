#include <freexl.h>

#include <memory>

#include "data/spreadsheet_reader.h"

namespace pelvanor::data {
namespace {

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

}  // namespace

bool ReadXlsTable(const std::filesystem::path& path, TextTable& table, std::string& error) {
  if (!CheckFileSize(path, kMaxSpreadsheetPartBytes, error)) return false;
  const void* raw = nullptr;
  const int opened = freexl_open(path.string().c_str(), &raw);
  std::unique_ptr<const void, FreeXlClose> handle(raw);
  if (opened != FREEXL_OK) {
    error = opened == FREEXL_BIFF_PASSWORD ? "the spreadsheet is protected by a password"
                                           : "the file is not a readable .xls spreadsheet";
    return false;
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
    error = "the spreadsheet has no readable first sheet";
    return false;
  }
  if (static_cast<std::size_t>(rows) * columns > kMaxSpreadsheetCells) {
    error = "the sheet holds too many cells";
    return false;
  }
  TextTable read(rows, std::vector<std::string>(columns));
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(raw, r, c, &cell) == FREEXL_OK) read[r][c] = CellText(cell);
    }
  table = std::move(read);
  return true;
}

}  // namespace pelvanor::data

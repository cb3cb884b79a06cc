#include "data/import_files.h"

#include <stdexcept>

#include "data/project_open.h"
#include "data/spreadsheet_reader.h"
#include "numerics/text_lines.h"

namespace pelvanor::data {
namespace {

// The rows of a sheet read by read (ReadXlsTable).
template <class Read>
bool SheetRows(Read read, const std::filesystem::path& path, ImportRows& rows, std::string& error) {
  TextTable table;
  if (!read(table)) return false;
  try {
    rows = ImportRows(table);
  } catch (const std::length_error& e) {
    error = "Cannot read " + path.string() + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace

bool ReadImportTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                     const ReadProgress& progress, ReadNotes* notes) {
  const std::string extension = LowerExtension(path);
  if (extension == ".xls")
    return SheetRows([&](TextTable& t) { return ReadXlsTable(path, t, error, progress, notes); }, path, rows, error);
  if (extension == ".xlsx") return ReadXlsxTable(path, rows, error, progress, notes);
  std::string text;
  if (!ReadTextFile(path.string(), kMaxImportFileBytes, text, error) ||
      !CheckTextLineCount(text, kMaxTextLines, path.string(), error))
    return false;
  return extension == ".csv" ? CsvTable(std::move(text), rows, error, progress)
                             : TextFileTable(std::move(text), rows, error, progress);
}

}  // namespace pelvanor::data

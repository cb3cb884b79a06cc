/*
 * Chooses a reader by the file's lower-cased extension: spreadsheets go to the XLS or XLSX
 * readers, and any other file is read whole as text, checked for size and line count, then split
 * as CSV or as words.
 */
#include "data/import_files.h"

#include "data/project_open.h"
#include "data/spreadsheet_reader.h"
#include "numerics/text_lines.h"

namespace pelvanor::data {

bool ReadImportTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                     const ReadProgress& progress, ReadNotes* notes) {
  const std::string extension = LowerExtension(path);
  if (extension == ".xls") return ReadXlsTable(path, rows, error, progress, notes);
  if (extension == ".xlsx") return ReadXlsxTable(path, rows, error, progress, notes);
  std::string text;
  // A file over either limit fails here, before any splitting, so rows is left unchanged.
  if (!ReadTextFile(path.string(), kMaxImportFileBytes, text, error) ||
      !CheckTextLineCount(text, kMaxTextLines, path.string(), error))
    return false;
  return extension == ".csv" ? CsvTable(std::move(text), rows, error, progress)
                             : TextFileTable(std::move(text), rows, error, progress);
}

}  // namespace pelvanor::data

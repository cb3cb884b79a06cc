#include "data/import_files.h"

#include "data/project_open.h"
#include "data/spreadsheet_reader.h"
#include "numerics/text_lines.h"

namespace pelvanor::data {

bool ReadImportTable(const std::filesystem::path& path, TextTable& table, std::string& error,
                     const ReadProgress& progress, ReadNotes* notes) {
  const std::string extension = LowerExtension(path);
  if (extension == ".xls") return ReadXlsTable(path, table, error, progress, notes);
  if (extension == ".xlsx") return ReadXlsxTable(path, table, error, progress, notes);
  std::string text;
  if (!ReadTextFile(path.string(), kMaxImportFileBytes, text, error) ||
      !CheckTextLineCount(text, kMaxTextLines, path.string(), error))
    return false;
  return extension == ".csv" ? CsvTable(text, table, error, progress) : TextFileTable(text, table, error, progress);
}

}  // namespace pelvanor::data

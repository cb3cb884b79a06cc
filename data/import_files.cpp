#include "data/import_files.h"

#include "data/project_open.h"
#include "data/spreadsheet_reader.h"
#include "numerics/text_lines.h"

namespace pelvanor::data {

bool ReadImportTable(const std::filesystem::path& path, TextTable& table, std::string& error) {
  const std::string extension = LowerExtension(path);
  if (extension == ".xls") return ReadXlsTable(path, table, error);
  if (extension == ".xlsx") return ReadXlsxTable(path, table, error);
  std::string text;
  if (!ReadTextFile(path.string(), kMaxImportFileBytes, text, error)) return false;
  table = extension == ".csv" ? CsvTable(text) : TextFileTable(text);
  return true;
}

}  // namespace pelvanor::data

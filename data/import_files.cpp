#include "data/import_files.h"

#include <algorithm>

#include "data/spreadsheet_reader.h"

namespace pelvanor::data {

bool ReadImportTable(const std::filesystem::path& path, TextTable& table, std::string& error) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".xls") return ReadXlsTable(path, table, error);
  if (extension == ".xlsx") return ReadXlsxTable(path, table, error);
  std::string text;
  if (!ReadBoundedFile(path, kMaxImportFileBytes, text, error)) return false;
  table = extension == ".csv" ? CsvTable(text) : TextFileTable(text);
  return true;
}

}  // namespace pelvanor::data

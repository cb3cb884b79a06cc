#include "data/import_files.h"

#include <algorithm>
#include <fstream>

#include "data/spreadsheet_reader.h"

namespace pelvanor::data {

bool ReadImportTable(const std::filesystem::path& path, TextTable& table, std::string& error) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".xls") return ReadXlsTable(path, table, error);
  if (extension == ".xlsx") return ReadXlsxTable(path, table, error);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxImportFileBytes) {
    error = ec ? "the file cannot be read" : "the file is too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = "the file cannot be read";
    return false;
  }
  table = extension == ".csv" ? CsvTable(text) : TextFileTable(text);
  return true;
}

}  // namespace pelvanor::data

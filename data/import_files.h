#pragma once
// Reading a file chosen for import into a table, by its lower-cased extension: ".xls" and ".xlsx"
// as spreadsheets (first sheet), ".csv" as CSV, anything else as whitespace-separated text.

#include <filesystem>
#include <string>

#include "data/import_table.h"

namespace pelvanor::data {

// Files larger than this are refused.
inline constexpr std::uintmax_t kMaxImportFileBytes = 256u << 20;

// The file's table (replaced only on success); false with error set when it cannot be read.
// A text file without numbers gives an empty table and true.
bool ReadImportTable(const std::filesystem::path& path, TextTable& table, std::string& error);

}  // namespace pelvanor::data

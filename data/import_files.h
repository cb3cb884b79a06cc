#pragma once
// Reading a file chosen for import into a table, by its lower-cased extension: ".xls" and ".xlsx"
// as spreadsheets (first sheet), ".csv" as CSV, anything else as whitespace-separated text.

#include <filesystem>
#include <string>

#include "data/import_table.h"
#include "data/spreadsheet_reader.h"

namespace pelvanor::data {

// Files larger than this are refused.
inline constexpr std::uintmax_t kMaxImportFileBytes = 256u << 20;

// The file's rows (replaced only on success); false with error set when it cannot be read or the
// read was cancelled through progress (kReadCancelled). A text file without numbers gives no rows
// and true. Notes, when given, receive remarks the user should see beside the table (which
// sheet was read, formula cells without a stored value). May run on any thread.
bool ReadImportTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                     const ReadProgress& progress = {}, ReadNotes* notes = nullptr);

}  // namespace pelvanor::data

#pragma once
// The first sheet of a spreadsheet as a table of cell texts: ".xls" (BIFF, through libfreexl) and
// ".xlsx" (Office Open XML, through libzip and pugixml). Numbers become their shortest text that
// reads back to the same double, with "."; dates and times become spreadsheet serial numbers
// (days since 1899-12-30); shared and inline strings are taken as they stand. Spreadsheets are
// outside input: sizes are bounded and a file that is corrupt, protected or too large is refused.
// Thread-safe (no shared state).

#include <filesystem>
#include <string>

#include "data/import_table.h"

namespace pelvanor::data {

// Bounds on what a spreadsheet may unpack to.
inline constexpr std::size_t kMaxSpreadsheetCells = 4'000'000;    // rows x columns of the table
inline constexpr std::size_t kMaxSpreadsheetPartBytes = 256u << 20;  // one unpacked part, or the file

// Read the first sheet into table (replaced only on success); false with error set otherwise.
// ReadXlsTable runs libfreexl in a child process (fork) that ends after the read, so a file that
// upsets the library never takes the program down; it waits for the child at most two minutes.
bool ReadXlsTable(const std::filesystem::path& path, TextTable& table, std::string& error);
bool ReadXlsxTable(const std::filesystem::path& path, TextTable& table, std::string& error);
// As ReadXlsxTable, over the bytes of an ".xlsx" file held in memory.
bool ReadXlsxTable(const std::string& bytes, TextTable& table, std::string& error);

// A number cell's text: the shortest form that reads back exactly, "." as separator, in fixed
// notation for magnitudes from 1e-5 to below 1e15 ("3", "-0.25", "100000"), else with an
// exponent ("1e+20").
std::string SpreadsheetNumberText(double value);
// Serial number of a date "YYYY-MM-DD", a date and time "YYYY-MM-DD HH:MM:SS" or a time
// "HH:MM:SS"; the text itself when it is none of these.
std::string SpreadsheetDateSerialText(const std::string& text);

}  // namespace pelvanor::data

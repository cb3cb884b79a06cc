#pragma once
// The first sheet holding a value of a spreadsheet as the rows of a table of cell texts: ".xls"
// (BIFF, through libfreexl) and ".xlsx" (Office Open XML, through libzip and expat, its parts read
// as streams so that memory follows the cells kept). Numbers become their shortest text that reads
// back to the same double, with "."; dates and times become spreadsheet serial numbers of the 1900
// date system (days since 1899-12-30) in a workbook of either system: an ".xlsx" date cell (ISO
// 8601, an offset left out) too, and a number of a date or time style in an ".xlsx" or ".xls" of
// the 1904 system is taken 1462 days on; shared and inline strings are taken as they stand. Spreadsheets
// are outside input: sizes are bounded and a file that is corrupt, protected or too large is
// refused; a sheet is refused at its first cell beyond kMaxSpreadsheetCells, and an ".xlsx" sheet
// at its first cell beyond kMaxImportTableColumns columns (TooManyTableColumns), its first text
// beyond kMaxSpreadsheetTextBytes, tag beyond kMaxSpreadsheetTagBytes or element nested beyond
// kMaxSpreadsheetXmlDepth, at its first row whose reference names no row, and at its first cell
// whose reference, shared string index or date is none, naming the cell. An ".xlsx" package finds
// its sheets and its styles through the workbook's relationships (targets resolved as paths), and
// its shared strings where its content types name them, else where the relationships do; content
// types, styles (read for a 1904 workbook only) or shared strings that are damaged or beyond
// kMaxSpreadsheetPartBytes, and shared strings absent though a cell refers to them, refuse the
// file; each part is read at most once, and all it unpacks together stays within
// kMaxSpreadsheetUnpackedBytes. An ".xlsx" read reports the share it has read of each part it
// parses to its progress, which may cancel it in any part. It holds each shared string once and
// each cell as a small record, and charges all it holds (expat's memory too) against
// ReaderMemoryBytes of the file with kMaxSpreadsheetTableBytes: a package that would make it hold
// more is refused with OutOfMemoryReason's words.
// Thread-safe (no shared state).

#include <filesystem>
#include <string>
#include <vector>

#include "data/import_table.h"

namespace pelvanor::data {

// Remarks on a read that the user should see beside its table.
using ReadNotes = std::vector<std::string>;

// Bounds on what a spreadsheet may unpack to.
inline constexpr std::size_t kMaxSpreadsheetCells = 4'000'000;    // rows x columns of the table
inline constexpr std::size_t kMaxSpreadsheetPartBytes = 256u << 20;  // one unpacked part, or the file
// All the parts of an ".xlsx" read unpack to together: the shared strings and a sheet at their bound.
inline constexpr std::size_t kMaxSpreadsheetUnpackedBytes = 2 * kMaxSpreadsheetPartBytes;
inline constexpr std::size_t kMaxSpreadsheetTextBytes = 1u << 20;    // one cell's text, or a shared string
inline constexpr std::size_t kMaxSpreadsheetTagBytes = 1u << 20;     // one tag or comment of a part
inline constexpr int kMaxSpreadsheetXmlDepth = 64;                   // elements within elements in a part
// What the cells of the largest table take besides their texts, 64 bytes a cell, for the memory
// bound of a read: the reader's own record of each cell, or the library's in the .xls child.
inline constexpr std::size_t kMaxSpreadsheetTableBytes = kMaxSpreadsheetCells * 64;

// Read the first sheet that holds a value into rows (replaced only on success), the table's rows
// themselves; false with error set otherwise, or kReadCancelled when progress asked to stop. Rows
// are kept from the first sheet row up to the last row holding a value, and columns up to the last
// one holding a value (trailing empty rows and columns do not count); every row is as wide as the
// widest. Notes (when given) say which sheet was read when it is not the first, and how many
// formula cells had no stored result (those are empty). A sheet of no value gives an empty table
// and a note.
// ReadXlsTable runs libfreexl in a child process (fork) that ends after the read, so a file that
// upsets the library never takes the program down; a workbook with a shared string the library
// misreads (its characters, formatting runs or phonetic data running past the record after its
// first) is given to it rewritten, its strings decoded by RewriteLongSharedStrings
// (xls_shared_strings.h), and one that decoder finds damaged is refused; a cell the library gives
// as a date is the number its record holds, as xlrd reads it (XlsWorkbookStream::DateNumbers). The
// cells it sends back are written as they come into the rows' CSV text, made at the size the child
// states, so the sheet's text is held once; answer and text are bounded by the memory rule of the file
// (ReaderMemoryBytes, nothing decoded besides). A sheet whose text passes it is refused as too
// large, a child silent for kXlsChildTimeoutMs is ended, and one ended by a signal or needing more
// memory than the reader's bound (the rule with twice the cells of the largest table) fails; the
// message names which (ForkedReadFailure).
inline constexpr int kXlsChildTimeoutMs = 30000;
bool ReadXlsTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                  const ReadProgress& progress = {}, ReadNotes* notes = nullptr);
bool ReadXlsxTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                   const ReadProgress& progress = {}, ReadNotes* notes = nullptr);
// As ReadXlsxTable, over the bytes of an ".xlsx" file held in memory.
bool ReadXlsxTable(const std::string& bytes, ImportRows& rows, std::string& error, const ReadProgress& progress = {},
                   ReadNotes* notes = nullptr);

// The note of a spreadsheet whose sheets hold no value.
inline constexpr const char* kNoValueNote = "No sheet of the spreadsheet holds a value.";
// The error of a sheet beyond kMaxSpreadsheetCells, naming the bound.
std::string TooManySpreadsheetCells();
// The note of a read whose table came from a later sheet than the first.
std::string LaterSheetNote(const std::string& sheetName);

// A number cell's text: the shortest form that reads back exactly, "." as separator, in fixed
// notation for magnitudes from 1e-5 to below 1e15 ("3", "-0.25", "100000"), else with an
// exponent ("1e+20").
std::string SpreadsheetNumberText(double value);
// Serial number of a date "YYYY-MM-DD", a date and time "YYYY-MM-DD HH:MM:SS" or a time
// "HH:MM:SS", or of ISO 8601 as an ".xlsx" date cell gives it ("T" between date and time, seconds
// left out or with a fraction, "Z" or an offset such as "+02:00" after, which is left out as
// openpyxl leaves it); the text itself when it is none of these.
std::string SpreadsheetDateSerialText(const std::string& text);

}  // namespace pelvanor::data

#pragma once
// The rows of a table read for import, held as the text they were read from: the text once and
// the offset where each row starts. A row's cells are split from its text when asked for, so a
// table of millions of short cells costs four bytes a row beside its text, not a string per
// cell. Text files, CSV texts and the cells of a sheet (written as a CSV text) are held alike.
// Qt-free; a const ImportRows may be read from several threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanor::data {

// Rows of cell texts; rows may differ in length.
using TextTable = std::vector<std::vector<std::string>>;

// Reports how much of a long read is done (0..1), called from the reading thread; returning false
// cancels the read. An empty function is never called.
using ReadProgress = std::function<bool(double done)>;
// The error of a read cancelled through its ReadProgress.
inline constexpr const char* kReadCancelled = "the read was cancelled";
// Reports done (0..1) to progress; false with error kReadCancelled when it asks to stop.
bool ContinueRead(const ReadProgress& progress, double done, std::string& error);

// Text and CSV tables hold at most this many cells, and a row at most as many cells as a
// spreadsheet has columns.
inline constexpr std::size_t kMaxImportTableCells = 20'000'000;
inline constexpr std::size_t kMaxImportTableColumns = 16'384;

// Where a cell lies in the text its rows are held as: from its first character (the opening quote
// of a quoted CSV field) to the end of its field.
struct CellSpan {
  std::uint32_t begin = 0, end = 0;
};

class ImportRows {
 public:
  ImportRows() = default;
  // The rows of a table of cell texts (a sheet's), held as a CSV text; a row of no cells keeps one
  // empty cell. Throws std::length_error, its what() saying why, when SheetTextTable refuses
  // that text (beyond 4 GB, a row of more than kMaxImportTableColumns cells).
  explicit ImportRows(const TextTable& table);

  friend bool TextFileTable(std::string text, ImportRows& rows, std::string& error, const ReadProgress& progress);
  friend bool CsvTable(std::string text, ImportRows& rows, std::string& error, const ReadProgress& progress);
  friend bool SheetTextTable(std::string text, ImportRows& rows, std::string& error);

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // Cells in the longest row.
  std::size_t Width() const { return width_; }
  // Bytes of the text the rows are held as.
  std::size_t TextBytes() const { return text_.size(); }
  // The cells of row r in order (replacing cells): the CellText of each of its CellSpans, so that
  // what is converted is what the window shows.
  void Row(std::size_t r, std::vector<std::string>& cells) const;
  // Cell c of row r; empty beyond the row's last cell.
  std::string Cell(std::size_t r, std::size_t c) const;
  // The spans of row r's cells in order (replacing spans): split once, a row's cells are then each
  // found at once.
  void CellSpans(std::size_t r, std::vector<CellSpan>& spans) const;
  // The text of the cell at span (of a row of these rows). A text of more than maxBytes is cut to
  // the whole UTF-8 characters within its first maxBytes and ends in an ellipsis ("…").
  std::string CellText(CellSpan span, std::size_t maxBytes = SIZE_MAX) const;
  // Every row's cells.
  TextTable Table() const;

 private:
  enum class Format { kWords, kCsv };

  // Holds text as the CSV rows of delimiter; false, with error set and nothing changed, as
  // CsvTable refuses or beyond 4 GB.
  bool TakeCsv(std::string text, char delimiter, std::string& error, const ReadProgress& progress);

  // Calls cell(span) for each cell of row r in order: the one walk that finds a row's cells, for
  // the cells converted (Row) as for the cells shown (CellSpans, then CellText).
  template <class Visit>
  void ForEachCell(std::size_t r, Visit&& cell) const;

  std::string text_;
  std::vector<std::uint32_t> starts_;  // offset of each row's first character in text_
  Format format_ = Format::kCsv;
  char delimiter_ = ',';
  std::size_t width_ = 0;
};

// The two readers below take the text as read by ReadTextFile (numerics/text_lines.h, which drops a
// byte-order mark) and keep it in rows; they refuse more than kMaxImportTableCells cells or a row of
// more than kMaxImportTableColumns as they read, and report progress (cancel gives
// kReadCancelled). On failure rows is unchanged and error says why.

// The rows of a whitespace-separated text file. Empty when no line holds a number (a line without
// one is tried again with "," read as a blank). Lines end at CR LF, LF or CR (as ReadTextLines cuts
// them) and are split at blanks and tabs; a line of a single token is split at its commas; lines of
// fewer than two cells are left out.
bool TextFileTable(std::string text, ImportRows& rows, std::string& error, const ReadProgress& progress = {});
// The rows of a CSV text as spreadsheet programs write it (RFC 4180): a quote opens a quoted field
// only at the start of a field, and a quoted field may hold the delimiter, line breaks and doubled
// quotes; elsewhere a quote is an ordinary character, and text after a closing quote joins the
// field. A line ends at LF, CRLF or CR outside quotes. The delimiter is ","; ";" when the first
// record holds no "," outside quotes and at least one ";". Empty lines are left out. A quoted field
// still open at the end of the text is an error naming the line where it begins.
bool CsvTable(std::string text, ImportRows& rows, std::string& error, const ReadProgress& progress = {});
// The rows of a sheet written as a CSV text: its cells as AppendCsvField writes them, "," between
// them, each row ended by "\n". Refused as CsvTable refuses, and beyond 4 GB; rows unchanged then.
bool SheetTextTable(std::string text, ImportRows& rows, std::string& error);

// A cell of a sheet as a field of a CSV text: quoted when it holds a delimiter, quote or line
// break, its quotes doubled; and the bytes it takes so.
void AppendCsvField(std::string& text, std::string_view cell);
std::size_t CsvFieldBytes(std::string_view cell);
// Cell column (from 0) of a sheet row of width cells, appended to a sheet's CSV text: its field,
// then "," or, after the row's last cell, "\n". The one cell of a row of width 1 is written quoted
// when empty, so that the row is no empty line. SheetCellBytes is the bytes it appends so.
void AppendSheetCell(std::string& text, std::string_view cell, std::size_t column, std::size_t width);
std::size_t SheetCellBytes(std::string_view cell, std::size_t width);

// The refusal of a row of more than kMaxImportTableColumns cells.
std::string TooManyTableColumns();

}  // namespace pelvanor::data

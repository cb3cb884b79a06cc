#include "data/import_rows.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "numerics/arrays.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::data {
namespace {

// Progress is reported every so many lines of a text file, or bytes of a CSV text.
constexpr std::size_t kLinesPerReport = 1u << 14;
constexpr std::size_t kBytesPerReport = 1u << 20;

bool Report(const ReadProgress& progress, std::size_t done, std::size_t total, std::string& error) {
  return ContinueRead(progress, total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total), error);
}

bool TooManyColumns(std::string& error) {
  error = TooManyTableColumns();
  return false;
}

// Counts the cells of the rows as they are found: false with error once the table holds more than
// kMaxImportTableCells.
bool CountCells(std::size_t& total, std::size_t cells, std::string& error) {
  if ((total += cells) <= kMaxImportTableCells) return true;
  error = "the table holds more than " + std::to_string(kMaxImportTableCells) + " cells";
  return false;
}

// Calls line(text of the line, offset of its start) for each line of text, cut as the text readers
// cut lines (at CR LF, LF or CR), until it returns false; false then.
template <class Line>
bool ForEachLine(std::string_view text, Line line) {
  return ForEachTextLine(text, [&](std::size_t begin, std::size_t end) {
    return line(text.substr(begin, end - begin), begin);
  });
}

std::string CommasAsBlanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), ',', ' ');
  return out;
}

bool AnyNumber(std::string_view line) {
  arofdoubleM number;
  SplitNumbers(line, 0, number, 1);
  return !number.empty();
}

bool HoldsNumber(std::string_view line) {
  return AnyNumber(line) || (line.find(',') != std::string_view::npos && AnyNumber(CommasAsBlanks(line)));
}

// Calls cell(text) for each cell of a line of a text file until it returns false: its words (split
// at blanks and tabs), or the pieces between the commas of a line of a single word, empty pieces
// left out. The texts are views into line.
template <class Cell>
void ForEachWordCell(std::string_view line, Cell cell) {
  std::size_t words = 0;
  std::string_view first;
  ForEachToken(line, [&](std::size_t, std::string_view word) {
    if (word.empty()) return true;  // the mark of trailing blanks is no cell
    if (words++ == 0) first = word;
    return words < 2;
  });
  if (words >= 2) {
    ForEachToken(line, [&](std::size_t, std::string_view word) { return word.empty() || cell(word); });
    return;
  }
  for (std::size_t start = 0; words == 1 && start < first.size();) {
    const std::size_t end = std::min(first.find(',', start), first.size());
    if (end > start && !cell(first.substr(start, end - start))) return;
    start = end + 1;
  }
}

enum class CsvState { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

// The RFC 4180 reading of CsvTable, one character at a time as Python's csv module reads, from an
// offset of the text to its end: sink.Char(c) takes a character of a field's text,
// sink.EndField(end) ends a field at the offset of the delimiter or line end that ends it,
// sink.EndRecord(start) a line that is not empty (start: its offset), and sink.Progress(offset) is
// asked every kBytesPerReport bytes; each returns false to stop the walk.
template <class Sink>
class CsvWalk {
 public:
  CsvWalk(std::string_view text, char delimiter, Sink& sink) : text_(text), delimiter_(delimiter), sink_(sink) {}

  // Walks from offset from; false when the sink stopped it. A quoted field still open at the end
  // is handed to sink.Unclosed(line where it begins).
  bool Run(std::size_t from) {
    recordStart_ = from;
    for (std::size_t i = from; i < text_.size(); ++i) {
      if (i % kBytesPerReport == 0 && !sink_.Progress(i)) return false;
      if (!Take(i)) return false;
    }
    if (state_ == CsvState::kQuoted) return sink_.Unclosed(quoteLine_);
    return EndRecord(text_.size(), text_.size());
  }

 private:
  // Takes the character at i (and the LF of a CRLF pair).
  bool Take(std::size_t& i) {
    const char c = text_[i];
    if (state_ == CsvState::kQuoted) {
      if (c == '\n') ++line_;
      if (c != '"') return sink_.Char(c);
      state_ = CsvState::kQuoteInQuoted;
      return true;
    }
    if (state_ == CsvState::kQuoteInQuoted && c == '"') {  // a doubled quote inside a quoted field
      state_ = CsvState::kQuoted;
      return sink_.Char(c);
    }
    if (c == delimiter_) return EndField(i);
    if (c == '\r' || c == '\n') {
      const std::size_t end = i;
      if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
      ++line_;
      return EndRecord(end, i + 1);
    }
    if (c == '"' && state_ == CsvState::kFieldStart) {
      state_ = CsvState::kQuoted;
      quoteLine_ = line_;
      return true;
    }
    state_ = CsvState::kUnquoted;
    return sink_.Char(c);
  }

  bool EndField(std::size_t end) {
    fieldEnded_ = true;
    state_ = CsvState::kFieldStart;
    return sink_.EndField(end);
  }

  // Ends the line whose line end starts at end, the next line starting at next; an empty line
  // makes no row.
  bool EndRecord(std::size_t end, std::size_t next) {
    const std::size_t start = recordStart_;
    recordStart_ = next;
    if (state_ == CsvState::kFieldStart && !fieldEnded_) return true;
    if (!EndField(end)) return false;
    fieldEnded_ = false;
    return sink_.EndRecord(start);
  }

  std::string_view text_;
  char delimiter_;
  Sink& sink_;
  CsvState state_ = CsvState::kFieldStart;
  bool fieldEnded_ = false;  // a field of the current line has ended
  std::size_t line_ = 1, quoteLine_ = 0, recordStart_ = 0;
};

// The delimiter of a CSV text: ";" when its first record holds no "," outside quoted fields and at
// least one ";", else ",". A quote opens a quoted field at the start of a line or after either
// delimiter.
char CsvDelimiter(std::string_view text) {
  std::size_t commas = 0, semicolons = 0;
  bool quoted = false, fieldStart = true;
  for (const char c : text) {
    if (quoted) {
      if (c == '"') quoted = false;  // a doubled quote closes and opens again
      continue;
    }
    if (c == '\n' || c == '\r') break;
    if (c == '"' && fieldStart) quoted = true;
    commas += c == ',';
    semicolons += c == ';';
    fieldStart = c == ',' || c == ';';
  }
  return commas == 0 && semicolons > 0 ? ';' : ',';
}

// Finds the rows of a CSV text: where each starts, the widest, and the refusals of CsvTable.
struct CsvIndex {
  CsvIndex(std::string_view text, const ReadProgress& progress, std::string& error)
      : text(text), progress(progress), error(error) {}

  std::string_view text;
  const ReadProgress& progress;
  std::string& error;
  std::vector<std::uint32_t> starts;
  std::size_t width = 0, cells = 0, rowCells = 0;

  bool Char(char) { return true; }
  bool EndField(std::size_t) { return ++rowCells <= kMaxImportTableColumns || TooManyColumns(error); }
  bool EndRecord(std::size_t start) {
    if (!CountCells(cells, rowCells, error)) return false;
    width = std::max(width, rowCells);
    rowCells = 0;
    starts.push_back(static_cast<std::uint32_t>(start));
    return true;
  }
  bool Progress(std::size_t done) { return Report(progress, done, text.size(), error); }
  bool Unclosed(std::size_t line) {
    error = "the quoted field that begins on line " + std::to_string(line) + " has no closing quote";
    return false;
  }
};

// Calls cell(span) for each cell of the row a CsvWalk starts at (at offset begin).
template <class Visit>
struct CsvSpans {
  Visit& cell;
  std::size_t begin;

  bool Char(char) { return true; }
  bool EndField(std::size_t end) {
    cell(CellSpan{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    begin = end + 1;
    return true;
  }
  bool EndRecord(std::size_t) { return false; }
  bool Progress(std::size_t) { return true; }
  bool Unclosed(std::size_t) { return false; }
};

// Collects the text of the field a CsvWalk reads, stopping once it holds more than most bytes.
struct CsvField {
  std::string& text;
  std::size_t most;

  bool Char(char c) {
    text += c;
    return text.size() <= most;
  }
  bool EndField(std::size_t) { return false; }
  bool EndRecord(std::size_t) { return false; }
  bool Progress(std::size_t) { return true; }
  bool Unclosed(std::size_t) { return false; }
};

// Cuts text to the whole UTF-8 characters within its first most bytes and ends it in "…": a cut
// inside a character moves back to its lead byte (over at most three continuation bytes).
void CutWithEllipsis(std::string& text, std::size_t most) {
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::size_t end = most;
  for (int back = 0; back < 3 && end > 0 && continuation(text[end]); ++back) --end;
  text.resize(end);
  text += "\xE2\x80\xA6";
}

// Compared character by character: find_first_of searches its set anew for each character, five
// times slower on long cells.
bool NeedsQuotes(std::string_view cell) {
  return std::any_of(cell.begin(), cell.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

}  // namespace

std::string TooManyTableColumns() {
  return "a row of the table holds more than " + std::to_string(kMaxImportTableColumns) + " cells";
}

void AppendCsvField(std::string& text, std::string_view cell) {
  if (!NeedsQuotes(cell)) {
    text += cell;
    return;
  }
  text += '"';
  for (const char c : cell) text.append(c == '"' ? 2 : 1, c);
  text += '"';
}

std::size_t CsvFieldBytes(std::string_view cell) {
  return NeedsQuotes(cell) ? cell.size() + 2 + static_cast<std::size_t>(std::count(cell.begin(), cell.end(), '"'))
                           : cell.size();
}

void AppendSheetCell(std::string& text, std::string_view cell, std::size_t column, std::size_t width) {
  if (width == 1 && cell.empty()) text += "\"\"";
  else AppendCsvField(text, cell);
  text += column + 1 < width ? ',' : '\n';
}

std::size_t SheetCellBytes(std::string_view cell, std::size_t width) {
  return (width == 1 && cell.empty() ? 2 : CsvFieldBytes(cell)) + 1;
}

bool ContinueRead(const ReadProgress& progress, double done, std::string& error) {
  if (!progress || progress(done)) return true;
  error = kReadCancelled;
  return false;
}

ImportRows::ImportRows(const TextTable& table) {
  std::string text;
  for (const auto& row : table) {
    if (row.empty()) AppendSheetCell(text, {}, 0, 1);  // one empty cell, not an empty line
    for (std::size_t c = 0; c < row.size(); ++c) AppendSheetCell(text, row[c], c, row.size());
  }
  std::string error;
  if (!SheetTextTable(std::move(text), *this, error)) throw std::length_error(error);
}

bool ImportRows::TakeCsv(std::string text, char delimiter, std::string& error, const ReadProgress& progress) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = "the table holds more than 4 GB of text";
    return false;
  }
  CsvIndex index{text, progress, error};
  if (!CsvWalk(text, delimiter, index).Run(0)) return false;
  starts_ = std::move(index.starts);
  text_ = std::move(text);
  format_ = Format::kCsv;
  delimiter_ = delimiter;
  width_ = index.width;
  return true;
}

bool TextFileTable(std::string text, ImportRows& rows, std::string& error, const ReadProgress& progress) {
  if (ForEachLine(text, [](std::string_view line, std::size_t) { return !HoldsNumber(line); })) {
    rows = ImportRows();
    return true;
  }
  std::vector<std::uint32_t> starts;
  std::size_t width = 0, cells = 0, lines = 0;
  const bool complete = ForEachLine(text, [&](std::string_view line, std::size_t start) {
    if (lines++ % kLinesPerReport == 0 && !Report(progress, start, text.size(), error)) return false;
    std::size_t rowCells = 0;
    ForEachWordCell(line, [&rowCells](std::string_view) { return ++rowCells <= kMaxImportTableColumns; });
    if (rowCells > kMaxImportTableColumns) return TooManyColumns(error);
    if (rowCells < 2) return true;
    width = std::max(width, rowCells);
    starts.push_back(static_cast<std::uint32_t>(start));
    return CountCells(cells, rowCells, error);
  });
  if (!complete) return false;
  rows.text_ = std::move(text);
  rows.starts_ = std::move(starts);
  rows.format_ = ImportRows::Format::kWords;
  rows.width_ = width;
  return true;
}

bool CsvTable(std::string text, ImportRows& rows, std::string& error, const ReadProgress& progress) {
  const char delimiter = CsvDelimiter(text);
  return rows.TakeCsv(std::move(text), delimiter, error, progress);
}

bool SheetTextTable(std::string text, ImportRows& rows, std::string& error) {
  return rows.TakeCsv(std::move(text), ',', error, {});
}

template <class Visit>
void ImportRows::ForEachCell(std::size_t r, Visit&& cell) const {
  if (format_ == Format::kWords) {
    ForEachWordCell(TextLineAt(text_, starts_[r]), [&](std::string_view word) {
      const auto begin = static_cast<std::uint32_t>(word.data() - text_.data());
      cell(CellSpan{begin, begin + static_cast<std::uint32_t>(word.size())});
      return true;
    });
    return;
  }
  CsvSpans<Visit> row{cell, starts_[r]};
  CsvWalk(text_, delimiter_, row).Run(starts_[r]);
}

void ImportRows::Row(std::size_t r, std::vector<std::string>& cells) const {
  cells.clear();
  ForEachCell(r, [&](CellSpan span) { cells.push_back(CellText(span)); });
}

std::string ImportRows::Cell(std::size_t r, std::size_t c) const {
  std::vector<CellSpan> spans;
  CellSpans(r, spans);
  return c < spans.size() ? CellText(spans[c]) : std::string();
}

void ImportRows::CellSpans(std::size_t r, std::vector<CellSpan>& spans) const {
  spans.clear();
  ForEachCell(r, [&spans](CellSpan span) { spans.push_back(span); });
}

std::string ImportRows::CellText(CellSpan span, std::size_t maxBytes) const {
  std::string text;
  if (format_ == Format::kWords) {
    const std::size_t bytes = span.end - span.begin;
    text.assign(text_, span.begin, bytes > maxBytes ? maxBytes + 1 : bytes);
  } else {
    // A field is read from its own bytes alone: read on from its start, an empty last field of a
    // line took the next line's first field.
    CsvField field{text, maxBytes};
    CsvWalk(std::string_view(text_).substr(span.begin, span.end - span.begin), delimiter_, field).Run(0);
  }
  if (text.size() > maxBytes) CutWithEllipsis(text, maxBytes);
  return text;
}

TextTable ImportRows::Table() const {
  TextTable table(size());
  for (std::size_t r = 0; r < size(); ++r) Row(r, table[r]);
  return table;
}

}  // namespace pelvanor::data

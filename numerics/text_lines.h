#pragma once
// Reading a text file as lines: line ends CR LF, LF or CR; no empty last line for a file that
// ends with a line end; a UTF-8 byte-order mark at the start is skipped, a file that is not ASCII
// or UTF-8 text (UTF-16 or UTF-32, with a mark or without, or a binary file) refused.
// GUI-free; thread-safe for different files.
//
// The text is held once: a line is a view into it, found through the offset of its start (four
// bytes a line), so a file of bare line ends costs at most five times its size. The lines are
// still counted before they are indexed, and a file with more lines than its reader takes is
// refused.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/bounded_file.h"

namespace pelvanor {

// The most lines a reader of data (kDataFileBound) takes: more than an import table can give
// (kMaxImportTableCells of two or more per row) or a model file of the largest model needs.
// Palette, level and setting files (kSmallTextBound) take at most kMaxSmallTextLines.
inline constexpr std::size_t kMaxTextLines = 16'000'000;
inline constexpr std::size_t kMaxSmallTextLines = 1'000'000;

// The lines of one text, as views into the text it owns, or borrows (Borrowing). Moving keeps the
// views valid; a copy of owned lines is deep, one of borrowed lines borrows the same text. Texts of
// up to 4 GB are indexed.
class TextLines {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const TextLines* lines, std::size_t index) : lines_(lines), index_(index) {}
    std::string_view operator*() const { return (*lines_)[index_]; }
    std::string_view operator[](difference_type n) const { return (*lines_)[index_ + n]; }
    const_iterator& operator++() { ++index_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++index_; return old; }
    const_iterator& operator--() { --index_; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --index_; return old; }
    const_iterator& operator+=(difference_type n) { index_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { index_ -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

   private:
    const TextLines* lines_ = nullptr;
    std::size_t index_ = 0;
  };

  TextLines() = default;
  // Takes text and indexes its lines (a leading byte-order mark is kept: see ReadTextFile).
  explicit TextLines(std::string text);
  // Indexes the lines of a text it does not hold, so that a large text is not copied to be read:
  // text must stay, unchanged, as long as the lines are used.
  static TextLines Borrowing(std::string_view text);

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // Line i without its line end.
  std::string_view operator[](std::size_t i) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  void Index();
  std::string_view Text() const { return borrowed_ ? std::string_view(borrowed_, borrowedSize_) : std::string_view(text_); }

  std::string text_;
  const char* borrowed_ = nullptr;  // the text borrowed, when it is not text_
  std::size_t borrowedSize_ = 0;
  std::vector<std::uint32_t> starts_;
};

// The text of fileName without a leading UTF-8 byte-order mark, read through BoundedFile with the
// bound maxBytes; its errors. One rule, judged on the file's opening 4 KB, decides what every
// text reader takes: ASCII and UTF-8, whose control bytes (NUL among them) are read as characters
// of their line while they are few (a single one, or fewer than one byte in 16; runs of four NULs
// or more, a crash's padding, are not counted). Anything else is refused naming what it is: "the
// text is UTF-16; save it as UTF-8 text" for a text that starts with a UTF-16 byte-order mark
// (little- or big-endian), "UTF-32" for a UTF-32 mark, "UTF-16 (or UTF-32) without a byte-order
// mark" for one whose units, where their high bytes are NULs, hold printable characters, blanks
// and line ends (at least four, one unit in 16), and "it is a binary file, not a text" for one
// with more control bytes. A larger file is refused on its opening before the rest is read. text
// is unchanged on failure.
bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error);

// Calls line(begin, end) for every line TextLines makes of text, in order, with the offsets of its
// first character and of its line end (or the end of the text), as long as it returns true; false
// when it stopped.
template <class Line>
bool ForEachTextLine(std::string_view text, Line&& line) {
  std::size_t start = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c != '\r' && c != '\n') continue;
    if (!line(start, k)) return false;
    if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    start = k + 1;
  }
  return start >= text.size() || line(start, text.size());
}

// The line of text that starts at offset start, without its line end.
std::string_view TextLineAt(std::string_view text, std::size_t start);

// The number of lines TextLines makes of text.
std::size_t CountTextLines(std::string_view text);

// False with error "Cannot read <file>: more than <maxLines> lines" when text has more lines
// than maxLines.
bool CheckTextLineCount(std::string_view text, std::size_t maxLines, const std::string& fileName, std::string& error);

// The lines of fileName without their line ends. False with error set ("Cannot open <file>",
// "Cannot read <file>: ...") when the file cannot be read, is larger than maxBytes or has more
// than maxLines lines (counted before they are indexed); lines is then unchanged.
bool ReadTextLines(const std::string& fileName, TextLines& lines, std::string& error,
                   std::uint64_t maxBytes = kDataFileBound, std::size_t maxLines = kMaxTextLines);

}  // namespace pelvanor

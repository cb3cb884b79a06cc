#include "numerics/text_lines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "numerics/huge_pages.h"

namespace pelvanor {

TextLines::TextLines(std::string text) : text_(std::move(text)) { Index(); }

TextLines TextLines::Borrowing(std::string_view text) {
  TextLines lines;
  lines.borrowed_ = text.data();
  lines.borrowedSize_ = text.size();
  lines.Index();
  return lines;
}

void TextLines::Index() {
  const std::string_view text = Text();
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long to index");
  ReserveHugePages(starts_, CountTextLines(text));
  ForEachTextLine(text, [this](std::size_t begin, std::size_t) {
    starts_.push_back(static_cast<std::uint32_t>(begin));
    return true;
  });
}

std::string_view TextLines::operator[](std::size_t i) const {
  // A line runs to the next line's start, or the end of the text, less the line end between: no
  // line holds a CR or LF of its own.
  const std::string_view text = Text();
  const std::size_t begin = starts_[i];
  std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text.size();
  while (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

namespace {

// Bytes of a file's start that decide what it is.
constexpr std::size_t kOpeningBytes = 4096;
// Fewest characters beside NULs that make a text in a wide encoding without a byte-order mark.
constexpr std::size_t kFewestWideCharacters = 4;

// A byte no text holds: a control character other than tab, line feed, form feed and carriage
// return (NUL among them), or DEL.
bool ControlByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F;
}

// Whether an opening reads as text in units of width bytes (UTF-16: 2, UTF-32: 4) of a byte order:
// no unit has a NUL in its low byte (units all NUL, a NUL character or padding, aside), every unit
// whose other bytes are NULs holds a printable Latin-1 character, blank or line end there, and such
// units make one in 16 of the units, at least kFewestWideCharacters. So a binary file of 16- or
// 32-bit words, whose small values have control bytes beside their NULs, is no wide text, nor is a
// UTF-8 text with a few NULs.
bool ReadsAsWideText(std::string_view opening, std::size_t width, bool bigEndian) {
  std::size_t units = 0, latin = 0;
  for (std::size_t k = 0; k + width <= opening.size(); k += width) {
    const std::string_view unit = opening.substr(k, width);
    if (unit.find_first_not_of('\0') == std::string_view::npos) continue;
    ++units;
    const auto low = static_cast<unsigned char>(unit[bigEndian ? width - 1 : 0]);
    if (low == 0) return false;
    if (unit.substr(bigEndian ? 0 : 1, width - 1).find_first_not_of('\0') != std::string_view::npos) continue;
    if (ControlByte(low) || (low >= 0x80 && low < 0xA0)) return false;  // C1 controls are no text either
    ++latin;
  }
  return latin >= kFewestWideCharacters && latin >= units / 16;
}

// The control bytes of an opening that no text holds: NULs alone or in runs of up to three, and
// the other control bytes. Longer runs of NULs, the padding that a crash or a preallocated copy
// leaves, do not count.
std::size_t ControlBytes(std::string_view opening) {
  std::size_t count = 0;
  for (std::size_t k = 0; k < opening.size(); ++k) {
    if (opening[k] != '\0') {
      count += ControlByte(static_cast<unsigned char>(opening[k]));
      continue;
    }
    const std::size_t run = std::min(opening.find_first_not_of('\0', k), opening.size()) - k;
    if (run <= 3) count += run;
    k += run - 1;
  }
  return count;
}

// The wide encoding bytes are in, judged by their start: "UTF-16" or "UTF-32" for a text that
// starts with its byte-order mark (little- or big-endian), "UTF-16 (or UTF-32) without a byte-order
// mark" for an opening that reads as one (ReadsAsWideText; UTF-32 first, since its ASCII reads as
// UTF-16 with NUL characters between); empty for any other bytes.
std::string WideTextEncoding(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return "UTF-32";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return "UTF-16";
  const std::string_view opening = bytes.substr(0, kOpeningBytes);
  for (const std::size_t width : {4, 2})
    for (const bool bigEndian : {false, true})
      if (ReadsAsWideText(opening, width, bigEndian))
        return (width == 4 ? "UTF-32" : "UTF-16") + std::string(" without a byte-order mark");
  return {};
}

// Why bytes, the start of a file, are no text the readers read, for the user; empty when they are.
// A text in a wide encoding is named (WideTextEncoding). Any other opening is a binary file when
// its control bytes (ControlBytes) are more than one and make one byte in 16 or more: a stray NUL
// or control byte, and NUL padding, are read as characters of their line.
std::string NotTextReason(std::string_view bytes) {
  if (const std::string wide = WideTextEncoding(bytes); !wide.empty())
    return "the text is " + wide + "; save it as UTF-8 text";
  const std::string_view opening = bytes.substr(0, kOpeningBytes);
  const std::size_t control = ControlBytes(opening);
  if (control > 1 && control >= opening.size() / 16) return "it is a binary file, not a text";
  return {};
}

// False with error "Cannot read <file>: <why>" when bytes, the start of fileName, are no text
// (NotTextReason).
bool IsText(std::string_view bytes, const std::string& fileName, std::string& error) {
  const std::string why = NotTextReason(bytes);
  if (why.empty()) return true;
  error = "Cannot read " + fileName + ": " + why;
  return false;
}

}  // namespace

bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error) {
  BoundedFile file;
  if (!file.Open(fileName, maxBytes, error)) return false;
  std::string bytes;
  // The opening of a larger file is judged before the rest is read, so that a large file that is
  // no text is refused at once.
  if (file.Size() > kOpeningBytes) {
    bytes.resize(kOpeningBytes);
    if (!file.ReadAt(0, bytes.data(), bytes.size(), error) || !IsText(bytes, fileName, error)) return false;
  }
  if (!file.ReadAll(bytes, error) || !IsText(bytes, fileName, error)) return false;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.erase(0, kByteOrderMark.size());
  text = std::move(bytes);
  return true;
}

std::string_view TextLineAt(std::string_view text, std::size_t start) {
  const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
  return text.substr(start, end - start);
}

std::size_t CountTextLines(std::string_view text) {
  std::size_t count = 0;
  ForEachTextLine(text, [&count](std::size_t, std::size_t) {
    ++count;
    return true;
  });
  return count;
}

bool CheckTextLineCount(std::string_view text, std::size_t maxLines, const std::string& fileName, std::string& error) {
  if (CountTextLines(text) <= maxLines) return true;
  error = "Cannot read " + fileName + ": more than " + std::to_string(maxLines) + " lines";
  return false;
}

bool ReadTextLines(const std::string& fileName, TextLines& lines, std::string& error, std::uint64_t maxBytes,
                   std::size_t maxLines) {
  std::string text;
  if (!ReadTextFile(fileName, maxBytes, text, error) || !CheckTextLineCount(text, maxLines, fileName, error))
    return false;
  lines = TextLines(std::move(text));
  return true;
}

}  // namespace pelvanor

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

constexpr std::size_t kOpeningBytes = 4096;

// The NUL bytes of an opening that stand alone or in runs of up to three (longer runs, the padding
// that a crash or a preallocated copy leaves, do not count), and the places of all of them: bit k
// for a NUL at an offset of k modulo 4.
struct OpeningNuls {
  std::size_t counted = 0;
  unsigned places = 0;
};

OpeningNuls CountNuls(std::string_view opening) {
  OpeningNuls nuls;
  for (std::size_t k = 0; k < opening.size(); ++k) {
    if (opening[k] != '\0') continue;
    std::size_t run = k;
    while (run < opening.size() && opening[run] == '\0') nuls.places |= 1u << (run++ % 4);
    if (run - k <= 3) nuls.counted += run - k;
    k = run - 1;
  }
  return nuls;
}

// True when the counted NULs make one byte in 16 or more of the opening, as in any UTF-16 or
// UTF-32 text and most binary files; a stray NUL in a text is read as before.
bool DenseInNuls(const OpeningNuls& nuls, std::size_t openingSize) {
  return nuls.counted > 0 && nuls.counted >= openingSize / 16;
}

// Why bytes are no ASCII or UTF-8 text, judged by their start; empty when they may be read.
std::string NotUtf8Reason(std::string_view bytes) {
  if (const std::string wide = WideTextEncoding(bytes); !wide.empty())
    return "the text is " + wide + "; save it as UTF-8 text";
  const std::string_view opening = bytes.substr(0, kOpeningBytes);
  if (!DenseInNuls(CountNuls(opening), opening.size())) return {};
  return "the file holds NUL bytes (the first at byte " + std::to_string(opening.find('\0')) +
         "): it is not a UTF-8 text";
}

}  // namespace

std::string WideTextEncoding(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return "UTF-32";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return "UTF-16";
  const std::string_view opening = bytes.substr(0, kOpeningBytes);
  const OpeningNuls nuls = CountNuls(opening);
  if (!DenseInNuls(nuls, opening.size())) return {};
  if ((nuls.places & 0b0101u) == 0 || (nuls.places & 0b1010u) == 0) return "UTF-16 without a byte-order mark";
  if (nuls.places == 0b1110u || nuls.places == 0b0111u) return "UTF-32 without a byte-order mark";
  return {};
}

bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error) {
  std::string bytes;
  if (!ReadFileBounded(fileName, maxBytes, bytes, error)) return false;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (const std::string why = NotUtf8Reason(bytes); !why.empty()) {
    error = "Cannot read " + fileName + ": " + why;
    return false;
  }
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

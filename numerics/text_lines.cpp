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

bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error) {
  std::string bytes;
  if (!ReadFileBounded(fileName, maxBytes, bytes, error)) return false;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    error = "Cannot read " + fileName + ": the text is UTF-16; save it as UTF-8 text";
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

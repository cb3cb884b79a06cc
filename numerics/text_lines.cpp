#include "numerics/text_lines.h"

namespace pelvanor {

bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error) {
  std::string bytes;
  if (!ReadFileBounded(fileName, maxBytes, bytes, error)) return false;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.erase(0, kByteOrderMark.size());
  text = std::move(bytes);
  return true;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, k - start));
    if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    start = k + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool ReadTextLines(const std::string& fileName, std::vector<std::string>& lines, std::string& error,
                   std::uint64_t maxBytes) {
  std::string text;
  if (!ReadTextFile(fileName, maxBytes, text, error)) return false;
  lines = SplitTextLines(text);
  return true;
}

}  // namespace pelvanor

#pragma once
// ASCII texts in the wide encodings (UTF-16, UTF-32) that the text readers refuse by name.
#include <string>
#include <string_view>

namespace pelvanor::testing {

// ascii with each character in width bytes (2 or 4), its code in the last byte (bigEndian) or the
// first, after the bytes of mark (a byte-order mark, or none).
inline std::string WideText(std::string_view ascii, int width, bool bigEndian, std::string_view mark = {}) {
  std::string bytes(mark);
  for (const char c : ascii) {
    std::string code(static_cast<std::size_t>(width), '\0');
    code[bigEndian ? static_cast<std::size_t>(width - 1) : 0] = c;
    bytes += code;
  }
  return bytes;
}

}  // namespace pelvanor::testing

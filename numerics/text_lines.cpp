#include "numerics/text_lines.h"

#include <fstream>
#include <sstream>

namespace pelvanor {

bool ReadTextLines(const std::string& fileName, std::vector<std::string>& lines, std::string& error) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    error = "Cannot open " + fileName;
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "Cannot read " + fileName;
    return false;
  }
  const std::string text = buffer.str();
  std::vector<std::string> read;
  std::string line;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '\r' || c == '\n') {
      read.push_back(line);
      line.clear();
      if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    } else {
      line += c;
    }
  }
  if (!line.empty()) read.push_back(line);
  lines = std::move(read);
  return true;
}

}  // namespace pelvanor

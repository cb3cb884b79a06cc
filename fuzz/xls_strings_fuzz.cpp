// The .xls reader's own decoder of shared strings, in this process: in the reader it runs in the
// forked child, whose failures the reader only reports as a file it cannot read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/xls_shared_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pelvanor::data::SharedStringsRewrite;
  const std::vector<std::string> keptStrings = {"kept"};
  std::vector<std::string> strings = keptStrings;
  std::string rewritten = "kept";
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // A workbook not rewritten leaves strings and file alone.
  if (pelvanor::data::RewriteLongSharedStrings(file, strings, rewritten) != SharedStringsRewrite::kRewritten) {
    if (strings != keptStrings || rewritten != "kept") std::abort();
    return 0;
  }
  // A rewritten workbook's strings are the decimal texts of their indexes, which the library reads
  // as they are.
  std::vector<std::string> indexes;
  std::string again;
  if (pelvanor::data::RewriteLongSharedStrings(rewritten, indexes, again) != SharedStringsRewrite::kNotNeeded)
    std::abort();
  return 0;
}

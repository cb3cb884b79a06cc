// The .xls reader's own reading of a workbook stream, in this process: its decoder of shared
// strings and its reader of the numbers of date cells. In the reader they run in the forked child,
// whose failures the reader only reports as a file it cannot read.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/xls_shared_strings.h"

namespace {

using pelvanor::data::XlsWorkbookStream;

// The bits of the numbers of the first sheets' number records, in the order of the records, every
// cell taken for a date: each place asked for has its number.
std::vector<std::uint64_t> SheetNumbers(const XlsWorkbookStream& workbook) {
  std::vector<std::uint64_t> bits;
  for (std::size_t sheet = 0; sheet < 4; ++sheet) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    const auto numbers = workbook.DateNumbers(sheet, [&](std::uint32_t row, std::uint32_t column) {
      places.emplace_back(row, column);
      return true;
    });
    for (const auto& [row, column] : places) {
      const auto number = numbers.At(row, column);
      if (!number) std::abort();
      bits.push_back(std::bit_cast<std::uint64_t>(*number));
    }
  }
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pelvanor::data::SharedStringsRewrite;
  const std::vector<std::string> keptStrings = {"kept"};
  std::vector<std::string> strings = keptStrings;
  std::string rewritten = "kept";
  const XlsWorkbookStream workbook(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::uint64_t> numbers = SheetNumbers(workbook);
  // A workbook not rewritten leaves strings and file alone.
  if (workbook.RewriteLongSharedStrings(strings, rewritten) != SharedStringsRewrite::kRewritten) {
    if (strings != keptStrings || rewritten != "kept") std::abort();
    return 0;
  }
  // A rewritten workbook's strings are the decimal texts of their indexes, which the library reads
  // as they are, and its sheets' records are the workbook's.
  std::vector<std::string> indexes;
  std::string again;
  const XlsWorkbookStream library(rewritten);
  if (library.RewriteLongSharedStrings(indexes, again) != SharedStringsRewrite::kNotNeeded) std::abort();
  if (SheetNumbers(library) != numbers) std::abort();
  return 0;
}

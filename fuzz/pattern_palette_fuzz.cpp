// The lithology pattern palette: lines of pattern and colour over the entries held; a refused
// file leaves the palette as it was.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "survey/pattern_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::survey::PatternPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {static_cast<int>(i), 0};
  const pelvanor::survey::PatternPalette before = palette;
  std::string error;
  if (!pelvanor::survey::LoadPatternPalette(pelvanor::fuzz::InputFile("input.txt", data, size), palette, error) &&
      palette != before)
    std::abort();
  return 0;
}

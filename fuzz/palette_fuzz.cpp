// The palette files' text, read as ".csf" and as ".clr" into a predefined palette: a refused text
// must leave the palette as it was.
#include <cstdlib>

#include "views2d/palette_files.h"

namespace {

using pelvanor::views2d::TGradPalette;

bool Same(const TGradPalette& a, const TGradPalette& b) {
  return a.Colors == b.Colors && a.Positions == b.Positions && a.ColorTable == b.ColorTable &&
         a.Stepped == b.Stepped && a.StepCount == b.StepCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TGradPalette before;
  before.LoadPredefined(1);
  before.BuildColorTable250();
  for (auto* read : {&pelvanor::views2d::ReadCsfText, &pelvanor::views2d::ReadClrText}) {
    TGradPalette palette = before;
    if (!read(text, palette) && !Same(palette, before)) std::abort();
  }
  return 0;
}

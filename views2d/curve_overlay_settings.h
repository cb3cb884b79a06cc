// The settings of a contour map's curve overlays (how a set of curves is coloured: an
// interpolated palette, one constant colour or random colours, and common line, pointer and frame
// colours) and their settings text of twelve integers, stored per model parameter. Qt-free.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "numerics/palettes.h"

namespace pelvanor::views2d {

struct TCurveOverlaySettings {
  std::array<TColor, 4> PaletteColors{255, 65280, 32768, 16711680};  // min, 1/3, 2/3, max
  TColor ConstantColor = 0;
  bool ApplyLineColor = false, ApplyPointerColor = true, ApplyBorderColor = false;
  TColor LineColor = 0, BorderColor = 0, PointerColor = 16777215;
  int ColorMode = 0;  // 0 interpolate, 1 constant, 2 random
};

// The twelve integers separated by single blanks (flags as 0 or 1).
std::string CurveOverlaySettingsToText(const TCurveOverlaySettings& settings);
// Reads the first twelve integers of the text (tokens that are no numbers are dropped); fewer than
// twelve change nothing and give false.
bool CurveOverlaySettingsFromText(TCurveOverlaySettings& settings, std::string_view text);

}  // namespace pelvanor::views2d

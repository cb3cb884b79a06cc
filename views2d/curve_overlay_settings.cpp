/*
 * Writes and reads a curve overlay's settings as twelve integers in one order: the four palette
 * colours, the constant colour, the three apply flags, the line, border and pointer colours, and
 * the colour mode. The reader uses the same index order as the writer.
 */
#include "views2d/curve_overlay_settings.h"

#include "numerics/tokenisers.h"

namespace pelvanor::views2d {

namespace {

constexpr std::size_t kFieldCount = 12;

// A flag stored as an integer: its low byte.
bool Flag(int value) { return (value & 0xFF) != 0; }

}  // namespace

std::string CurveOverlaySettingsToText(const TCurveOverlaySettings& s) {
  // The field order here must match the indices read in CurveOverlaySettingsFromText.
  return JoinInts({s.PaletteColors[0], s.PaletteColors[1], s.PaletteColors[2], s.PaletteColors[3], s.ConstantColor,
                   s.ApplyLineColor, s.ApplyPointerColor, s.ApplyBorderColor, s.LineColor, s.BorderColor,
                   s.PointerColor, s.ColorMode},
                  "");
}

bool CurveOverlaySettingsFromText(TCurveOverlaySettings& s, std::string_view text) {
  arofintM values;
  SplitInts(text, 0, values);
  // The count is checked before any field is written, so a short text leaves the settings as they
  // were.
  if (values.size() < kFieldCount) return false;
  for (int i = 0; i < 4; ++i) s.PaletteColors[i] = values[i];
  s.ConstantColor = values[4];
  // Only the low byte decides, so 256 reads as false.
  s.ApplyLineColor = Flag(values[5]);
  s.ApplyPointerColor = Flag(values[6]);
  s.ApplyBorderColor = Flag(values[7]);
  s.LineColor = values[8];
  s.BorderColor = values[9];
  s.PointerColor = values[10];
  s.ColorMode = values[11];
  return true;
}

}  // namespace pelvanor::views2d

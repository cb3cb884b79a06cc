/*
 * Writes and reads the settings line. The writer emits the palette block and then the fields in a
 * fixed order. The reader first finds p, the index of the palette block's last number, and then
 * reads each field at a fixed offset after p.
 */
#include "views2d/section_settings.h"

#include <algorithm>
#include <cmath>

#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::views2d {

namespace {

// Clamping first keeps the rounded result inside int. nearbyint uses the current rounding mode,
// which is halves to even by default.
int Round(double x) { return static_cast<int>(std::nearbyint(std::clamp(x, -2147483648.0, 2147483647.0))); }

}  // namespace

std::string SectionSettingsToText(SectionModel& s) {
  TGradPalette& p = s.Palette;
  p.NormalizePositions();
  std::string text = "-999  " + std::to_string(p.Colors.size()) + " " + JoinInts(p.Colors, "") + " " +
                     PositionsText(p.Positions);
  const arofintM ints = {s.MarginLeft,     s.MarginRight,    s.MarginTop,        s.MarginBottom,  s.MeshColor,
                         s.BorderColor,    s.SelectionColor, s.FixedColor,       s.ReservedSetting,
                         s.WandTolerance,  s.StepPercent,    s.SelectionInverted, s.ShowBorders,  s.ShowMesh,
                         s.ShowColorBar,   s.ColorMode};
  for (const std::string& field :
       {JoinInts(ints, ""), FormatNumber(s.LogThreshold, 0, 1), std::to_string(p.Stepped ? 1 : 0),
        FormatNumber(p.StepCount, 0, 1)})
    text.append(" ").append(field);
  return text;
}

bool SectionSettingsFromText(SectionModel& s, const std::string& text) {
  arofdoubleM n;
  SplitNumbers(text, 0, n);
  std::size_t words = 0;  // counted up to the 21 needed
  // The callback returns false at the 21st token, which stops the count there; any blank-separated
  // word counts, numeric or not.
  ForEachToken(text, [&words](std::size_t, std::string_view) { return ++words < 21; });
  if (words < 21 || n.empty()) return false;
  const std::size_t count = n.size();
  auto has = [&](std::size_t i) { return i < count; };
  TGradPalette& palette = s.Palette;
  std::size_t p;
  if (n[0] == -999) {
    const int ticks = has(1) ? Round(n[1]) : 0;
    // Index 1 + 2N must exist. For N = 3, colours are n[2..4] and positions n[5..7], so p = 7 and
    // the margins start at n[8].
    if (ticks < 0 || !has(1 + 2 * static_cast<std::size_t>(ticks))) return false;
    palette.Colors.assign(ticks, 0);
    palette.Positions.assign(ticks, 0.0);
    for (int i = 0; i < ticks; ++i) {
      palette.Colors[i] = Round(n[2 + i]);
      palette.Positions[i] = n[2 + ticks + i];
    }
    p = 2 * static_cast<std::size_t>(ticks) + 1;
  } else {
    if (!has(3)) return false;
    // The older line stores ticks in the order 0, 3, 1, 2, so n[1] becomes the fourth colour.
    // Positions are left as they were.
    palette.Colors = {Round(n[0]), Round(n[2]), Round(n[3]), Round(n[1])};
    p = 3;
  }
  int* const ints[] = {&s.MarginLeft,     &s.MarginRight,    &s.MarginTop,      &s.MarginBottom,
                       &s.MeshColor,      &s.BorderColor,    &s.SelectionColor, &s.FixedColor,
                       &s.ReservedSetting, &s.WandTolerance, &s.StepPercent};
  std::size_t i = p + 1;
  for (int* field : ints) {
    // Stopping at the first missing number leaves that field and all later ones unchanged. The
    // fixed-offset reads below then also find nothing, since p + 16 lies past every int and flag.
    if (!has(i)) break;
    *field = Round(n[i++]);
  }
  bool* const flags[] = {&s.SelectionInverted, &s.ShowBorders, &s.ShowMesh, &s.ShowColorBar};
  for (bool* flag : flags) {
    if (!has(i)) break;
    *flag = Round(n[i++]) != 0;
  }
  // The offset p + 16 follows 4 margins, 4 colours, 3 tool values and 4 flags.
  if (has(p + 16)) s.ColorMode = std::clamp(Round(n[p + 16]), 0, 2);
  if (has(p + 17)) s.LogThreshold = n[p + 17];
  if (has(p + 18)) palette.Stepped = Round(n[p + 18]) != 0;
  if (has(p + 19)) palette.StepCount = std::clamp(Round(n[p + 19]), kMinStepCount, kMaxStepCount);
  s.RebuildPaletteTable();
  return true;
}

}  // namespace pelvanor::views2d

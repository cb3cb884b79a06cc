/*
 * Writes the contour view's settings as one blank-separated line of numbers and reads them back.
 * The writer puts out a -999 marker, both palettes, the level count, margins, switches, user
 * limits and one four-field row per band. The reader accepts that layout and an older one without
 * the marker, whose first six numbers are palette colours; p is the offset that lines up the later
 * fields in both. Reading changes the map only after every length check has passed, and it ends
 * with UpdateLevels.
 */
#include "views2d/contour_settings.h"

#include <algorithm>
#include <cmath>

#include "numerics/number_text.h"
#include "numerics/tokenisers.h"
#include "views2d/contour_levels.h"

namespace pelvanor::views2d {

namespace {

// Appends one field after a blank.
void Field(std::string& out, const std::string& text) {
  out += ' ';
  out += text;
}

// Writes the count, then the colours, then the positions through PositionsText; ReadPalette reads
// them back as the count, n colours and n positions.
void AppendPalette(std::string& out, const TGradPalette& palette) {
  Field(out, std::to_string(palette.Colors.size()));
  for (int c : palette.Colors) Field(out, std::to_string(c));
  Field(out, PositionsText(palette.Positions));
}

std::string Flag(bool on) { return on ? "1" : "0"; }

// The numbers of the line, its words walked as views and counted in words; unlike SplitNumbers a
// "*" (a missing limit of older writers) counts, as MissingValue, so the fields after it keep
// their places.
arofdoubleM LineNumbers(std::string_view line, std::size_t& words) {
  arofdoubleM numbers;
  words = 0;
  ForEachToken(line, [&](std::size_t, std::string_view w) {
    double v = 0;
    ++words;
    if (w == "*")
      numbers.push_back(MissingValue);
    else if (w != "." && TryParseNumber(w, v))
      numbers.push_back(v);
    return true;
  });
  return numbers;
}

// Clamping into int range before rounding keeps huge values from overflowing the cast.
int Int(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0))); }

void ReadPalette(const arofdoubleM& v, std::size_t& at, TGradPalette& palette) {
  const int n = Int(v[at++]);
  palette.Colors.assign(n, 0);
  palette.Positions.assign(n, 0);
  for (int i = 0; i < n; ++i) palette.Colors[i] = Int(v[at + i]);
  for (int i = 0; i < n; ++i) palette.Positions[i] = v[at + n + i];
  at += 2 * static_cast<std::size_t>(n);
}

void ClearLimitsWhenOneMissing(ContourMap& map) {
  if (std::max(map.UserMin, map.UserMax) == MissingValue) map.UserMin = map.UserMax = MissingValue;
}

}  // namespace

std::string ContourSettingsToText(ContourMap& map) {
  // Normalising happens in place, so writing also changes the palettes' stored positions.
  map.FillPalette.NormalizePositions();
  map.LinePalette.NormalizePositions();
  // ContourSettingsFromText uses the -999 marker to tell this layout from the older one.
  std::string out = "-999 ";
  AppendPalette(out, map.FillPalette);
  AppendPalette(out, map.LinePalette);
  Field(out, std::to_string(map.LevelCount));
  for (int m : {map.MarginLeft, map.MarginRight, map.MarginTop, map.MarginBottom}) Field(out, std::to_string(m));
  for (bool b : {map.UseUserLimits, map.IsolinesVisible, map.LogScale, map.ColorBarVisible}) Field(out, Flag(b));
  Field(out, Flag(map.GridPointsActive));
  // The maximum is written before the minimum, which is the order the reader takes at p + 11 and p
  // + 12.
  Field(out, FormatNumberPlain(map.UserMax, 5, 1));
  Field(out, FormatNumberPlain(map.UserMin, 5, 1));
  for (bool b : {map.IsolineLabels, map.FixedLevels, map.SmoothMode}) Field(out, Flag(b));
  // One row per band: level, line flag, line colour and fill colour. The top band has no level, so
  // its first three fields are 0 0 0, and shorter tables are padded with 0, 1 and 0.
  const std::size_t rows = map.FillColors.size();
  for (std::size_t i = 0; i < rows; ++i) {
    if (i + 1 < rows) {
      Field(out, i < map.Levels.size() ? FormatNumber(map.Levels[i], 5, 1) : "0");
      Field(out, i < map.LineVisible.size() ? Flag(map.LineVisible[i]) : "1");
      Field(out, i < map.LineColors.size() ? std::to_string(map.LineColors[i]) : "0");
    } else {
      Field(out, "0 0 0");
    }
    Field(out, std::to_string(map.FillColors[i]));
  }
  return out;
}

bool ContourSettingsFromText(ContourMap& map, const std::string& text) {
  std::size_t words = 0;
  const arofdoubleM v = LineNumbers(text, words);
  if (words < 18) return false;
  if (v.size() < 6) return false;
  // Old layout: six palette colours sit at indices 0 to 5, so p = 5.
  std::size_t p = 5;
  TGradPalette fill = map.FillPalette, line = map.LinePalette;
  if (v[0] == -999) {
    std::size_t at = 1;
    // Each palette's count and its 2n values must fit, with at least one number after them.
    if (at >= v.size() || 2 * static_cast<std::size_t>(std::max(0, Int(v[at]))) + at + 1 >= v.size()) return false;
    ReadPalette(v, at, fill);
    if (2 * static_cast<std::size_t>(std::max(0, Int(v[at]))) + at + 1 >= v.size()) return false;
    ReadPalette(v, at, line);
    // p sits one before the level count, as in the old layout, where the count is v[6].
    p = at - 1;
  } else {
    // Old layout: the fill colours are v[0], v[4], v[5] and v[1], and the line colours are v[2]
    // and v[3]. The positions keep the map's values, cut or padded with zeros to 4 and 2.
    fill.Colors = {Int(v[0]), Int(v[4]), Int(v[5]), Int(v[1])};
    line.Colors = {Int(v[2]), Int(v[3])};
    fill.Positions.resize(4);
    line.Positions.resize(2);
  }
  // Every field up to GridPointsActive at p + 10 must be present.
  if (p + 10 >= v.size()) return false;
  map.FillPalette.Colors = fill.Colors;
  map.FillPalette.Positions = fill.Positions;
  map.LinePalette.Colors = line.Colors;
  map.LinePalette.Positions = line.Positions;
  map.LevelCount = std::clamp(Int(v[p + 1]), kMinLevelCount, kMaxLevelCount);
  map.MarginLeft = Int(v[p + 2]);
  map.MarginRight = Int(v[p + 3]);
  map.MarginTop = Int(v[p + 4]);
  map.MarginBottom = Int(v[p + 5]);
  map.UseUserLimits = Int(v[p + 6]) != 0;
  map.IsolinesVisible = Int(v[p + 7]) != 0;
  map.LogScale = Int(v[p + 8]) != 0;
  map.ColorBarVisible = Int(v[p + 9]) != 0;
  map.GridPointsActive = Int(v[p + 10]) != 0;
  const auto has = [&v](std::size_t i) { return i < v.size(); };
  if (has(p + 11)) map.UserMax = v[p + 11];
  if (has(p + 12)) map.UserMin = v[p + 12];
  map.IsolineLabels = has(p + 13) && Int(v[p + 13]) != 0;
  ClearLimitsWhenOneMissing(map);
  map.FixedLevels = has(p + 14) && Int(v[p + 14]) != 0;
  ClearLimitsWhenOneMissing(map);
  const int n = map.LevelCount;
  // Rows are read only when the whole band table is present; for example, n = 15 needs a last
  // field at p + 79. Otherwise SmoothMode keeps its value and FixedLevels is dropped, so
  // UpdateLevels computes the levels.
  if (n >= 0 && has(p + 15 + 4 * static_cast<std::size_t>(n + 1))) {
    map.SmoothMode = Int(v[p + 15]) != 0;
    if (map.FixedLevels) {
      map.Levels.assign(n, 0);
      map.LineVisible.assign(n, true);
      map.LineColors.assign(n, 0);
      map.FillColors.assign(n + 1, 0);
      for (int i = 0; i <= n; ++i) {
        const std::size_t row = p + 16 + 4 * static_cast<std::size_t>(i);
        if (i < n) {
          map.Levels[i] = v[row];
          map.LineVisible[i] = Int(v[row + 1]) != 0;
          map.LineColors[i] = Int(v[row + 2]);
        }
        map.FillColors[i] = Int(v[row + 3]);
      }
    }
  } else {
    map.FixedLevels = false;
  }
  // With FixedLevels, UpdateLevels keeps the line flags and colours just read, and it keeps the
  // levels too when UseUserLimits is on.
  UpdateLevels(map);
  return true;
}

}  // namespace pelvanor::views2d

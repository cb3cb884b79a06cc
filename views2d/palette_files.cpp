/*
 * Converts gradient palettes to and from the text of the two palette file formats, and loads or
 * saves them by path. Both readers parse into locals and assign to the palette only after every
 * needed line has parsed. The .clr reader then spaces the positions evenly through
 * NormalizePositions. LoadPaletteFile checks the extension, reads the file within the small-text
 * size and line limits, and passes the text to the matching reader. SavePaletteFile always writes
 * the .csf form.
 */
#include "views2d/palette_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "numerics/exponent_text.h"
#include "numerics/file_replace.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::views2d {

namespace {

// Clamping to the int range before rounding keeps the cast defined for huge numbers: 1e12 becomes
// 2147483647, and -1e12 becomes -2147483648.
int RoundColour(double x) { return static_cast<int>(std::nearbyint(std::clamp(x, -2147483648.0, 2147483647.0))); }

}  // namespace

std::string CsfText(const TGradPalette& palette) {
  std::string text = std::to_string(palette.Colors.size()) + "\r\n";
  for (std::size_t i = 0; i < palette.Colors.size(); ++i) {
    // A colour without a matching position is written at 0, so the written tick count always
    // equals the colour count.
    const double position = i < palette.Positions.size() ? palette.Positions[i] : 0.0;
    text += std::to_string(palette.Colors[i]) + " " + FormatExponent23(position) + "\r\n";
  }
  return text;
}

bool ReadCsfText(const std::string& text, TGradPalette& palette) {
  const TextLines lines(text);
  if (lines.empty()) return false;
  arofdoubleM numbers;
  SplitNumbers(lines[0], 0, numbers);
  // The negated form !(x >= 1) also rejects a NaN count, as well as counts below 1 such as 0.5.
  if (numbers.empty() || !(numbers[0] >= 1)) return false;
  // Rounded to nearest with ties to even under the default rounding mode, so a count of 2.5 reads
  // as 2 ticks.
  const double count = std::nearbyint(numbers[0]);
  // The count is outside input: never trust it beyond the lines present.
  if (count > static_cast<double>(lines.size() - 1)) return false;
  TGradPalette read;
  // Lines after the announced ticks are ignored. Each tick line takes its colour and position from
  // its first two numbers, and further numbers are ignored.
  for (int i = 1; i <= static_cast<int>(count); ++i) {
    SplitNumbers(lines[i], 0, numbers);
    if (numbers.size() < 2) return false;
    read.Colors.push_back(RoundColour(numbers[0]));
    read.Positions.push_back(numbers[1]);
  }
  palette.Colors = std::move(read.Colors);
  palette.Positions = std::move(read.Positions);
  return true;
}

bool ReadClrText(const std::string& text, TGradPalette& palette) {
  arofintM colours;
  arofdoubleM numbers;
  // Lines with fewer than four numbers, such as headers or blank lines, are skipped. The first
  // number, the position, is not used.
  for (const std::string_view line : TextLines(text)) {
    SplitNumbers(line, 0, numbers);
    if (numbers.size() >= 4)
      colours.push_back(MakeTColor(RoundColour(numbers[1]), RoundColour(numbers[2]), RoundColour(numbers[3])));
  }
  if (colours.empty()) return false;
  palette.Colors = std::move(colours);
  palette.Positions.clear();
  // The file's positions are discarded: the list is cleared first so that NormalizePositions
  // spaces the colours evenly.
  palette.NormalizePositions();
  return true;
}

bool LoadPaletteFile(const std::filesystem::path& path, TGradPalette& palette, std::string& error) {
  std::string extension = path.extension().string();
  // Lower-cased byte by byte, so ".CSF" and ".Clr" match; the unsigned char parameter keeps
  // tolower defined for bytes above 127.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string name = path.string();
  if (extension != ".csf" && extension != ".clr") {
    error = name + " is not a palette file (.csf or .clr).";
    return false;
  }
  std::string text;
  // Size and line-count limits are checked before parsing; on failure the error is whatever these
  // helpers set.
  if (!ReadTextFile(name, kSmallTextBound, text, error) || !CheckTextLineCount(text, kMaxSmallTextLines, name, error))
    return false;
  // A refused .csf text becomes a message that names the file, and the palette is left as it was.
  if (extension == ".csf" && !ReadCsfText(text, palette)) {
    error = name + " is not a colour scale: its tick count or a tick line (colour and position) is missing.";
    return false;
  }
  if (extension == ".clr" && !ReadClrText(text, palette)) {
    error = name + " holds no colour line (position, red, green, blue).";
    return false;
  }
  return true;
}

bool SavePaletteFile(const std::filesystem::path& path, const TGradPalette& palette, std::string& error) {
  return WriteFileAtomically(path.string(), CsfText(palette), error);
}

}  // namespace pelvanor::views2d

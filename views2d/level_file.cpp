/*
 * Writes the LVL2 level-file text: the fixed two-line header, then one line per entry. Each line
 * holds the level text, the flag, the quoted "R G B" line colour, the style, the quoted fill
 * colour and the fixed fill fields, and ends in CR LF.
 */
#include "views2d/level_file.h"

#include "numerics/exponent_text.h"

namespace pelvanor::views2d {

namespace {

std::string QuotedRgb(TColor c) {
  // Pure red gives "R255 G0 B0" with its quotes. ColorFromText reads this back through its first
  // three integers.
  return "\"R" + std::to_string(TColorRed(c)) + " G" + std::to_string(TColorGreen(c)) + " B" +
         std::to_string(TColorBlue(c)) + "\"";
}

}  // namespace

std::string LevelFileNumber(double shownLevel) { return FormatExponent23(shownLevel); }

std::string LevelFileText(const std::vector<LevelFileEntry>& entries) {
  std::string text = "LVL2\r\n'Level Flags LColor LStyle LWidth FFGColor FBGColor FPattern FMode\r\n";
  for (size_t m = 0; m < entries.size(); ++m) {
    const LevelFileEntry& e = entries[m];
    // Only the first entry is written with flag 1; every later one gets 0.
    text += e.LevelText + " " + (m == 0 ? "1 " : "0 ") + QuotedRgb(e.LineColor) + " " +
            (e.LineVisible ? "\"Solid\"" : "\"Invisible\"") + " 0 " + QuotedRgb(e.FillColor) +
            " \"Black\" \"Solid\" 1 1 1\r\n";
  }
  return text;
}

}  // namespace pelvanor::views2d

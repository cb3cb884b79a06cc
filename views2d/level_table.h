#pragma once
// The contour level table (`structlev`) as the "Edit levels" window edits it, the named colours of
// level files, and the level files it reads and writes: "LVL2" (the one writer, level_file.h) and
// ".clr" colour tables read as levels; "Automatic" levels between a minimum and a maximum.
// Qt-free; the readers fill a temporary and change the table only on success.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/arrays.h"
#include "views2d/grad_palette.h"

namespace pelvanor::views2d {

struct structlev {
  int LevelCount = 0;
  arofdoubleM Levels;     // stored values, normally ascending
  arofintM FillColors;    // LevelCount + 1: band i lies below level i, the last above the last level
  arofintM LineColors;    // LevelCount
  arofboolM LineVisible;  // LevelCount
  TGradPalette* LinePalette = nullptr;  // the contour map's palettes; not owned
  TGradPalette* FillPalette = nullptr;
};

// A named colour of level files.
struct scr {
  std::string_view Name;
  std::uint8_t Red, Green, Blue;
};
const std::array<scr, 99>& NamedColors();

// Calls field(number, text) for every field of a level-file line, numbered from 0: the line is
// split at blanks and tabs outside double quotes; the quotes are dropped and an underscore reads
// as a blank. text is valid during the call only; one field is held at a time.
template <class Visit>
void ForEachQuotedField(std::string_view line, Visit&& field) {
  std::string text;
  std::size_t number = 0;
  bool quoted = false, open = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      open = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (open || !text.empty()) field(number++, static_cast<const std::string&>(text));
      text.clear();
      open = false;
    } else {
      text += c == '_' ? ' ' : c;
    }
  }
  if (open || !text.empty()) field(number, static_cast<const std::string&>(text));
}

// The fields of a level-file line by ForEachQuotedField.
std::vector<std::string> SplitQuotedFields(std::string_view line);

// A colour field: a named colour (any case), else the first three integers of its digits
// (R255 G0 B0 gives red); missing integers are 0, larger ones 255.
TColor ColorFromText(std::string_view field);

// Reads a level file by the extension of its name: "lvl" (the column line names the LColor,
// LStyle and FFGColor columns; levels are divided by valueFactor; "Invisible" hides a line) or
// "clr" (every line of at least four numbers: level, red, green, blue; black drawn lines). The top
// fill repeats the last one read. False, table unchanged and error naming the file and why, when
// the file cannot be read, has another extension or holds no level. Lines without a level are
// skipped. The palettes stay. Time and memory grow with the file, not with its lines times its
// fields: only the fields used are kept.
bool LoadLevelFile(const std::string& path, double valueFactor, structlev& table, std::string& error);
bool ReadLevelText(std::string text, bool colourTable, double valueFactor, structlev& table);

// The "LVL2" text of the table, levels x valueFactor.
std::string LevelTableFileText(const structlev& table, double valueFactor);

// The palettes' ticks from the table's colours, spaced evenly from 0 to 100.
void PalettesFromColors(structlev& table);

// "Automatic": levels.size() levels from lo to hi (linear or logarithmic), each level not 0
// rounded to a power of ten below both its size and its spacing (halves to even; a level whose
// spacing is 0 is not rounded), an inner level between a negative and a positive one becomes 0.
// False (levels unchanged) unless lo < hi, hi is a number, lo > 0 for logarithmic levels and
// there are at least two levels.
bool AutomaticLevels(arofdoubleM& levels, double lo, double hi, bool logarithmic);

}  // namespace pelvanor::views2d

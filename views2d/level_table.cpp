/*
 * Reads, writes and generates contour level tables. ForEachQuotedField splits level-file lines
 * into fields. ColumnsOf finds which fields hold the line colour, style and fill from the LVL2
 * column line, and ColorFromText turns colour fields into colours. ReadLevelText fills a temporary
 * structlev and replaces the caller's table only when at least one level was read, keeping the
 * table's palette pointers. LoadLevelFile picks the format by extension, LevelTableFileText writes
 * through LevelFileText, and AutomaticLevels computes evenly spaced rounded levels.
 */
#include "views2d/level_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"
#include "views2d/level_file.h"

namespace pelvanor::views2d {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The columns of a "LVL2" column line (its words lower-cased): of each the last word containing
// its key, else its fallback.
struct LevelColumns {
  // The fallbacks are the positions of LColor, LStyle and FFGColor in the header that
  // LevelFileText writes, counting its words from 0.
  std::size_t line = 2, style = 3, fill = 5;
};
LevelColumns ColumnsOf(std::string_view columnLine) {
  LevelColumns columns;
  const std::string lower = Lower(columnLine);
  ForEachToken(lower, [&columns](std::size_t number, std::string_view word) {
    if (word.find("lcolor") != std::string_view::npos) columns.line = number;
    if (word.find("lstyle") != std::string_view::npos) columns.style = number;
    // "fgcolor" matches FFGColor but not FBGColor. When several words contain a key, the later
    // word overrides the earlier one.
    if (word.find("fgcolor") != std::string_view::npos) columns.fill = number;
    return true;
  });
  return columns;
}

// All four parallel lists are appended together, so they keep the same length.
void AddLevel(structlev& t, double level, TColor line, bool visible, TColor fill) {
  t.Levels.push_back(level);
  t.LineColors.push_back(line);
  t.LineVisible.push_back(visible);
  t.FillColors.push_back(fill);
}

}  // namespace

// The table is a function-local static, built on the first call and then returned by reference.
const std::array<scr, 99>& NamedColors() {
  static const std::array<scr, 99> colours{{
      {"Black", 0, 0, 0}, {"90% Black", 25, 25, 25}, {"80% Black", 51, 51, 51}, {"70% Black", 77, 77, 77},
      {"60% Black", 102, 102, 102}, {"50% Black", 128, 128, 128}, {"40% Black", 153, 153, 153},
      {"30% Black", 179, 179, 179}, {"20% Black", 204, 204, 204}, {"10% Black", 230, 230, 230},
      {"White", 255, 255, 255}, {"Blue", 0, 0, 255}, {"Cyan", 0, 255, 255}, {"Green", 0, 255, 0},
      {"Yellow", 255, 255, 0}, {"Red", 255, 0, 0}, {"Magenta", 255, 0, 255}, {"Purple", 153, 0, 204},
      {"Orange", 255, 102, 0}, {"Pink", 255, 153, 204}, {"Dark Brown", 102, 51, 51}, {"Powder Blue", 204, 204, 255},
      {"Pastel Blue", 153, 153, 255}, {"Baby Blue", 102, 153, 255}, {"Electric Blue", 102, 102, 255},
      {"Twilight Blue", 102, 102, 204}, {"Navy Blue", 0, 51, 153}, {"Deep Navy Blue", 0, 0, 102},
      {"Desert Blue", 51, 102, 153}, {"Sky Blue", 0, 204, 255}, {"Ice Blue", 153, 255, 255},
      {"Light BlueGreen", 153, 204, 204}, {"Ocean Green", 102, 153, 153}, {"Moss Green", 51, 102, 102},
      {"Dark Green", 0, 51, 51}, {"Forest Green", 0, 102, 51}, {"Grass Green", 0, 153, 51},
      {"Kentucky Green", 51, 153, 102}, {"Light Green", 51, 204, 102}, {"Spring Green", 51, 204, 51},
      {"Turquoise", 102, 255, 204}, {"Sea Green", 51, 204, 153}, {"Faded Green", 153, 204, 153},
      {"Ghost Green", 204, 255, 204}, {"Mint Green", 153, 255, 153}, {"Army Green", 102, 153, 102},
      {"Avocado Green", 102, 153, 51}, {"Martian Green", 153, 204, 51}, {"Dull Green", 153, 204, 102},
      {"Chartreuse", 153, 255, 0}, {"Moon Green", 204, 255, 102}, {"Murky Green", 51, 51, 0},
      {"Olive Drab", 102, 102, 51}, {"Khaki", 153, 153, 102}, {"Olive", 153, 153, 51},
      {"Banana Yellow", 204, 204, 51}, {"Light Yellow", 255, 255, 102}, {"Chalk", 255, 255, 153},
      {"Pale Yellow", 255, 255, 204}, {"Brown", 153, 102, 51}, {"Red Brown", 204, 102, 51}, {"Gold", 204, 153, 51},
      {"Autumn Orange", 255, 102, 51}, {"Light Orange", 255, 153, 51}, {"Peach", 255, 153, 102},
      {"Deep Yellow", 255, 204, 0}, {"Sand", 255, 204, 153}, {"Walnut", 102, 51, 0}, {"Ruby Red", 153, 0, 0},
      {"Brick Red", 204, 51, 0}, {"Tropical Pink", 255, 102, 102}, {"Soft Pink", 255, 153, 153},
      {"Faded Pink", 255, 204, 204}, {"Crimson", 153, 51, 102}, {"Regal Red", 204, 51, 102},
      {"Deep Rose", 204, 51, 153}, {"Neon Red", 255, 0, 102}, {"Deep Pink", 255, 102, 153},
      {"Hot Pink", 255, 51, 153}, {"Dusty Rose", 204, 102, 153}, {"Plum", 102, 0, 102},
      {"Deep Violet", 153, 0, 153}, {"Light Violet", 255, 153, 255}, {"Violet", 204, 102, 204},
      {"Dusty Plum", 153, 102, 153}, {"Pale Purple", 204, 153, 204}, {"Majestic Purple", 153, 51, 204},
      {"Neon Purple", 204, 51, 255}, {"Light Purple", 204, 102, 255}, {"Twilight Violet", 153, 102, 204},
      {"Easter Purple", 204, 153, 255}, {"Deep Purple", 51, 0, 102}, {"Grape", 102, 51, 153},
      {"Blue Violet", 153, 102, 255}, {"Blue Purple", 153, 0, 255}, {"Deep River", 102, 0, 204},
      {"Deep Azure", 102, 51, 255}, {"Storm Blue", 51, 0, 153}, {"Deep Blue", 51, 0, 204},
  }};
  return colours;
}

std::vector<std::string> SplitQuotedFields(std::string_view line) {
  std::vector<std::string> fields;
  // Each field is copied into the vector because the text that ForEachQuotedField passes is valid
  // only during the call.
  ForEachQuotedField(line, [&fields](std::size_t, const std::string& field) { fields.push_back(field); });
  return fields;
}

TColor ColorFromText(std::string_view field) {
  // Names are checked first, so a field matching a named colour ignores any digits it holds.
  for (const scr& c : NamedColors())
    if (SameIgnoringCase(c.Name, field)) return MakeTColor(c.Red, c.Green, c.Blue);
  std::array<int, 3> rgb{0, 0, 0};
  std::size_t found = 0;
  // Each run of digits is one channel, and other characters are skipped. For example, "R255 G0 B0"
  // gives 255, 0, 0 and "12,300" gives 12, 255, 0.
  for (std::size_t i = 0; i < field.size() && found < 3;) {
    if (!std::isdigit(static_cast<unsigned char>(field[i]))) {
      ++i;
      continue;
    }
    long value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
      value = std::min(value * 10 + (field[i] - '0'), 100000L);
    rgb[found++] = static_cast<int>(std::min(value, 255L));
  }
  return MakeTColor(rgb[0], rgb[1], rgb[2]);
}

bool ReadLevelText(std::string text, bool colourTable, double valueFactor, structlev& table) {
  structlev read;
  const TextLines lines{std::move(text)};
  if (colourTable) {
    for (const std::string_view line : lines) {
      arofdoubleM numbers;
      SplitNumbers(line, 0, numbers);
      // Lines with fewer than four numbers, such as headers or blanks, add no level.
      if (numbers.size() < 4) continue;
      // Each channel is rounded to the nearest integer and clamped: 12.6 gives 13, 300 gives 255
      // and -2 gives 0.
      const auto channel = [](double v) { return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
      // Colour-table levels get line colour 0 and a visible line. valueFactor is not applied to
      // them.
      AddLevel(read, numbers[0], 0, true, MakeTColor(channel(numbers[1]), channel(numbers[2]), channel(numbers[3])));
    }
  } else if (lines.size() >= 2) {
    const LevelColumns columns = ColumnsOf(lines[1]);
    std::string first, line, style, fill;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      bool any = false;
      // The buffers are reused from line to line and cleared, so a short line does not inherit a
      // field from the previous line.
      first.clear(), line.clear(), style.clear(), fill.clear();
      ForEachQuotedField(lines[i], [&](std::size_t number, const std::string& field) {
        any = true;
        if (number == 0) first = field;
        if (number == columns.line) line = field;
        if (number == columns.style) style = field;
        if (number == columns.fill) fill = field;
      });
      if (!any) continue;
      const double level = ParseNumber(first);
      // A first field that ParseNumber cannot read as a level, including a blank one, skips the
      // line.
      if (IsMissing(level)) continue;
      // Dividing by valueFactor undoes the multiplication in LevelTableFileText. A missing style
      // field compares unequal to "invisible", so the line stays visible.
      AddLevel(read, level / valueFactor, ColorFromText(line), !SameIgnoringCase(style, "invisible"), ColorFromText(fill));
    }
  }
  if (read.Levels.empty()) return false;
  // FillColors gets one entry more than Levels: the band above the top level repeats the last fill
  // read.
  read.FillColors.push_back(read.FillColors.back());
  read.LevelCount = static_cast<int>(read.Levels.size());
  // The palette pointers are not owned. They come from the old table because read never set them.
  read.LinePalette = table.LinePalette;
  read.FillPalette = table.FillPalette;
  table = std::move(read);
  return true;
}

bool LoadLevelFile(const std::string& path, double valueFactor, structlev& table, std::string& error) {
  const std::size_t dot = path.find_last_of('.');
  // The extension is everything from the last dot, lower-cased. If it holds both "lvl" and "clr",
  // it is read as LVL because colourTable is !levels.
  const std::string extension = dot == std::string::npos ? std::string() : Lower(path.substr(dot));
  const bool levels = extension.find("lvl") != std::string::npos, colours = extension.find("clr") != std::string::npos;
  if (!levels && !colours) {
    error = path + " is not a level file (.lvl or .clr).";
    return false;
  }
  std::string text;
  // When either check fails, the error comes from that call.
  if (!ReadTextFile(path, kSmallTextBound, text, error) || !CheckTextLineCount(text, kMaxSmallTextLines, path, error))
    return false;
  if (ReadLevelText(text, !levels, valueFactor, table)) return true;
  error = path + " holds no contour level.";
  return false;
}

std::string LevelTableFileText(const structlev& table, double valueFactor) {
  std::vector<LevelFileEntry> entries;
  for (std::size_t i = 0; i < table.Levels.size(); ++i) {
    // Entries missing from a shorter list fall back to black (0) and a visible line, so every
    // level still gets a line in the file.
    const auto at = [i](const auto& list, auto fallback) { return i < list.size() ? list[i] : fallback; };
    entries.push_back({LevelFileNumber(table.Levels[i] * valueFactor), at(table.LineColors, 0),
                       static_cast<bool>(at(table.LineVisible, true)), at(table.FillColors, 0)});
  }
  return LevelFileText(entries);
}

void PalettesFromColors(structlev& table) {
  const auto spread = [](TGradPalette* palette, const arofintM& colours) {
    if (!palette || colours.empty()) return;
    palette->Colors = colours;
    palette->Positions.resize(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
      palette->Positions[i] = colours.size() > 1 ? 100.0 * i / (colours.size() - 1) : 0.0;
  };
  // A null palette pointer or an empty colour list leaves that palette unchanged.
  spread(table.FillPalette, table.FillColors);
  spread(table.LinePalette, table.LineColors);
}

bool AutomaticLevels(arofdoubleM& levels, double lo, double hi, bool logarithmic) {
  const int count = static_cast<int>(levels.size());
  // !(lo < hi) also rejects NaN bounds.
  if (count < 2 || !(lo < hi) || IsMissing(hi) || IsMissing(lo) || (logarithmic && lo <= 0)) return false;
  const int n = count - 1;
  arofdoubleM v(count);
  for (int i = 0; i <= n; ++i)
    v[i] = logarithmic ? std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * i / n) : lo + (hi - lo) * i / n;
  arofdoubleM rounded = v;
  for (int i = 0; i <= n; ++i) {
    // The last level has no spacing after it, so it uses the spacing before it.
    const double spacing = i < n ? v[i + 1] - v[i] : v[i] - v[i - 1];
    if (v[i] == 0 || !(spacing > 0)) continue;
    // q is a power of ten at or below both the size and the spacing. For v = 1234.5 with spacing
    // 250, the smaller logarithm is about 2.4, so q is 100 and the level becomes 1200.
    const double q = std::pow(10.0, std::floor(std::min(std::log10(std::abs(v[i])), std::log10(spacing))));
    rounded[i] = q * std::nearbyint(v[i] / q);
  }
  for (int i = 1; i < n; ++i)
    if (rounded[i - 1] < 0 && rounded[i + 1] > 0) rounded[i] = 0;
  levels = rounded;
  return true;
}

}  // namespace pelvanor::views2d

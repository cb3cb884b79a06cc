/*
 * Keeps a pattern palette as a text file of one "pattern color" line per entry, and names bitmap
 * files for borehole columns. LoadPatternPalette fills a copy and assigns it back only when
 * reading succeeds; SavePatternPalette builds the whole text and writes it with
 * WriteFileAtomically.
 */
#include "survey/pattern_palette.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "numerics/file_replace.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::survey {
namespace {

// The last component of a name, whichever separator it uses; "." and ".." name nothing.
std::string PlainFileName(const std::string& name) {
  // Both kinds of slash are searched, so a name with either separator gives its last part; a name
  // ending in a separator gives an empty one.
  const auto slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return base == "." || base == ".." ? std::string{} : base;
}

}  // namespace

bool LoadPatternPalette(const std::string& fileName, PatternPalette& palette, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error, kSmallTextBound, kMaxSmallTextLines)) return false;
  PatternPalette read = palette;
  // Lines beyond the entry count are ignored. A line with fewer than two integers keeps that
  // entry's current value instead of failing.
  if (lines.size() < read.size()) {
    error = fileName + ": a palette file holds " + std::to_string(read.size()) + " lines, one per entry; this one holds " +
            std::to_string(lines.size()) + ".";
    return false;
  }
  arofintM numbers;
  for (std::size_t k = 0; k < read.size(); ++k) {
    PaletteEntry& entry = read[k];
    SplitInts(lines[k], 0, numbers);
    if (numbers.size() >= 2) entry = {numbers[0], numbers[1]};
  }
  palette = read;
  return true;
}

bool SavePatternPalette(const std::string& fileName, const PatternPalette& palette, std::string& error) {
  std::ostringstream out;
  // Each entry is written on its own line, ending in CRLF.
  for (const PaletteEntry& entry : palette) out << entry.Pattern << ' ' << entry.Color << "\r\n";
  return WriteFileAtomically(fileName, out.str(), error);
}

std::string PaletteFileName(const std::string& fileName) { return WithExtension(fileName, ".txt"); }

std::vector<std::string> ColumnPictureFiles(const arcar& list, const std::string& folder) {
  std::vector<std::string> files;
  std::set<std::string> used;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string base = PlainFileName(list[i].Name);
    // An empty base falls back to "borehole" plus the 1-based position.
    if (base.empty()) base = "borehole" + std::to_string(i + 1);
    std::string name = base;
    // Suffixes count up from 2 until a free name is found. Example: two boreholes named "a" give
    // a.bmp and a_2.bmp, and a later one named "a_2" becomes a_2_2.bmp.
    for (int k = 2; used.count(name) != 0; ++k) name = base + "_" + std::to_string(k);
    used.insert(name);
    files.push_back((std::filesystem::path(folder) / (name + ".bmp")).string());
  }
  return files;
}

}  // namespace pelvanor::survey

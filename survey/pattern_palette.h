#pragma once
// The borehole editor's palette of frequently used layer fills, and the names its column pictures
// are saved under.

#include <array>
#include <string>
#include <vector>

#include "survey/borehole_values.h"

namespace pelvanor::survey {

struct PaletteEntry {
  int Pattern = 0;         // 0-7 brush styles, 8-127 gallery pictures
  int Color = 0xFFFFFF;    // TColor (0x00BBGGRR)
  bool operator==(const PaletteEntry&) const = default;
};
using PatternPalette = std::array<PaletteEntry, 11>;

// The palette file: 11 lines, each the pattern and colour of one entry as two integers. A line
// that does not hold two integers leaves its entry unchanged. False with error set (palette
// unchanged) when the file cannot be read or written, or holds fewer than 11 lines.
bool LoadPatternPalette(const std::string& fileName, PatternPalette& palette, std::string& error);
bool SavePatternPalette(const std::string& fileName, const PatternPalette& palette, std::string& error);

// The name a palette is written under: WithExtension(fileName, ".txt").
std::string PaletteFileName(const std::string& fileName);

// The ".bmp" file of each log's column picture in folder: the log's Name reduced to a plain file
// name (no folder part), "borehole<n>" (n from 1, by list position) when that leaves nothing, and
// a number appended to repeats, so every picture is a separate file inside folder.
std::vector<std::string> ColumnPictureFiles(const arcar& list, const std::string& folder);

}  // namespace pelvanor::survey

#pragma once
// The "LVL2" level file of the contouring program: a header of two lines, then per level its
// value, the flag (1 on the first level), the isoline colour and style, the fill colour and the
// fixed fill fields. Lines end in CR LF. Pure text; the callers write it.

#include <string>
#include <vector>

#include "numerics/palettes.h"

namespace pelvanor::views2d {

struct LevelFileEntry {
  std::string LevelText;  // the level as written (LevelFileNumber, or the caller's own text)
  TColor LineColor = 0;
  bool LineVisible = true;  // "Solid" or "Invisible"
  TColor FillColor = 0;
};

// The level text of the contour map's level files: FormatExponent23 of the shown level.
std::string LevelFileNumber(double shownLevel);

// The whole file text, one line per entry in order.
std::string LevelFileText(const std::vector<LevelFileEntry>& entries);

}  // namespace pelvanor::views2d

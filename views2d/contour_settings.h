#pragma once
// The contour view settings string: palettes, level count, margins, switches, user limits and
// the level table on one line of numbers (one string per model parameter in a project).

#include <string>

#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// The level counts the setup dialog allows; a settings line is clamped to them.
inline constexpr int kMinLevelCount = 2;
inline constexpr int kMaxLevelCount = 100;

// "-999", then each field after one blank: both palettes (count, colours, exact positions), level
// count, margins, the four switches, grid points shown, UserMax and UserMin (5 decimals;
// MissingValue as 123456789), labels, fixed levels, smooth mode and the level table (value, line
// flag, line colour, fill colour per row; the last row "0 0 0" and the top fill colour).
// Normalises both palettes first.
std::string ContourSettingsToText(ContourMap& map);

// Reads a line of either writer (a "*" limit reads as MissingValue) and of the older form
// without the "-999" marker. Lines of fewer than 18 words change nothing; a line that ends early
// leaves the later fields unchanged and, without the whole level table, turns FixedLevels off.
// The level count is clamped to kMinLevelCount..kMaxLevelCount before anything is sized by it.
// Runs UpdateLevels at the end. Returns false when the line was ignored.
bool ContourSettingsFromText(ContourMap& map, const std::string& text);

}  // namespace pelvanor::views2d

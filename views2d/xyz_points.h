#pragma once
// XYZ text files as background points of a map: one point per line of at least three numbers
// (x, y, value), a repeated x, y (exactly equal) counted once. Qt-free.

#include <string>

#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// Fills points (from index 0) with the file's points, plotted x and y as read. False, points
// empty and error naming the file and why, when the file cannot be read.
bool ReadXyzPoints(const std::string& fileName, ar3d& points, std::string& error);

// A grey map needs at least seven points.
inline constexpr std::size_t kMinXyzBackgroundPoints = 7;

}  // namespace pelvanor::views2d

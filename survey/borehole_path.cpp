/*
 * Places a borehole log in 3D and draws its column picture. LogPath runs a straight line from the
 * first shown sample's depth, tilted by the two angles, for the depth range of the shown samples.
 * CurvePath spreads the samples along that line, offsetting each sideways by its value.
 * ColumnPicturePixels samples the column's rows at pixel centres and fills them using
 * PatternPixel's hatches.
 */
#include "survey/borehole_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelvanor::survey {
namespace {

double DepthRange(const carotagedata& log) {
  // The range is the last shown depth (re) minus the first. It can be negative, which is why
  // LogPath takes its absolute value.
  return log.ShownSamples.empty() ? 0.0 : log.ShownSamples.back().re - log.ShownSamples.front().re;
}

}  // namespace

BoreholePath LogPath(const carotagedata& log) {
  const double d0 = log.ShownSamples.empty() ? 0.0 : log.ShownSamples.front().re;
  const double length = std::fabs(DepthRange(log));
  const double xz = log.AngleXZ * std::numbers::pi / 180, yz = log.AngleYZ * std::numbers::pi / 180;
  BoreholePath path;
  path.Top = {log.X, log.Y, d0 + log.SurfaceZ};
  // With an AngleXZ of 30 and a length of 10, the bottom lies 5 less in x and 8.66 further in z
  // than the top.
  path.Bottom = {log.X - std::sin(xz) * length, log.Y - std::sin(yz) * length,
                 path.Top.z + std::cos(xz) * std::cos(yz) * length};
  return path;
}

aroffloat3dM CurvePath(const carotagedata& log, complexM limits, double width) {
  const double range = DepthRange(log);
  if (range == 0) return {};
  const BoreholePath path = LogPath(log);
  const double span = limits.im - limits.re;
  const double d0 = log.ShownSamples.front().re;
  aroffloat3dM points;
  for (const complexM& s : log.ShownSamples) {
    const double f = (s.re - d0) / range;
    // The value is placed within limits and centred on the path. With limits 0 to 100, a value of
    // 75 and a width of 2, the x offset is 0.5.
    const double offset = span != 0 ? ((s.im - limits.re) / span - 0.5) * width : 0.0;
    points.push_back({path.Top.x + f * (path.Bottom.x - path.Top.x) + offset,
                      path.Top.y + f * (path.Bottom.y - path.Top.y), path.Top.z + f * (path.Bottom.z - path.Top.z)});
  }
  return points;
}

bool PatternPixel(int pattern, int x, int y) {
  switch (pattern) {
    case 2: return y % 8 == 0;
    case 3: return x % 8 == 0;
    case 4: return (x - y) % 8 == 0;
    case 5: return (x + y) % 8 == 0;
    case 6: return x % 8 == 0 || y % 8 == 0;
    case 7: return (x - y) % 8 == 0 || (x + y) % 8 == 0;
    default: break;
  }
  if (pattern < 8) return true;  // solid, and clear drawn solid
  // The gallery: 8 line directions (a, b) times 15 spacings m; a pixel is set where a x + b y is
  // a multiple of m.
  static constexpr int Directions[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 1}, {1, 2}, {2, -1}, {1, -2}};
  const int index = std::min(pattern - 8, 119);
  const int a = Directions[index % 8][0], b = Directions[index % 8][1], m = 2 + index / 8;
  // Adding m before the second % keeps a negative a x + b y from missing its multiples. For
  // example, pattern 20 gives index 12, direction (2, 1) and m 3.
  return ((a * x + b * y) % m + m) % m == 0;
}

std::vector<int32_t> ColumnPicturePixels(const carotagedata& log, complexM limits, int size,
                                         const ColumnColouring& colouring) {
  const double range = DepthRange(log);
  if (range == 0 || size <= 0) return {};
  const double d0 = log.ShownSamples.front().re;
  arofdoubleM depths(size);
  // Each row samples the depth at its pixel centre: a size of 4 over a range of 8 gives d0 + 1, 3,
  // 5 and 7.
  for (int y = 0; y < size; ++y) depths[y] = d0 + (y + 0.5) / size * range;
  const std::vector<ColumnRow> rows = ColumnRows(log, limits, depths, colouring);
  std::vector<int32_t> pixels(static_cast<std::size_t>(size) * size, 0xFFFFFF);
  for (int y = 0; y < size; ++y) {
    const ColumnRow& row = rows[y];
    if (!row.Painted) continue;
    for (int x = 0; x < size; ++x)
      if (row.Pattern < 0 || PatternPixel(row.Pattern, x, y)) pixels[static_cast<std::size_t>(y) * size + x] = row.Color;
  }
  return pixels;
}

}  // namespace pelvanor::survey

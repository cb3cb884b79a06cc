/*
 * Places a picture into a taller bitmap, shifting each column down so the picture's top follows a
 * relief curve interpolated at that column's x. DrapeUnderProfile follows heights over a profile
 * and fills uncovered pixels with a given colour. DrapeUnderSectionTop follows zs over a section
 * top and fills with white. Both rely on ShiftColumns, which copies each column at its offset.
 */
#include "view3d/picture_drape.h"

#include <algorithm>
#include <cmath>

#include "numerics/interpolation.h"

namespace pelvanor {

namespace {

constexpr TColor kWhite = 0xFFFFFF;

// A width x height bitmap of fill with every column of picture copied from the row its shift gives.
template <class Shift>
CanvasBitmap ShiftColumns(const CanvasBitmap& picture, int height, TColor fill, Shift shiftOf) {
  const int W = picture.Width, H = picture.Height;
  std::vector<TColor> pixels(static_cast<std::size_t>(W) * height, fill);
  for (int i = 0; i < W; ++i) {
    const long s = shiftOf(i);
    for (int r = 0; r < H; ++r) {
      const long row = s + r;
      // Rows pushed outside the bitmap are dropped; rows no column reaches keep the fill colour.
      if (row < 0 || row >= height) continue;
      pixels[static_cast<std::size_t>(row) * W + i] = picture.Pixels[static_cast<std::size_t>(r) * W + i];
    }
  }
  return MakeCanvasBitmap(W, height, std::move(pixels));
}

// A drape height within what a bitmap can hold.
bool SaneHeight(double h) { return std::isfinite(h) && h >= 1 && h <= 1 << 16; }

}  // namespace

std::optional<CanvasBitmap> DrapeUnderProfile(const CanvasBitmap& picture, const arofdoubleM& xs, TColor fill,
                                              double a, double b, double c, double d, const arofdoubleM& heights) {
  const double e = std::abs(a - b);
  // e is the vertical extent and is used as a divisor below, so zero gives nothing.
  if (e == 0 || heights.empty() || xs.size() != heights.size() || picture.Empty()) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  const double hmin = *lo, relief = std::abs(*hi - *lo);
  const double W = picture.Width, H = picture.Height;
  // Example: H 200, relief 50 and e 100 give 200 + 200 · 50 / 100 = 300 rows.
  const double height = std::nearbyint(H + H * relief / e);
  if (!SaneHeight(height)) return std::nullopt;
  return ShiftColumns(picture, static_cast<int>(height), fill, [&](int i) {
    // Column i maps to x = d + i / W · |c − d|, so column 0 sits at d.
    const double h = InterpolateXY(xs, heights, d + i / W * std::abs(c - d));
    // The shift is the column's height above hmin at H pixels per e. The highest point shifts by
    // exactly the added rows.
    return static_cast<long>(std::nearbyint(std::abs(H * std::abs(h - hmin) / e)));
  });
}

std::optional<CanvasBitmap> DrapeUnderSectionTop(const CanvasBitmap& picture, const arofdoubleM& xs,
                                                 const arofdoubleM& zs, double left, double right, double top,
                                                 double bottom) {
  if (zs.empty() || xs.size() != zs.size() || picture.Empty()) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(zs.begin(), zs.end());
  const double relief = std::abs(*lo - *hi), t = (bottom - relief) - top;
  // t is zero when bottom minus relief equals top, and it is a divisor below.
  if (t == 0) return std::nullopt;
  const double W = picture.Width, H = picture.Height;
  // Example: H 100, relief 20 and |t| 80 give 125 rows.
  const double height = std::nearbyint(H + relief * H / std::abs(t));
  if (!SaneHeight(height)) return std::nullopt;
  return ShiftColumns(picture, static_cast<int>(height), kWhite, [&](int i) {
    const double v = InterpolateXY(xs, zs, left + i / W * std::abs(right - left));
    return static_cast<long>(std::nearbyint(std::abs(H * (v - top) / t)));
  });
}

}  // namespace pelvanor

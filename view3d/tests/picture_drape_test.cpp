#include "view3d/picture_drape.h"

#include <cmath>

#include <gtest/gtest.h>

namespace pelvanor {
namespace {

constexpr TColor Fill = 0x03FDFD;

// A W x H picture whose pixel (x, y) is 1000 y + x + 1 (never the fill colour or white).
CanvasBitmap Numbered(int w, int h) {
  std::vector<TColor> p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.push_back(1000 * y + x + 1);
  return MakeCanvasBitmap(w, h, std::move(p));
}

TColor At(const CanvasBitmap& b, int x, int y) { return b.Pixels[static_cast<std::size_t>(y) * b.Width + x]; }

// The first row of column x that holds a picture pixel (not fill or white).
int FirstPictureRow(const CanvasBitmap& b, int x) {
  for (int y = 0; y < b.Height; ++y)
    if (At(b, x, y) != Fill && At(b, x, y) != 0xFFFFFF) return y;
  return -1;
}

TEST(DrapeUnderProfile, ConstantProfileCopiesThePicture) {
  const CanvasBitmap p = Numbered(8, 5);
  const auto d = DrapeUnderProfile(p, {0, 10, 20}, Fill, 0, 50, 20, 0, {7, 7, 7});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Width, 8);
  EXPECT_EQ(d->Pixels, p.Pixels);
}

TEST(DrapeUnderProfile, ShiftsByTheHeightAboveTheMinimum) {
  // H = 100 rows for e = 50 units; heights 0..25 along x = 0..10: 150 rows, shift 2 rows per unit.
  const CanvasBitmap p = Numbered(10, 100);
  const arofdoubleM xs{0, 10}, hs{0, 25};
  const auto d = DrapeUnderProfile(p, xs, Fill, 50, 0, 10, 0, hs);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Height, 150);
  for (int i = 0; i < 10; ++i) {
    const int s = static_cast<int>(std::nearbyint(100 * (2.5 * i) / 50));  // h = 2.5 i at x = i
    EXPECT_EQ(FirstPictureRow(*d, i), s) << i;
    EXPECT_EQ(At(*d, i, s), At(p, i, 0));
    EXPECT_EQ(At(*d, i, s + 99), At(p, i, 99));
    if (s > 0) EXPECT_EQ(At(*d, i, s - 1), Fill);
    if (s + 100 < 150) EXPECT_EQ(At(*d, i, s + 100), Fill);
  }
  // The deepest profile point (height 25, the relief) starts at row 50: a profile ending at x = 5.
  const auto deep = DrapeUnderProfile(p, {0, 5}, Fill, 50, 0, 10, 0, hs);
  ASSERT_TRUE(deep);
  EXPECT_EQ(FirstPictureRow(*deep, 5), 50);
  // Columns beyond the profile's end take its last height.
  for (int i = 6; i < 10; ++i) EXPECT_EQ(FirstPictureRow(*deep, i), 50) << i;
}

TEST(DrapeUnderProfile, NoExtentOrNoProfileGivesNothing) {
  const CanvasBitmap p = Numbered(4, 4);
  EXPECT_FALSE(DrapeUnderProfile(p, {0, 1}, Fill, 3, 3, 1, 0, {0, 1}));  // e = 0
  EXPECT_FALSE(DrapeUnderProfile(p, {}, Fill, 0, 3, 1, 0, {}));
  EXPECT_FALSE(DrapeUnderProfile(CanvasBitmap{}, {0, 1}, Fill, 0, 3, 1, 0, {0, 1}));
}

TEST(DrapeUnderSectionTop, HeightAndColumnShifts) {
  // Picture 20 x 40 over x 0..200, top 0, bottom 130; top line depths 0..30 (relief 30):
  // t = (130 - 30) - 0 = 100; height Round(40 + 30 * 40 / 100) = 52.
  const CanvasBitmap p = Numbered(20, 40);
  const arofdoubleM xs{0, 100, 200}, zs{0, 30, 10};
  const auto d = DrapeUnderSectionTop(p, xs, zs, 0, 200, 0, 130);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Height, static_cast<int>(std::nearbyint(40 + 30 * 40 / 100.0)));
  for (int i = 0; i < 20; ++i) {
    const double x = i * 10.0;
    const double v = x <= 100 ? 0.3 * x : 30 - 0.2 * (x - 100);
    const int s = static_cast<int>(std::nearbyint(std::abs(40 * v / 100)));
    EXPECT_EQ(FirstPictureRow(*d, i), s) << i;
    EXPECT_EQ(At(*d, i, s + 39), At(p, i, 39));
    if (s > 0) EXPECT_EQ(At(*d, i, 0), 0xFFFFFF);
  }
  // Top equal to Bottom less the relief: no extent, nothing.
  EXPECT_FALSE(DrapeUnderSectionTop(p, xs, zs, 0, 200, 0, 30));
}

}  // namespace
}  // namespace pelvanor

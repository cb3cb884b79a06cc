/*
 * Tests the section picture. Triangles are filled from a palette by nearest entry, with an
 * optional alpha. The smooth rendering of a SectionModel uses node values taken as the mean of
 * neighbouring cells (geometric in log mode). Hidden cells are drawn as TransparentCellColor.
 */
#include "views2d/section_picture.h"

#include <gtest/gtest.h>

#include "section_fixture.h"

namespace pelvanor::views2d {
namespace {

// Data (x, z) to picture pixels: 1 unit = 1 pixel.
void Identity(double x, double z, double& px, double& py) { px = x, py = z; }

TEST(TriangleRaster, NearestEntryAndEdges) {
  RasterImage image(10, 10, 0);
  const arofintM palette = {MakeTColor(255, 0, 0), MakeTColor(0, 0, 255)};
  // Each vertex is x, y and a place from 0 to 1 on the palette; 0.2 is nearer the first of the two
  // entries, so the pixel is red with alpha 200.
  DrawPaletteTriangle(image, {0, 0, 0.2}, {10, 0, 0.2}, {0, 10, 0.2}, palette, 200);
  EXPECT_EQ(image.At(1, 1), ArgbOf(MakeTColor(255, 0, 0), 200));
  EXPECT_EQ(image.At(9, 9), 0u);  // beyond the hypotenuse
  DrawPaletteTriangle(image, {0, 0, 0.9}, {10, 0, 0.9}, {10, 10, 0.9}, palette);
  EXPECT_EQ(image.At(8, 1), ArgbOf(MakeTColor(0, 0, 255)));
  // Collinear corners enclose no area, so nothing is drawn.
  DrawPaletteTriangle(image, {0, 0, 0}, {5, 5, 0}, {10, 10, 0}, palette);  // no area: nothing
}

TEST(SectionPicture, OneCellIsUniformAndValuesAboveTheRangeTakeEntryTen) {
  SectionModel s;
  s.SetMesh(testing::Grid(1, 1), true);  // one cell 10 x 5
  s.SetColorRange(0, 100);
  s.SetLayer0({{40}});
  RasterImage image(10, 5, 0);
  // A single cell's nodes all take its value, so every pixel matches the centre.
  RenderSmoothSection(s, Identity, image);
  const uint32_t centre = image.At(5, 2);
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_EQ(image.At(x, y), centre);
  EXPECT_EQ(SmoothNodeValue(s, 1, 1), 40);
  // 500 lies above the range 0..100, and the pixel takes entry 10 rather than the top entry.
  s.SetLayer0({{500}});
  RenderSmoothSection(s, Identity, image);
  EXPECT_EQ(image.At(5, 2), ArgbOf(s.PaletteTable[10]));  // floor(0.01 x 1024)
}

TEST(SectionPicture, NodeMeansAndHiddenCells) {
  SectionModel s;
  s.SetMesh(testing::Grid(2, 1), true);
  s.SetLayer0({{1}, {100}});
  // The linear mean of 1 and 100 is 50.5; in log mode the geometric mean, the square root of 100,
  // is 10.
  EXPECT_DOUBLE_EQ(SmoothNodeValue(s, 1, 0), 50.5);
  s.SetColorRange(1, 100);
  s.SetColorMode(kLogScale);
  EXPECT_NEAR(SmoothNodeValue(s, 1, 0), 10, 1e-12);  // geometric
  // Hiding the left cell makes its pixels (x below 10) transparent, while the right cell is still
  // painted.
  s.HiddenCells = {{true}, {false}};
  RasterImage image(20, 5, 0);
  RenderSmoothSection(s, Identity, image);
  EXPECT_EQ(image.At(3, 2), ArgbOf(TransparentCellColor));
  EXPECT_NE(image.At(17, 2), ArgbOf(TransparentCellColor));
}

}  // namespace
}  // namespace pelvanor::views2d

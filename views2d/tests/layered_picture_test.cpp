#include "views2d/layered_picture.h"

#include <gtest/gtest.h>
#include <cmath>

#include "section_fixture.h"
#include "views2d/section_picture.h"

namespace pelvanor::views2d {
namespace {

void Identity(double x, double z, double& px, double& py) { px = x, py = z; }

layer Layer(arofdoubleM values, arofcomplexM boundary = {}) {
  layer l;
  l.Values[0] = std::move(values);
  l.Boundary = std::move(boundary);
  return l;
}

// A section over x 0..20, z 0..10 with a flat surface at 0; layer 1's top runs from 4 down to 6.
struct Layered {
  SectionModel s;
  explicit Layered(arofdoubleM top, arofdoubleM second = {500}) {
    s.SetMesh(testing::Grid(2, 2), true);
    s.Layered = s.Smooth = s.ViewOnly = true;
    s.SetColorRange(0, 100);
    s.LayerModel = {Layer(std::move(top)), Layer(std::move(second), {{0, 4}, {5, 4}, {10.000001, 5}, {20, 6}})};
  }
};

TEST(LayeredSection, StationsAndOutlines) {
  Layered l({1, 3});
  EXPECT_EQ(LayerStations(l.s), (arofdoubleM{0, 5, 10, 20}));  // 10.000001 lies within 1e-5 of 10
  auto o = LayerOutlines(l.s);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].Top, (arofdoubleM{0, 0, 0, 0}));
  EXPECT_NEAR(o[0].Bottom[2], 4 + 5 / 5.000001, 1e-12);
  EXPECT_DOUBLE_EQ(o[0].Value[1], 1.5);  // values spread over the surface's x range
  EXPECT_DOUBLE_EQ(o[0].Value[2], 2);
  EXPECT_EQ(o[1].Top[3], 6);
  EXPECT_EQ(o[1].Bottom[3], 106);  // the last layer: max(ZMax, top + 100)
  // Logarithmic: geometric interpolation, values <= 0 taken as ColorMin.
  l.s.SetColorRange(0.1, 100);
  l.s.SetColorMode(kLogScale);
  EXPECT_NEAR(LayerOutlines(l.s)[0].Value[2], std::sqrt(3.0), 1e-12);
  l.s.LayerModel[0].Values[0] = {-1, 3};
  EXPECT_NEAR(LayerOutlines(l.s)[0].Value[2], std::sqrt(0.3), 1e-12);
  // One layer reaches from the surface to the greater of ZMax and the surface + 100.
  l.s.LayerModel.resize(1);
  EXPECT_EQ(LayerOutlines(l.s)[0].Bottom, (arofdoubleM{100, 100, 100}));
  // Layers a file left empty draw nothing.
  l.s.LayerModel.push_back(layer{});
  EXPECT_EQ(LayerOutlines(l.s).size(), 1u);
}

TEST(LayeredSection, PictureColoursEachLayerThroughThePalette) {
  Layered l({-50}, {500});
  RasterImage image(20, 12, 0);
  RenderLayeredSection(l.s, LayerOutlines(l.s), Identity, image);
  EXPECT_EQ(image.At(15, 2), ArgbOf(l.s.PaletteTable[1013]));  // below ColorMin: floor(0.99 x 1024)
  EXPECT_EQ(image.At(15, 9), ArgbOf(l.s.PaletteTable[10]));    // above ColorMax: floor(0.01 x 1024)
  l.s.LayerModel.clear();
  RenderLayeredSection(l.s, LayerOutlines(l.s), Identity, image);
  EXPECT_EQ(image.At(15, 9), ArgbOf(TransparentCellColor));
}

TEST(LayeredSection, LabelsSpreadOverTheExtentAtMidLayerDepth) {
  Layered l({1, 2.5, 3}, {7});
  l.s.LayerModel[0].Fixed[0] = {false, true, false};
  auto labels = LayerLabels(l.s, 10);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].X, 0);
  EXPECT_EQ(labels[0].Align, -1);
  EXPECT_EQ(labels[1].X, 10);
  EXPECT_EQ(labels[1].Align, 0);
  EXPECT_TRUE(labels[1].Fixed);
  EXPECT_FALSE(labels[2].Fixed);
  EXPECT_NEAR(labels[1].Z, (4 + 5 / 5.000001) / 2, 1e-12);
  EXPECT_EQ(labels[2].Align, 1);
  EXPECT_EQ(labels[1].Text, "2.50");
  // The last layer's one value: centred in the middle, down to the depth limit.
  EXPECT_EQ(labels[3].X, 10);
  EXPECT_EQ(labels[3].Align, 0);
  EXPECT_NEAR(labels[3].Z, (5 + 10) / 2.0, 1e-5);
  EXPECT_NEAR(LayerLabels(l.s, 3)[3].Z, 3, 1e-12);  // no deeper than the limit
}

TEST(LayeredSection, CopyAndValueRange) {
  alayers src = {Layer({5, 5}), Layer({5})}, dst;
  CopyLayers(src, dst);
  src[0].Values[0][0] = 9;
  EXPECT_EQ(dst[0].Values[0][0], 5);
  complexM range;
  ASSERT_TRUE(LayerValueRange(dst, range));
  EXPECT_EQ(range, (complexM{5, 5}));
  EXPECT_FALSE(LayerValueRange({layer{}}, range));
}

}  // namespace
}  // namespace pelvanor::views2d

#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/temp_folder.h"
#include "view3d/imported_model_files.h"
#include "view3d/picture_series.h"

namespace pelvanor {
namespace {

TEST(PictureSeries, BaseNamesCutAtTheFileNamesFirstDot) {
  const struct {
    const char* chosen;
    const char* base;
  } cases[] = {{"/pics/run.1.bmp", "/pics/run"},
               {"/data/proj.v2/turn.bmp", "/data/proj.v2/turn"},
               {"/pics/rotation", "/pics/rotation"},
               {"slides.bmp", "slides"}};
  for (const auto& c : cases) EXPECT_EQ(SeriesBaseName(c.chosen), c.base) << c.chosen;
  EXPECT_EQ(SeriesFileName("/pics/run", 10), "/pics/run10.bmp");
}

TEST(PictureSeries, SlidesZoomAndSizes) {
  const arararoffloat3dM nodes(5, araroffloat3dM(4, aroffloat3dM(13)));  // 4 x 3 x 12 cells
  EXPECT_EQ(SlideCount(0, nodes), 3);
  EXPECT_EQ(SlideCount(1, nodes), 4);
  EXPECT_EQ(SlideCount(2, nodes), 12);
  EXPECT_EQ(SlideCount(2, {}), 0);
  EXPECT_EQ(ImageZoom(1000, 500, 2000, 2000, 100), 38);  // 37.5 to even
  EXPECT_EQ(ImageZoom(1000, 500, 1000, 500, 100), 100);
  EXPECT_TRUE(ImageSideAccepted(100));
  EXPECT_TRUE(ImageSideAccepted(2000));
  EXPECT_FALSE(ImageSideAccepted(99));
  EXPECT_FALSE(ImageSideAccepted(2001));
}

TEST(LayFile, ReadsLayersAndTheSlotsTheirLinesName) {
  TempFolder folder;
  const std::string file = folder.File("model.lay");
  std::ofstream(file) << "PelvanorLay file\r\nmade by hand\r\nunits m\r\n2\r\n0 0 500 -20\r\nboundary 1\r\n"
                         "0 100 200\r\n10 12 14 99\r\nrho 100 200\r\ngrav 0.1 0.2 0.3\r\nboundary 2\r\n"
                         "0 200\r\n40 60\r\nvp 1500 1800\r\n";
  LayModel model;
  std::string error;
  ASSERT_TRUE(ReadLayFile(file, model, error)) << error;
  EXPECT_EQ(model.Bottom, 500);
  EXPECT_EQ(model.Shift, -20);
  ASSERT_EQ(model.Layers.size(), 2u);
  EXPECT_EQ(model.Layers[0].Boundary, (arofcomplexM{{0, 10}, {100, 12}, {200, 14}}));
  EXPECT_EQ(model.Layers[0].Values[0], (arofdoubleM{100, 200}));
  EXPECT_EQ(model.Layers[0].Values[3], (arofdoubleM{0.1, 0.2, 0.3}));
  EXPECT_EQ(model.Layers[0].Number, 3);
  EXPECT_EQ(model.Layers[0].Fixed[3].size(), 3u);
  EXPECT_EQ(model.Layers[1].Values[4], (arofdoubleM{1500, 1800}));
  EXPECT_EQ(model.SlotNames, (std::array<std::string, 6>{"rho", "", "", "grav", "vp", ""}));
}

TEST(LayFile, WithoutMarkerNothingToShowAndAbsurdCountsRefused) {
  TempFolder folder;
  const std::string plain = folder.File("plain.lay"), huge = folder.File("huge.lay"), shortLine = folder.File("short.lay");
  std::ofstream(plain) << "layers\n\nm\n1\n0 0 500 0\nb\n0 1\n0 1\nrho 1\n";
  std::ofstream(huge) << "pelvanorlay\n\nm\n1e9\n0 0 500 0\n";
  std::ofstream(shortLine) << "pelvanorlay\n\nm\n1\n0 0 500\nb\n0 1\n0 1\nrho 1\n";
  LayModel model;
  std::string error;
  ASSERT_TRUE(ReadLayFile(plain, model, error));
  EXPECT_EQ(model.SlotNames, (std::array<std::string, 6>{}));
  ASSERT_TRUE(ReadLayFile(shortLine, model, error));
  EXPECT_TRUE(model.Layers.empty());
  EXPECT_FALSE(ReadLayFile(huge, model, error));
  EXPECT_FALSE(ReadLayFile(folder.File("missing.lay"), model, error));
}

TEST(LayFile, CutBeforeItsDeclaredLayersIsRefused) {
  TempFolder folder;
  const std::string cut = folder.File("cut.lay");
  const std::string head = "pelvanorlay\n\nm\n2\n0 0 500 0\nb\n0 1\n0 1\nrho 1\n";
  const std::string lacking = ": layer 2 of 2 lacks its z line or its parameter lines (the file may be cut short).";
  const struct {
    std::string text, error;
  } cases[] = {
      {head, ": the file ends before layer 2 of 2."},
      {head + "bound 2\n0 1\n", lacking},                          // without its z line
      {head + "bound 2\n0 1\n0 1\n", lacking},                    // without its last line, the values
      {head + "bound 2\n0 1\n0 1\nsomething else\n", lacking},  // no parameter line at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(cut) << c.text;
    LayModel model;
    model.Bottom = 7;
    std::string error;
    EXPECT_FALSE(ReadLayFile(cut, model, error));
    EXPECT_EQ(error, cut + c.error);
    EXPECT_EQ(model.Bottom, 7);
  }
}

TEST(XyzvPoints, FourNumbersMakeAPoint) {
  TempFolder folder;
  const std::string file = folder.File("points.dat");
  std::ofstream(file) << "x y z v\n1 2 3 4 5\n1 2 3\n6,5 7 8 9\n";
  aroffloat3dM points;
  std::string error;
  ASSERT_TRUE(ReadXyzvPoints(file, points, error));
  EXPECT_EQ(points, (aroffloat3dM{{1, 2, 3, 4, 0}, {6.5, 7, 8, 9, 0}}));
}

}  // namespace
}  // namespace pelvanor

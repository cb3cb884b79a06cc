/*
 * Checks the file helpers of the 3D view against hand-made inputs. Picture series derive a base
 * name from the typed name, then number files and count slides per cut kind, and pictures are
 * sized by zoom and side limits. Layered model files are written into a temporary folder and read
 * back with ReadLayFile, both whole and damaged. Each refused file must yield one exact message
 * and leave the target model unchanged. A last test reads four-number points from a text file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/temp_folder.h"
#include "view3d/imported_model_files.h"
#include "view3d/picture_series.h"

namespace pelvanor {
namespace {

// A series is named after the name typed, its dots kept: only the type's own ".bmp" is cut.
TEST(PictureSeries, BaseNamesAreTheTypedNameWithoutItsBmp) {
  // Only one trailing ".bmp", in any letter case, is cut. Other dots, other extensions and a
  // second ".bmp" stay part of the base.
  const struct {
    const char* typed;
    const char* base;
  } cases[] = {{"/pics/ham_2026.12.15", "/pics/ham_2026.12.15"},
               {"/pics/ham_2026.12.15.bmp", "/pics/ham_2026.12.15"},
               {"/pics/ham_2026.12.15.BMP", "/pics/ham_2026.12.15"},
               {"/pics/run.1.bmp", "/pics/run.1"},
               {"/pics/run.bmp.bmp", "/pics/run.bmp"},
               {"/pics/shot.png", "/pics/shot.png"},
               {"/data/proj.v2/turn.bmp", "/data/proj.v2/turn"},
               {"/pics/rotation", "/pics/rotation"},
               {"slides.bmp", "slides"}};
  for (const auto& c : cases) EXPECT_EQ(SeriesBaseName(c.typed), c.base) << c.typed;
  // The index is appended straight after the base with no separator, so a base ending in a digit
  // runs into it: "...15" with 0 gives "...150.bmp".
  EXPECT_EQ(SeriesFileName("/pics/run", 10), "/pics/run10.bmp");
  EXPECT_EQ(SeriesFileName("/pics/ham_2026.12.15", 0), "/pics/ham_2026.12.150.bmp");
}

TEST(PictureSeries, SlidesZoomAndSizes) {
  // 5 x 4 x 13 nodes make 4 x 3 x 12 cells. Kind 0 slides along y (3), kind 1 along x (4) and kind
  // 2 along z (12). An empty node array gives 0.
  const arararoffloat3dM nodes(5, araroffloat3dM(4, aroffloat3dM(13)));  // 4 x 3 x 12 cells
  EXPECT_EQ(SlideCount(0, nodes), 3);
  EXPECT_EQ(SlideCount(1, nodes), 4);
  EXPECT_EQ(SlideCount(2, nodes), 12);
  EXPECT_EQ(SlideCount(2, {}), 0);
  EXPECT_EQ(ImageZoom(1000, 500, 2000, 2000, 100), 38);  // 37.5 to even
  EXPECT_EQ(ImageZoom(1000, 500, 1000, 500, 100), 100);
  // Picture sides are accepted from 100 to 2000 inclusive.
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
  // The depth line holds 10 12 14 99, but the boundary keeps only as many points as there are x
  // positions, three.
  EXPECT_EQ(model.Layers[0].Boundary, (arofcomplexM{{0, 10}, {100, 12}, {200, 14}}));
  EXPECT_EQ(model.Layers[0].Values[0], (arofdoubleM{100, 200}));
  EXPECT_EQ(model.Layers[0].Values[3], (arofdoubleM{0.1, 0.2, 0.3}));
  EXPECT_EQ(model.Layers[0].Number, 3);
  EXPECT_EQ(model.Layers[0].Fixed[3].size(), 3u);
  EXPECT_EQ(model.Layers[1].Values[4], (arofdoubleM{1500, 1800}));
  // Each parameter name fills its slot: rho goes to 0, grav to 3 and vp to 4. Slots no layer names
  // stay empty.
  EXPECT_EQ(model.SlotNames, (std::array<std::string, 6>{"rho", "", "", "grav", "vp", ""}));
}

// The lines of text without line n (from 1).
std::string WithoutLine(const std::string& text, int n) {
  std::size_t begin = 0;
  // This assumes line n exists and ends with '\n'.
  for (int k = 1; k < n; ++k) begin = text.find('\n', begin) + 1;
  return text.substr(0, begin) + text.substr(text.find('\n', begin) + 1);
}

// Every damaged file is refused naming the file and what is missing, and the model is kept.
TEST(LayFile, DamagedOrCutShortIsRefusedWithItsReason) {
  TempFolder folder;
  const std::string whole =
      "PelvanorLay file\nmade by hand\nunits m\n2\n0 0 500 -20\nboundary 1\n0 100 200\n10 12 14\nrho 100 200\n"
      "grav 0.1 0.2 0.3\nboundary 2\n0 200\n40 60\nvp 1500 1800\n";
  // Each error is the file path followed by the reason. A file the text reader refuses as binary
  // is reported as "Cannot read <path>: " and the reader's words.
  const std::string lacksMarker = ": line 1 lacks the \"pelvanorlay\" marker of a layered model.";
  const std::string cutShort = " (the file may be cut short).";
  const std::string binary = "it is a binary file, not a text";  // said by the text reader
  const struct {
    const char* name;
    std::string text, error;
  } cases[] = {
      {"empty", "", lacksMarker},
      {"random bytes", "\x17\x9c\x02pel\xff\n\n1\n", binary},
      {"without its marker line", WithoutLine(whole, 1), lacksMarker},
      {"cut to its first tenth", whole.substr(0, whole.size() / 10),
       ": line 5 holds 0 numbers instead of four (two ignored, the model's bottom and its elevation shift)."},
      {"a short line 5", "pelvanorlay\n\nm\n1\n0 0 500\nb\n0 1\n0 1\nrho 1\n",
       ": line 5 holds 3 numbers instead of four (two ignored, the model's bottom and its elevation shift)."},
      {"an absurd layer count", "pelvanorlay\n\nm\n1e9\n0 0 500 0\n",
       ": the layer count is not a number from 0 to 10000."},
      {"boundary 1's depth line deleted", WithoutLine(whole, 8), ": layer 1 of 2 lacks its depth line" + cutShort},
      {"boundary 1's depth line cut short", std::string(whole).replace(whole.find("10 12 14"), 8, "10 12"),
       ": layer 1 of 2 has 2 depths for 3 x positions (line 8)" + cutShort},
      {"ending after boundary 2's x line", whole.substr(0, whole.find("40 60")),
       ": layer 2 of 2 lacks its depth line" + cutShort},
      {"without its last line, the values", WithoutLine(whole, 14), ": layer 2 of 2 lacks its parameter lines" + cutShort},
      {"no parameter line at all", WithoutLine(whole, 14) + "something else\n",
       ": layer 2 of 2 lacks its parameter lines" + cutShort},
      {"ending before layer 2", whole.substr(0, whole.find("boundary 2")), ": the file ends before layer 2 of 2."},
  };
  const std::string file = folder.File("model.lay");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << c.text;
    LayModel model;
    // Bottom is preset to 7 so the test can show that a refused file leaves the model untouched.
    model.Bottom = 7;
    std::string error;
    EXPECT_FALSE(ReadLayFile(file, model, error));
    EXPECT_EQ(error, c.error == binary ? "Cannot read " + file + ": " + binary : file + c.error);
    EXPECT_EQ(model.Bottom, 7);
  }
  std::ofstream(file, std::ios::binary) << whole;
  LayModel model;
  std::string error;
  EXPECT_TRUE(ReadLayFile(file, model, error)) << error;
  EXPECT_FALSE(ReadLayFile(folder.File("missing.lay"), model, error));
}

TEST(XyzvPoints, FourNumbersMakeAPoint) {
  TempFolder folder;
  const std::string file = folder.File("points.dat");
  // The header and the three-number line are skipped. Five numbers yield the first four. "6,5"
  // reads as 6.5.
  std::ofstream(file) << "x y z v\n1 2 3 4 5\n1 2 3\n6,5 7 8 9\n";
  aroffloat3dM points;
  std::string error;
  ASSERT_TRUE(ReadXyzvPoints(file, points, error));
  EXPECT_EQ(points, (aroffloat3dM{{1, 2, 3, 4, 0}, {6.5, 7, 8, 9, 0}}));
}

}  // namespace
}  // namespace pelvanor

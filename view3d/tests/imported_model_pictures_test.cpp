// The pictures of ".mod2d" and ".lay" files made elsewhere, checked against the node rule worked
// by hand.
#include "view3d/imported_model_pictures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/temp_folder.h"

namespace pelvanor {
namespace {

// Two x cells and two depth cells; the second column's surface lies 100 below the first's.
std::string Mod2d(const std::string& extra) {
  return "software: elsewhere\nunits: m\n" + extra +
         "x_grid:\n0 50 100\nz_grid:\n0 200 400\ntopo_grid:\n0 100 100\ntopo_shift: 0\n"
         "paramvalues 1 :\n1 2\n3 4\nparamvalues 2 :\n5 6\n7 8\n";
}

std::vector<ImportedSectionPicture> Read(const std::string& text, std::string* error = nullptr) {
  TempFolder folder;
  const std::string file = folder.File("cut.mod2d");
  std::ofstream(file) << text;
  std::vector<ImportedSectionPicture> pictures;
  std::string e;
  EXPECT_EQ(ReadMod2dPictures(file, pictures, e), error == nullptr) << e;
  if (error) *error = e;
  return pictures;
}

TEST(Mod2dPictures, OneWindowPerParameterWithItsNameScaleAndValues) {
  const auto pictures = Read(Mod2d("paramnumb: 2\nparamname 1 : density rho\nislog 1 : yes\n"
                                   "minmaxCS 1 : 1 10\nminmaxcs 1 : 2 20\nparamname 3 : ignored\n"));
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].Name, "rho");
  EXPECT_TRUE(pictures[0].LogScale);
  EXPECT_EQ(pictures[0].ColourRange, (complexM{2, 20}));  // the last line wins
  EXPECT_EQ(pictures[0].Values, (ararofdoubleM{{1, 2}, {3, 4}}));
  EXPECT_EQ(pictures[1].Name, "");
  EXPECT_FALSE(pictures[1].LogScale);
  EXPECT_EQ(pictures[1].Values, (ararofdoubleM{{5, 6}, {7, 8}}));
  EXPECT_EQ(ImportedColourBarTitle(pictures[0].Name), "<font name=symbol>r<font name=arial size=-3>m");
  EXPECT_EQ(ImportedColourBarTitle("res"), "<font name=arial>res<font name=arial size=-3>m");

  EXPECT_EQ(Read(Mod2d("")).size(), 1u);  // no "paramnumb": one window
  std::string blocks;
  for (int n = 3; n <= kMaxImportedWindows + 8; ++n) blocks += "paramvalues " + std::to_string(n) + " :\n1 2\n3 4\n";
  const std::string many = Mod2d("paramnumb: " + std::to_string(kMaxImportedWindows + 8) + "\n") + blocks;
  EXPECT_EQ(Read(many).size(), static_cast<std::size_t>(kMaxImportedWindows));
  // Blocks the file declares but does not hold: a file cut short.
  std::string error;
  EXPECT_TRUE(Read(Mod2d("paramnumb: 3\n"), &error).empty());
  EXPECT_NE(error.find("\"paramnumb\" declares 3 value blocks, block 3 is missing"), std::string::npos) << error;
}

TEST(Mod2dPictures, NodesFollowTheTopographyAndFlattenWithTopoc) {
  const struct {
    double topoc;
    ararofcomplexM nodes;
  } cases[] = {
      // topoc 0: each column is its surface depth plus Z[j].
      {0, {{{0, 0}, {0, 200}, {0, 400}}, {{50, 100}, {50, 300}, {50, 500}}, {{100, 100}, {100, 300}, {100, 500}}}},
      // topoc 0.5: the highest column gets 1.125 Z[j], capped at 100 + Z[j]; the lowest 100 + Z[j].
      {0.5, {{{0, 0}, {0, 225}, {0, 450}}, {{50, 100}, {50, 300}, {50, 500}}, {{100, 100}, {100, 300}, {100, 500}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topoc);
    const auto pictures = Read(Mod2d("topoc: " + std::to_string(c.topoc) + "\n"));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Nodes, c.nodes);
  }
  // The cap: with topoc 2 the highest column would reach 1.5 Z[j] but stops at 100 + Z[j].
  EXPECT_EQ(Mod2dNodeGrid({0, 1}, {0, 200, 400}, {0, 100}, 2.0)[0], (arofcomplexM{{0, 0}, {0, 300}, {0, 500}}));
  // A depth list ending at 0 gives no flattening (no division by zero).
  EXPECT_EQ(Mod2dNodeGrid({0, 1}, {0, 0}, {0, 100}, 1.0)[0], (arofcomplexM{{0, 0}, {0, 0}}));
}

TEST(Mod2dPictures, KilometresScalePositionsDepthsAndCuttingLineButNotValues) {
  const auto pictures = Read("units: km\ncutting: 0 0 0.1 -0.05\n" + Mod2d("").substr(std::string("software: elsewhere\nunits: m\n").size()) +
                             "topo_shift: 0.01\n");
  ASSERT_EQ(pictures.size(), 1u);
  const ImportedSectionPicture& p = pictures[0];
  EXPECT_EQ(p.Nodes[2][2], (complexM{100000, 100000 + 400000}));
  EXPECT_EQ(p.Values, (ararofdoubleM{{1, 2}, {3, 4}}));
  EXPECT_DOUBLE_EQ(p.Shift, 10);
  // Elevations of the cutting line become depths below the highest surface point M1 = -s - 0.
  ASSERT_EQ(p.CuttingLine.size(), 2u);
  EXPECT_DOUBLE_EQ(p.CuttingLine[1].re, 100);
  EXPECT_DOUBLE_EQ(p.CuttingLine[1].im, -10 - (-50));
}

TEST(Mod2dPictures, AShortValueRowRefusesTheFile) {
  std::string error;
  const auto pictures = Read("x_grid:\n0 50 100\nz_grid:\n0 200 400\nparamvalues 1 :\n1 2\n3\n", &error);
  EXPECT_TRUE(pictures.empty());
  EXPECT_NE(error.find("line 7 (column 2 of value block 1) holds 1 of its 2 values."), std::string::npos) << error;
}

TEST(LayPictures, OneWindowPerNamedSlotWithTheSlotShownAndRhoLogarithmic) {
  LayModel model;
  model.Bottom = 500;
  model.Shift = -20;
  model.Layers.resize(1);
  model.Layers[0].Boundary = {{0, 10}, {100, 30}};
  model.Layers[0].Values[0] = {100, 200};
  model.Layers[0].Values[3] = {0.1, 0.2, 0.3};
  model.Layers[0].Fixed[3].assign(3, false);
  model.SlotNames = {"rho", "", "", "grav", "", ""};
  const auto pictures = LayPictures(model);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(pictures[0].LogScale);
  EXPECT_FALSE(pictures[1].LogScale);
  EXPECT_EQ(pictures[1].Layers[0].Values[0], (arofdoubleM{0.1, 0.2, 0.3}));
  EXPECT_EQ(pictures[1].Layers[0].Fixed[0].size(), 3u);
  // d = -Q - z = (10, -10), then D1 - d = (0, 20); rows 0, (500 - 20) / 2, 480.
  EXPECT_EQ(pictures[0].SurfaceZ, (arofdoubleM{0, 20}));
  EXPECT_EQ(pictures[0].Nodes[1], (arofcomplexM{{100, 20}, {100, 260}, {100, 500}}));
  EXPECT_EQ(pictures[0].Nodes[0], (arofcomplexM{{0, 0}, {0, 240}, {0, 480}}));
  EXPECT_TRUE(LayPictures(LayModel{}).empty());
}

}  // namespace
}  // namespace pelvanor

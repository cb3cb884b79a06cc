/*
 * Tests the reader of layered model files. Each case writes text to one temporary file and reads
 * it into a list of borehole logs, with a chooser lambda that records the parameter names offered
 * and returns a chosen index. Success shows in how the list changes, either appended to or
 * replaced. A refusal shows in the reason left in error, with the list untouched.
 */
#include "survey/layered_model_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/tests/temp_folder.h"

namespace pelvanor::survey {
namespace {

class LayeredModelFileTest : public testing::Test {
 protected:
  // Every call writes the same name, model.mod1d, so each write replaces the last file; binary
  // mode keeps the line ends as given.
  std::string Write(const std::string& text) {
    const std::string path = folder.File("model.mod1d");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Reads text; the chooser records what it was offered and picks pick.
  bool Read(const std::string& text, arcar& list, int pick = 0) {
    // The chooser captures pick and the fixture by reference, which is sound because it is only
    // called during this read.
    return ReadLayeredModelFile(
        Write(text), list,
        [&](const arofstrM& names) {
          offered = names;
          return pick;
        },
        error);
  }
  TempFolder folder;
  arofstrM offered;
  std::string error;
};

// Three Vs values but only two thicknesses, so the last layer has no thickness of its own in the
// file.
const char* const ThreeLayers =
    "Model file\nSounding_Number 1\nTitle first\nPos_XYZ 100 200 0\n"
    "Par_Vs 100 200 300\nPar_Thick 10 20\n";

TEST_F(LayeredModelFileTest, SoundingBecomesAColumn) {
  arcar list;
  ASSERT_TRUE(Read(ThreeLayers, list));
  ASSERT_EQ(list.size(), 1u);
  const carotagedata& log = list[0];
  // Each layer is two samples, at its top and bottom: 0 to 10 at 100, 10 to 30 at 200, then the
  // last layer from 30 to 33.
  EXPECT_EQ(log.Samples, (arofcomplexM{{0, 100}, {10, 100}, {10, 200}, {30, 200}, {30, 300}, {33, 300}}));
  // Bottoms are running sums of the thicknesses: 10, 10 + 20 = 30, then the 33 that closes the
  // last layer.
  EXPECT_EQ(log.Bottoms, (arofdoubleM{10, 30, 33}));
  EXPECT_DOUBLE_EQ(log.X, 100);
  EXPECT_DOUBLE_EQ(log.Y, 200);
  EXPECT_EQ(log.Kind, 1);
  EXPECT_EQ(log.DataIndex, 2);
  EXPECT_DOUBLE_EQ(log.WidthPercent, 1);
  EXPECT_EQ(log.Colors.size(), 6u);
  EXPECT_DOUBLE_EQ(log.ShownMax, 300);
  // With a single parameter line the chooser is never called.
  EXPECT_TRUE(offered.empty());

  // A file whose only sounding ends at the end of the file adds its log.
  ASSERT_TRUE(Read(ThreeLayers, list));
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(LayeredModelFileTest, OneLayerKilometresAndSeveralSoundings) {
  arcar list(3);
  ASSERT_TRUE(Read("Units: km\nsounding_number title a\n_xyz 1.5 2\npar_grav 0.3\n"
                   "title b\n_xyz 1\npar_grav 0.1 0.2\npar_thick 0.01\n"
                   "title c\n_xyz 3 4\npar_grav 0.1 0.2\npar_thick 0,01\n"
                   "title d\npar_grav 1\n",
                   list));
  // Several soundings replace the list; b has no position, d none either.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Samples, (arofcomplexM{{0, 0.3}, {0, 0.3}}));
  // Units: km scales positions, so 1.5 becomes 1500.
  EXPECT_DOUBLE_EQ(list[0].X, 1500);
  EXPECT_EQ(list[0].Kind, 3);
  EXPECT_EQ(list[0].DataIndex, 1);
  EXPECT_DOUBLE_EQ(list[1].X, 3000);
  // Sounding c's thickness 0,01 reads with the comma as a decimal point: 0.01 km is 10. Its first
  // layer ends at 10, and the second ends at 11.
  EXPECT_DOUBLE_EQ(list[1].Samples[1].re, 10);
  EXPECT_DOUBLE_EQ(list[1].Samples[3].re, 11);
}

TEST_F(LayeredModelFileTest, SeveralParametersOfferAChoice) {
  arcar list;
  ASSERT_TRUE(Read("sounding_number\ntitle\n_xyz 0 0\npar_vs 1 2\npar_rho 10 100\npar_rho_range 0 1\n"
                   "par_thick 5\n",
                   list, 1));
  // The par_rho_range line is not offered as a parameter, and pick 1 selects rho.
  EXPECT_EQ(offered, (arofstrM{"Vs", "rho"}));
  ASSERT_EQ(list.size(), 1u);
  // Choosing rho turns on the log scale: Samples keep the raw 100 while ShownSamples hold its
  // natural logarithm.
  EXPECT_TRUE(list[0].LogScale);
  EXPECT_EQ(list[0].Samples[2].im, 100);
  EXPECT_NEAR(list[0].ShownSamples[2].im, std::log(100.0), 1e-12);
}

TEST_F(LayeredModelFileTest, FilesThatChangeNothingSayWhy) {
  const std::string noPosition = "its first sounding has no position (\"_xyz\" line).";
  const std::string whole = "sounding_number\ntitle a\n_xyz 0 0\npar_vs 1 2\npar_thick 5\n" + std::string(ThreeLayers);
  const struct {
    std::string text, says;
  } files[] = {
      {"sounding_number\ntitle\n_xyz 0 0\npar_thick 5\n", "no parameter line"},
      {"title\n_xyz 0 0\npar_vs 1 2\npar_thick 5\n", "no \"sounding_number\" line."},
      {"sounding_number\ntitle\npar_vs 1 2\npar_thick 5\n", noPosition},
      {"sounding_number\ntitle\n_xyz 7\npar_vs 1 2\npar_thick 5\n", noPosition},
      // Without its last line the last sounding loses its thicknesses, and with them its log.
      {whole.substr(0, whole.rfind("Par_Thick")),
       "its last sounding has 3 values for 0 thicknesses (the file may be cut short)."},
  };
  for (const auto& [text, says] : files) {
    SCOPED_TRACE(text);
    // Each refused file starts from one log named kept, to show that nothing in the list is
    // replaced or removed.
    arcar list(1);
    list[0].Name = "kept";
    EXPECT_FALSE(Read(text, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "kept");
    // rfind with position 0 checks that error starts with the path, ": " and the reason.
    EXPECT_EQ(error.rfind(folder.File("model.mod1d") + ": " + says, 0), 0u) << error;
  }
  // A sounding that does not add up is where a file cut short breaks off only when it is the last:
  // in the middle it is skipped.
  const std::string badMiddle = "sounding_number\ntitle a\n_xyz 0 0\npar_vs 1 2\npar_thick 5\n"
                                "title b\n_xyz 1 1\npar_vs 1 2 3\npar_thick 5\n" + std::string(ThreeLayers);
  // In badMiddle, sounding b has three values for one thickness and is skipped. Both texts
  // therefore keep the soundings at X 0 and X 100.
  for (const std::string& text : {whole, badMiddle}) {
    SCOPED_TRACE(text);
    arcar list;
    ASSERT_TRUE(Read(text, list)) << error;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_DOUBLE_EQ(list[0].X, 0);
    EXPECT_DOUBLE_EQ(list[1].X, 100);
  }
}

}  // namespace
}  // namespace pelvanor::survey

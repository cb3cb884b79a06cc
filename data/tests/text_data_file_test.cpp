#include "data/text_data_file.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/obs_settings.h"
#include "data/project_open.h"
#include "data/tests/project_test_util.h"

namespace pelvanor::data {
namespace {

// Expected texts from Python's '%.16E' with the exponent widened to four digits.
TEST(TextDataFile, ValuesAreWrittenWithSeventeenDigitsAndFourExponentDigits) {
  const std::pair<double, const char*> cases[] = {
      {123.45, " 1.2345000000000000E+0002"},        {-1e-5, "-1.0000000000000001E-0005"},
      {0.0, " 0.0000000000000000E+0000"},           {123456789.0, " 1.2345678900000000E+0008"},
      {1e300, " 1.0000000000000001E+0300"},         {-2.5e-300, "-2.5000000000000000E-0300"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatDataValue(value), text);
}

TEST(TextDataFile, ReadsRowsStationsAndSettingsByTheRules) {
  const std::string text =
      "header line\r\n"
      "START_D_Mag\r\n"
      "3 100 200 55,5 -12\r\n"            // five numbers: weight 1, no own height
      "4 0 0 1 2 0 -1.5\r\n"              // weight 0 -> 1, height -1.5 -> 1.5
      "4 0.05 0.05 9 9 1 1.5\r\n"         // repeats the row before: dropped
      "4 0.1 0 2 2 -2 x 1.5\r\n"          // 0.1 apart: kept; "x" skipped; weight -2 -> 2
      "5 1 2 3 4\tnm\r\n"                 // a unit token is skipped
      "1 2 3 4\r\n"                       // four numbers: not a row
      "End_d_MAG\r\n"
      "start_d_grav\n"
      "0 7 8 -0,25 10 1\n"
      "1  1.23450000000000E+0002 -2.00000000000000E+0000  3.00000000000000E-0001  0.00000000000000E+0000\n"
      "end_d_grav\n"
      "*** 11 12\r\n"
      "station *** 13 14 -15\r\n"
      "Start_Setting\r\n"
      "60 1 50000 * 4 65 6 7 8 0 1 0 2 0 2.5 3 1 * 0.1 2 20 21 0,45 23 24\r\n"
      "end_setting\r\n";
  DataState data;
  std::array<bool, 2> enabled{false, false};
  ASSERT_TRUE(ReadTextData(text, data, enabled));
  EXPECT_TRUE(enabled[0] && enabled[1]);
  const tdata& mag = data.ObsPoints[0];
  ASSERT_EQ(mag.size(), 4u);
  EXPECT_EQ(mag[0].LineNumber(), 3);
  EXPECT_EQ(mag[0][kSlotX], 100);
  EXPECT_EQ(mag[0][kSlotY], 200);
  EXPECT_EQ(mag[0][kSlotObserved], 55.5);
  EXPECT_EQ(mag[0][kSlotZ], -12);
  EXPECT_EQ(mag[0][kSlotSurface], -12);
  EXPECT_EQ(mag[0][kSlotWeight], 1);
  EXPECT_EQ(mag[0][kSlotOwnHeight], MissingValue);
  EXPECT_EQ(mag[0][kSlotCalculated], 0);
  EXPECT_EQ(mag[1][kSlotWeight], 1);
  EXPECT_EQ(mag[1][kSlotOwnHeight], 1.5);
  EXPECT_EQ(mag[2][kSlotX], 0.1);
  EXPECT_EQ(mag[2][kSlotWeight], 2);
  EXPECT_EQ(mag[2][kSlotOwnHeight], 1.5);
  EXPECT_EQ(mag[3][kSlotWeight], 1);
  ASSERT_EQ(data.ObsPoints[1].size(), 2u);
  EXPECT_EQ(data.ObsPoints[1][0][kSlotObserved], -0.25);
  // A row in the older 15-digit layout.
  EXPECT_EQ(data.ObsPoints[1][1][kSlotX], 123.45);
  EXPECT_EQ(data.ObsPoints[1][1][kSlotObserved], 0.3);
  ASSERT_EQ(data.ExternalPoints.size(), 2u);
  EXPECT_EQ(data.ExternalPoints[0].z, MissingValue);
  EXPECT_EQ(data.ExternalPoints[1].z, -15);
  ASSERT_EQ(data.ObsSettings.size(), 25u);
  EXPECT_EQ(data.ObsSettings[3], MissingValue);
  EXPECT_EQ(data.ObsSettings[5], 65);
  EXPECT_EQ(data.ObsSettings[17], MissingValue);
  EXPECT_EQ(data.ObsSettings[22], 0.45);
}

TEST(TextDataFile, BothFieldsWithStationsAndSettingsRoundTripExactly) {
  test::ProjectFixture p;
  test::FillRichProject(p);
  DataState& data = p.Data;
  for (auto& points : data.ObsPoints)
    for (obspoint& q : points) {
      // What the text form keeps; the rest reads back as 0.
      q[kSlotSurface] = q[kSlotZ];
      q[kSlotCalculated] = q[kSlotPosition] = q[kSlotFirstObserved] = 0;
      for (int s = kSlotDerivativeX; s <= kSlotEquivalentLayer; ++s) q[s] = 0;
      q[kSlotX] += 1.0 / 3.0;
    }
  data.ObsSettings[3] = MissingValue;
  data.ObsSettings[22] = 0.45;
  const auto folder = std::filesystem::temp_directory_path() / "pelvanor_text_round_trip";
  std::filesystem::create_directories(folder);
  std::string error;
  ASSERT_TRUE(WriteTextDataFile(folder / "both.txt", data, {true, true}, true, true, error)) << error;

  test::ProjectFixture back;
  ASSERT_EQ(ReadDataFile(folder / "both.pvn", back.Refs(), error), OpenedAs::kTextData) << error;
  EXPECT_EQ(back.Data.ObsPoints, data.ObsPoints);
  EXPECT_EQ(back.Data.ExternalPoints, data.ExternalPoints);
  EXPECT_EQ(back.Data.ObsSettings, data.ObsSettings);
  EXPECT_EQ(back.Model.ParameterEnabled, (std::array<bool, 2>{true, true}));
  std::filesystem::remove_all(folder);
}

TEST(TextDataFile, WriterRulesForObservedAndCalculated) {
  DataState data;
  data.ObsPoints[1].push_back(NewObsPoint(1, 2));
  data.ObsPoints[1][0][kSlotCalculated] = 4.5;
  data.ObsSettings.assign(25, 0.0);
  // Observed data of a project without observations: only the settings block.
  const std::string observed = TextDataText(data, {true, true}, false, true);
  EXPECT_EQ(observed.find("start_d"), std::string::npos);
  // Calculated data of a field without observations: its block, and an empty magnetic one.
  const std::string calculated = TextDataText(data, {false, true}, false, false);
  EXPECT_NE(calculated.find("start_d_grav\r\n0  1.0000000000000000E+0000  2.0000000000000000E+0000  "
                            "4.5000000000000000E+0000"),
            std::string::npos);
  EXPECT_EQ(calculated.find("start_d_mag"), std::string::npos);
}

// Coordinates beyond the int64 range, and beyond the grid of cells that the duplicate filter can
// number: far rows are kept, and a far row repeated is dropped.
TEST(TextDataFile, FarCoordinatesKeepTheDuplicateRule) {
  const std::string text =
      "start_d_grav\n"
      "1 1e19 0 1 0\n"
      "1 1e19 0 2 0\n"
      "1 -1e19 -1e19 3 0\n"
      "1 9.3e18 1e300 4 0\n"
      "end_d_grav\n";
  DataState data;
  std::array<bool, 2> enabled{false, false};
  ASSERT_TRUE(ReadTextData(text, data, enabled));
  ASSERT_EQ(data.ObsPoints[1].size(), 3u);
  EXPECT_EQ(data.ObsPoints[1][1][kSlotObserved], 3);
  EXPECT_EQ(data.ObsPoints[1][2][kSlotObserved], 4);
}

// The rows kept from random rows with many repeats are those a reference keeps that compares each
// row with every row kept before it: places on a 0.03 m lattice around the cell borders of 0 and
// far out beyond the int64 range, heights from a few values or none.
TEST(TextDataFile, DuplicateRowsAreDroppedAsAComparisonWithEveryKeptRowDrops) {
  struct Row {
    double x, y, height;  // height MissingValue: the row has no own height
  };
  const auto shortest = [](double v) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
  };
  std::mt19937 random(67);
  std::uniform_int_distribution<int> step(-8, 8), pick(0, 9);
  const double farOut[] = {1e19, -1e19, 3e300, 3e300 + 1e284};
  const double heights[] = {MissingValue, 0, 1.5, 2};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<Row> rows;
    std::string text = "start_d_grav\r\n";
    for (int i = 0; i < 2000; ++i) {
      const auto coordinate = [&] { return pick(random) == 0 ? farOut[pick(random) % 4] : 0.03 * step(random); };
      const Row row{coordinate(), coordinate(), heights[pick(random) % 4]};
      rows.push_back(row);
      text += "1 " + shortest(row.x) + " " + shortest(row.y) + " " + std::to_string(i) + " 0";
      if (row.height != MissingValue) text += " 1 " + shortest(row.height);
      text += "\r\n";
    }
    text += "end_d_grav\r\n";
    std::vector<int> expected;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      const Row& r = rows[static_cast<std::size_t>(i)];
      const bool repeats = std::any_of(expected.begin(), expected.end(), [&](int k) {
        const Row& e = rows[static_cast<std::size_t>(k)];
        const double dx = e.x - r.x, dy = e.y - r.y;
        return dx * dx + dy * dy < 0.01 && e.height == r.height;
      });
      if (!repeats) expected.push_back(i);
    }
    DataState data;
    std::array<bool, 2> enabled{};
    ASSERT_TRUE(ReadTextData(text, data, enabled));
    std::vector<int> kept;
    for (const obspoint& p : data.ObsPoints[1]) kept.push_back(static_cast<int>(p[kSlotObserved]));
    EXPECT_EQ(kept, expected);
    EXPECT_LT(expected.size(), rows.size() / 2);
    std::vector<std::pair<double, double>> places;
    for (const obspoint& p : data.ObsPoints[1]) places.emplace_back(p[kSlotX], p[kSlotY]);
    EXPECT_EQ(TextDataPlaces(text)[1], places);
  }
}

TEST(TextDataFile, AFileWithoutDataChangesNothing) {
  DataState data;
  data.ObsSettings = {1, 2, 3};
  data.ObsPoints[0].push_back(NewObsPoint(1, 1));
  std::array<bool, 2> enabled{true, false};
  const std::string settingsOnly = "start_setting\r\n1 2 3 4 5 6 7 8 9 10 11 12\r\nend_setting\r\n*** 1 2\r\n";
  EXPECT_FALSE(ReadTextData(settingsOnly, data, enabled));
  EXPECT_EQ(data.ObsSettings, (arofdoubleM{1, 2, 3}));
  EXPECT_TRUE(data.ExternalPoints.empty());
  EXPECT_EQ(data.ObsPoints[0].size(), 1u);
  EXPECT_EQ(enabled, (std::array<bool, 2>{true, false}));
}

}  // namespace
}  // namespace pelvanor::data

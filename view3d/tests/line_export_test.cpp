// The ".pv" line export against golden text written by hand.
#include "view3d/line_export.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../../platform/tests/temp_folder.h"
#include "data/obs_settings.h"

namespace pelvanor {
namespace {

// Builds one observation point whose observed and calculated readings land in fixed slots; passing
// MissingValue as ownHeight makes the exporter fall back on the settings' elevation rule.
data::obspoint Point(double x, double y, double surface, double ownHeight, int line, double observed,
                     double calculated) {
  data::obspoint p = data::NewObsPoint(x, y);
  p[data::kSlotSurface] = surface;
  p[data::kSlotOwnHeight] = ownHeight;
  p[data::kSlotObserved] = observed;
  p[data::kSlotCalculated] = calculated;
  p.SetLineNumber(line);
  return p;
}

class LineExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Zero-filling first leaves every setting the test does not name at 0, so the golden text
    // depends only on the values set below.
    settings.assign(data::kObsSettingsCount, 0.0);
    settings[data::kObsGravConstantLevel] = 1;
    settings[data::kObsGravimeterElevation] = 100;
    settings[data::kObsInclination] = 60;
    settings[data::kObsDeclination] = -5;
    settings[data::kObsIncidentField] = 50000;
    points = {Point(10, 20, -30, MissingValue, 7, 1.5, 2.5),  // height by the constant-level rule
              Point(11, 21, -30, 2.5, 7, 3, MissingValue),    // its own height; no calculated value
              Point(12, 22, -30, MissingValue, 8, 4, 4)};     // another line
    line.Field = data::kGravityField;
    // The export holds pointers to the fixture's own members, so points and settings must outlive
    // line; tests that edit them after SetUp change what is written.
    line.Points = &points;
    line.ObsSettings = &settings;
    // Only points with line number 7 are written, which is why the third point never appears in
    // any golden text.
    line.LineNumber = 7;
    line.LineName = "Line A";
  }
  std::string Write(const std::string& name) {
    std::string error;
    // The name passed in is mapped by OrlitanFileName, so "observed.txt" and "calculated" both end
    // up as ".pv" files; reading in binary keeps "\n" endings exact.
    EXPECT_TRUE(WriteOrlitanLine(folder.File(name), line, error)) << error;
    std::ifstream in(folder.File(OrlitanFileName(name)), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempFolder folder;
  arofdoubleM settings;
  data::tdata points;
  LineExport line;
};

TEST_F(LineExportTest, GravityObservedAndCalculatedValues) {
  line.Observed = true;
  // With the constant-level rule on, the first point's gheight is 70, which is the elevation
  // setting 100 minus the 30 in its z column; the second point reports its own 2.5.
  EXPECT_EQ(Write("observed.txt"),
            "line  xpos ypos z grav gheight\n"
            "Line_A  1.00000000000000E+0001  2.00000000000000E+0001  3.00000000000000E+0001"
            "  1.50000000000000E+0000  7.00000000000000E+0001\n"
            "Line_A  1.10000000000000E+0001  2.10000000000000E+0001  3.00000000000000E+0001"
            "  3.00000000000000E+0000  2.50000000000000E+0000\n");
  EXPECT_TRUE(std::filesystem::exists(folder.File("observed.pv")));
  line.Observed = false;
  // The second point has no calculated value, so only one data row remains.
  EXPECT_EQ(Write("calculated"),
            "line  xpos ypos z grav gheight\n"
            "Line_A  1.00000000000000E+0001  2.00000000000000E+0001  3.00000000000000E+0001"
            "  2.50000000000000E+0000  7.00000000000000E+0001\n");
}

TEST_F(LineExportTest, LineNameIsOneWordWhateverItHolds) {
  struct Case {
    const char* name;
    const char* word;
  } const cases[] = {{"Line A", "Line_A"}, {"L\tB", "L_B"}, {"L\nC", "L_C"}, {"L\r\nD", "L__D"}, {"L\vE\fF", "L_E_F"}};
  line.Observed = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    line.LineName = c.name;
    const std::string text = Write("named");
    // Header and two rows: each row is the word and five numbers.
    std::istringstream rows(text);
    std::string row;
    std::getline(rows, row);
    int count = 0;
    while (std::getline(rows, row)) {
      ++count;
      std::istringstream fields(row);
      std::string first, field;
      fields >> first;
      EXPECT_EQ(first, c.word);
      int numbers = 0;
      while (fields >> field) ++numbers;
      // Five numbers after the first token show the name did not split the row into extra fields.
      EXPECT_EQ(numbers, 5) << row;
    }
    EXPECT_EQ(count, 2);
  }
}

TEST_F(LineExportTest, MagneticHeaderAndSensorElevationRule) {
  line.Field = data::kMagneticField;
  settings[data::kObsMagConstantLevel] = 0;
  settings[data::kObsMagnetometerElevation] = -100;  // the height is |setting| off the constant level
  line.Observed = true;
  // Keeping one point makes the single data row follow the three magnetic header lines.
  points.resize(1);
  EXPECT_EQ(Write("mag.pv"),
            "line  xpos ypos z mag mheight\n"
            "inclination  6.00000000000000E+0001\n"
            "declination -5.00000000000000E+0000\n"
            "field  5.00000000000000E+0004\n"
            "Line_A  1.00000000000000E+0001  2.00000000000000E+0001  3.00000000000000E+0001"
            "  1.50000000000000E+0000  1.00000000000000E+0002\n");
}

TEST_F(LineExportTest, AFailedWriteIsReported) {
  std::string error;
  EXPECT_FALSE(WriteOrlitanLine(folder.File("missing/line.pv"), line, error));
  // rfind at position 0 checks that the message starts with this prefix.
  EXPECT_EQ(error.rfind("Cannot write " + folder.File("missing/line.pv") + ": ", 0), 0u) << error;
  // A failed write leaves neither a partial file nor the missing folder behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
}  // namespace pelvanor

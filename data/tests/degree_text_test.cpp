/*
 * Checks DegreeTextValue on a table of texts: decimal degrees with a point or a comma, degrees,
 * minutes and seconds split by colons or points, hemisphere letters at either end, and the texts
 * that give MissingValue.
 */
#include "data/degree_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

TEST(DegreeText, ReadsDegreesMinutesSecondsWithTheSignOfTheText) {
  // Worked: 37:36:36 is 37 + 36/60 + 36/3600 = 37.61. A leading minus or an S or W letter makes
  // the whole value negative, even at 0 degrees, and a text with both is refused. The position box
  // also takes degrees and minutes alone (-33:30 gives -33.5), which an import cell refuses.
  const struct {
    const char* Text;
    DegreeForm Form;
    double Degrees;
  } cases[] = {
      {"55.5", DegreeForm::kImportCell, 55.5},
      {"-33,25", DegreeForm::kImportCell, -33.25},
      {"55:30:00", DegreeForm::kImportCell, 55.5},
      {"37:36:36", DegreeForm::kImportCell, 37.61},
      {"-33.30.00", DegreeForm::kImportCell, -33.5},
      {"-33:30:00", DegreeForm::kImportCell, -33.5},
      {"-0:30:00", DegreeForm::kImportCell, -0.5},   // negative also at 0 degrees
      {" -0:30:36", DegreeForm::kImportCell, -0.51},
      {"0:30:00", DegreeForm::kImportCell, 0.5},
      {"55:30", DegreeForm::kImportCell, MissingValue},  // two parts: neither degrees nor D:M:S
      {"1:2:3:4", DegreeForm::kImportCell, MissingValue},
      {"north", DegreeForm::kImportCell, MissingValue},
      {"", DegreeForm::kImportCell, MissingValue},
      // Hemisphere letters, with or without a blank, at either end; never passed over.
      {"33:30:00 S", DegreeForm::kImportCell, -33.5},
      {"33:30:00S", DegreeForm::kImportCell, -33.5},
      {"33.30.00 s", DegreeForm::kImportCell, -33.5},
      {"33.5S", DegreeForm::kImportCell, -33.5},
      {"S 33:30:00", DegreeForm::kImportCell, -33.5},
      {"55:30:00 N", DegreeForm::kImportCell, 55.5},
      {"37:36:36E", DegreeForm::kImportCell, 37.61},
      {"120:30:00 W", DegreeForm::kImportCell, -120.5},
      {"-33:30:00 S", DegreeForm::kImportCell, MissingValue},  // a sign and a letter
      {"33:30:00 X", DegreeForm::kImportCell, MissingValue},
      {"33:30:00 SS", DegreeForm::kImportCell, MissingValue},
      {"33:30:00 south", DegreeForm::kImportCell, MissingValue},
      {"-33:30", DegreeForm::kPositionBox, -33.5},
      {"-0:30", DegreeForm::kPositionBox, -0.5},
      {"12:30:36", DegreeForm::kPositionBox, 12.51},
      {"12.5", DegreeForm::kPositionBox, 12.5},
      {"abc", DegreeForm::kPositionBox, MissingValue},
      {"12:30 S", DegreeForm::kPositionBox, -12.5},
      {"N55.5", DegreeForm::kPositionBox, 55.5},
  };
  for (const auto& c : cases) {
    // The trace names the text of the failing case in any expectation below.
    SCOPED_TRACE(c.Text);
    const double v = DegreeTextValue(c.Text, c.Form);
    // Missing cases need exact equality because MissingValue is a marker; the others allow 1e-12
    // for the rounding of sixtieths.
    if (c.Degrees == MissingValue) EXPECT_EQ(v, MissingValue);
    else EXPECT_NEAR(v, c.Degrees, 1e-12);
  }
}

}  // namespace
}  // namespace pelvanor::data

/*
 * Tests the tag scrapers on fragments of service replies. Each case gives the text and the signed
 * and unsigned readings expected after the tag, with MissingValue where no number can be read. A
 * final test shows that only the first occurrence of a tag is read.
 */
#include "survey/xml_scrape.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor {
namespace {

TEST(XmlNumberAfter, Cases) {
  struct Case {
    const char* text;
    double signedValue, unsignedValue;
  };
  // In the date case the signed reading refuses dashes inside the digits, while the unsigned
  // reading joins the digits into 20100601.
  const Case cases[] = {
      {"<SouthLatitude>12.5</SouthLatitude>", 12.5, 12.5},
      {"<SouthLatitude>-12.5</SouthLatitude>", -12.5, 12.5},
      {"<SouthLatitude> 1 2a.5</SouthLatitude>", 12.5, 12.5},   // blanks and letters dropped
      {"<SouthLatitude>1-2</SouthLatitude>", MissingValue, 12},  // "-" inside digits joins them unsigned
      {"<SouthLatitude>1.2.3</SouthLatitude>", MissingValue, MissingValue},
      {"<SouthLatitude>12,5</SouthLatitude>", 12.5, 12.5},
      {"<SouthLatitude></SouthLatitude>", MissingValue, MissingValue},
      {"<NorthLatitude>12.5</NorthLatitude>", MissingValue, MissingValue},  // tag absent
      {"", MissingValue, MissingValue},
      // Only 20 characters after the tag are looked at.
      {"<SouthLatitude>                   7</SouthLatitude>", 7, 7},
      {"<SouthLatitude>                    7</SouthLatitude>", MissingValue, MissingValue},
      // The reply ends inside the window.
      {"<SouthLatitude>4", 4, 4},
      {"<VintageStart>2010-06-01</VintageStart>", MissingValue, 20100601},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the vintage case needs its own tag. Every other case searches for "SouthLatitude>",
    // whose first match is the opening tag.
    const char* tag = std::string_view(c.text).find("Vintage") != std::string_view::npos ? "VintageStart>" : "SouthLatitude>";
    EXPECT_EQ(XmlNumberAfter(c.text, tag), c.signedValue);
    EXPECT_EQ(XmlUnsignedAfter(c.text, tag), c.unsignedValue);
  }
}

TEST(XmlNumberAfter, FirstOccurrenceCounts) {
  EXPECT_EQ(XmlNumberAfter("<Zoom>3</Zoom><Zoom>9</Zoom>", "Zoom>"), 3);
}

}  // namespace
}  // namespace pelvanor

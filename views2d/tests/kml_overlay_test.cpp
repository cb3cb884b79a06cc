/*
 * Checks that KmlOverlayText writes 21 lines with an XML-escaped href and a box whose north and
 * south come from the corners' first components and east and west from their second, printed to
 * nine decimals.
 */
#include "views2d/kml_overlay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace pelvanor::views2d {
namespace {

TEST(KmlOverlay, TwentyOneLinesWithTheBoxOfBothCornersAndAnEscapedHref) {
  // The file name holds all five XML special characters.
  const std::string text = KmlOverlayText("a&b<'\">.png", {10.5, 20.25}, {10.25, 20.75});
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[9], "<href>a&amp;b&lt;&apos;&quot;&gt;.png</href>");
  EXPECT_EQ(lines[13], "        <north>10.500000000</north>");
  EXPECT_EQ(lines[14], "        <south>10.250000000</south>");
  EXPECT_EQ(lines[15], "        <east>20.750000000</east>");
  EXPECT_EQ(lines[16], "        <west>20.250000000</west>");
  EXPECT_EQ(lines[1], "<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
}

}  // namespace
}  // namespace pelvanor::views2d

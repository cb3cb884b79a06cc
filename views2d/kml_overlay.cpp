/*
 * Builds the text of a KML ground-overlay file. XmlEscaped turns the five XML-special characters
 * into entities, and KmlOverlayText uses it on the PNG name in the href. The box edges come from
 * the two corners through max and min, so the order of the corners does not matter.
 */
#include "views2d/kml_overlay.h"

#include <algorithm>

#include "numerics/number_text.h"

namespace pelvanor::views2d {

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  // Each character is replaced on its own, so an entity already in the input is escaped again
  // ("&amp;" becomes "&amp;amp;"); an empty text gives an empty result.
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string KmlOverlayText(const std::string& pngFileName, const LatLonCorner& a, const LatLonCorner& b) {
  // All four box edges go through this one lambda, so they are written with the same FormatNumber
  // arguments.
  const auto number = [](double degrees) { return FormatNumber(degrees, 8, 1); };
  std::string text;
  // The lines are joined in list order, each followed by a single LF and no CR, so the text always
  // ends in a newline.
  for (const std::string& line : {
           std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
           std::string("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"),
           std::string("  <Folder>"),
           std::string("    <name>Ground Overlays</name>"),
           std::string("    <description>Examples of ground overlays</description>"),
           std::string("    <GroundOverlay>"),
           std::string("      <name>Overlay on terrain</name>"),
           std::string("      <description>Exported from pelvanor software</description>"),
           std::string("      <Icon>"),
           "<href>" + XmlEscaped(pngFileName) + "</href>",
           std::string("      </Icon>"),
           std::string("<altitudeMode>clampToGround</altitudeMode>"),
           std::string("      <LatLonBox>"),
           "        <north>" + number(std::max(a.Latitude, b.Latitude)) + "</north>",
           "        <south>" + number(std::min(a.Latitude, b.Latitude)) + "</south>",
           "        <east>" + number(std::max(a.Longitude, b.Longitude)) + "</east>",
           "        <west>" + number(std::min(a.Longitude, b.Longitude)) + "</west>",
           std::string("      </LatLonBox>"),
           std::string("    </GroundOverlay>"),
           std::string("  </Folder>"),
           std::string("</kml>"),
       })
    text += line + "\n";
  return text;
}

}  // namespace pelvanor::views2d

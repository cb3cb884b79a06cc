#pragma once
// The KML ground overlay that places a map's background picture on the globe: the PNG named by
// its file name beside the KML file, inside the box of the two picture corners' latitudes and
// longitudes. Qt-free.

#include <string>

namespace pelvanor::views2d {

struct LatLonCorner {
  double Latitude = 0, Longitude = 0;  // degrees
};

// The 21 lines of the KML file (LF), the href escaped for XML; north and south are the larger and
// the smaller latitude of the two corners, east and west the larger and smaller longitude, so the
// box is right however the picture's axes run.
std::string KmlOverlayText(const std::string& pngFileName, const LatLonCorner& a, const LatLonCorner& b);

// Text with &, <, >, " and ' written as XML entities.
std::string XmlEscaped(const std::string& text);

}  // namespace pelvanor::views2d

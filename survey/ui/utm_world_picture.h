#pragma once
// The world picture behind the zone chart of "UTM zone": the 60 zone columns with their numbers,
// the equator and the parallels every 30 degrees. The picture spans zone x 0.5..60 from left to
// right and latitude 90..-90 from top to bottom, the area the chart stretches it over.

#include <QImage>

QImage DrawUtmWorldPicture(QSize size);

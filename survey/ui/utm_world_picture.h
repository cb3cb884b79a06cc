#pragma once
// The world picture behind the zone chart of "UTM zone": the 60 zone columns with their numbers,
// the equator and the parallels every 30 degrees. The picture spans zone x 0.5..60 from left to
// right and latitude 90..-90 from top to bottom, the area the chart stretches it over.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <vector>

// Where a zone's number stands: odd zones just above the equator, even zones just below it, so
// that each number has two columns' room and none overlaps another at any picture size.
struct UtmZoneLabel {
  int Zone;
  QRectF Box;  // the text's extent in picture pixels
};
QFont UtmZoneLabelFont(QSize size);
std::vector<UtmZoneLabel> UtmZoneLabels(QSize size);

QImage DrawUtmWorldPicture(QSize size);

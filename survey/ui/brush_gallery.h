#pragma once
// The picture patterns of lithology layers: 120 small two-colour pictures (patterns 8 to 127 of a
// layer), drawn in the layer colour on white (the table is survey::PatternPixel).
// GUI thread only.

#include <QBrush>
#include <QColor>

namespace pelvanor::survey {

inline constexpr int GalleryPatternCount = 120;

// Every lithology brush repeats on this tile: the 8 px brush styles twice, a gallery picture once.
inline constexpr int LithologyTile = 16;

// Picture index (0..119, clamped) as a 16 x 16 texture in colour on white.
QImage GalleryPicture(int index, const QColor& colour);

// The brush of a lithology pattern: 0..7 the brush styles solid, clear (drawn solid), horizontal,
// vertical, forward diagonal, backward diagonal, cross, diagonal cross; 8..127 a gallery picture.
QBrush LithologyBrush(int pattern, const QColor& colour);

}  // namespace pelvanor::survey

#pragma once
// Label positions of a stepped colour scale. Pure function.

#include "numerics/arrays.h"

namespace pelvanor {

// The values at which a colour scale of levelCount levels drawn over lengthPx pixels gets
// labels of textHeight pixels without overlap: every h-th level, h = max(1, round(|textHeight|
// * (levelCount - 1) * 2 / lengthPx)) (halves to even), centred on the scale; the label of level
// m lies at fraction (m + 1) / levelCount between first and last, linearly or, with logScale,
// in log10 (first and last then above 0). At least one value when levelCount >= 1; none when
// levelCount < 1 or lengthPx <= 0.
void MakeScaleLabelValues(int lengthPx, int levelCount, int textHeight, double first, double last, bool logScale,
                          arofdoubleM& values);

}  // namespace pelvanor

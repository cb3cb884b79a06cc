#pragma once
// The guide lines of the mesh constructor's plan: the hatch of an axis direction shown while an
// axis angle field is edited, and the cursor lines of the editing modes that show along which
// direction a click acts. Segments in data coordinates (x, y); pure functions.

#include <string>
#include <utility>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::mesh {

using Segment = std::pair<complexM, complexM>;

// The hatch of axis 0 ("X-axis, degree", angleText from Edit1) or 1 (Edit2) over the plot whose
// axes show bottom B0..B1 and left L0..L1: 301 lines (i = -100 .. 200), turned about (B0, L0) by
// q = 180 - a (axis 0) or 270 - a (axis 1), plus 180 when q > 90, so that they run at a degrees
// counter-clockwise from the x axis. Empty when the angle text does not parse.
std::vector<Segment> DirectionHatch(int axis, const std::string& angleText, double B0, double B1, double L0,
                                    double L1);

// The cursor lines through the mouse position (x, y): along the angle of direction1Text ("X-axis,
// degree") when alongDirection1, along that of direction2Text when alongDirection2, each as the two
// far ends (1e7 m away on both sides) to draw to from the mouse. Empty when a text does not parse.
std::vector<complexM> DirectionCursorEnds(complexM mouse, const std::string& direction1Text,
                                          const std::string& direction2Text, bool alongDirection1,
                                          bool alongDirection2);

}  // namespace pelvanor::mesh

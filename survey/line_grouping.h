#pragma once
// Automatic grouping of survey stations into straight lines ("Create lines auto"): two grouping
// methods, the first run with y and then with x stretched by 5, each scored by how closely the
// stations follow straight lines; the best result becomes the lines, sorted east-west lines first
// (south to north), then the others (west to east). Plain quadratic scans that keep the exact tie
// rules (lowest index wins, strict comparisons). Pure functions, single-threaded.

#include "numerics/arrays.h"

namespace pelvanor::survey {

// Score of a result with no line of three or more stations.
inline constexpr double kNoGrouping = 1e30;

// Groups (indices into the points given), the two-node polyline of each, and the score (lower is
// better).
struct GroupingResult {
  ararofintM groups;
  ararofcomplexM polylines;
  double score = kNoGrouping;
};

// A straight line fitted to a group: v = a + b u, u = x and v = y, or u = y and v = x when
// vertical (the points spread further in y than in x).
struct LineFit {
  double a = 0, b = 0;
  bool vertical = false;
  double Distance(complexM p) const;
};

// Least-squares line through points (SolveSVD of the normal equations) and the mean distance of
// the points from it, at least 0.1.
double GroupMisfit(const arofcomplexM& points, LineFit& fit);

// Angle in degrees at U between the directions to V and to W, folded to 0..90.
double LinkAngle(complexM V, complexM U, complexM W);

// First method: chains of mutual neighbours (mode 0 stretches y differences by 5, mode 1 x
// differences), merged while their fitted lines agree, single stations attached.
GroupingResult GroupByNeighbourChains(const arofcomplexM& points, int mode);
// Second method: lines grown from neighbours within 10 degrees, refitted and merged by distance.
GroupingResult GroupByFittedLines(const arofcomplexM& points);

// "Create lines auto" on station positions: stations within sqrt(0.1) of an earlier one are
// merged into it, the three runs are compared (ties prefer mode 1, then the second method), the
// merged stations follow their representative, and the lines are sorted. Groups hold station
// indices. Fewer than three distinct stations give no line.
GroupingResult CreateLinesAuto(const arofcomplexM& stations);

}  // namespace pelvanor::survey

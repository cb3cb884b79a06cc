#pragma once
// Plane geometry of survey lines: projection of stations on a polyline (foot, offset and signed
// chainage), the selection band around a polyline (tested with mesh::PointInPolygon). Polylines
// are arofcomplexM (x in re, y in im), in plan units. Pure functions, thread-safe.

#include "numerics/arrays.h"
#include "survey/survey_stations.h"

namespace pelvanor::survey {

// Distance of P from the infinite line through A and B (A <> B).
double PointLineDistance(complexM P, complexM A, complexM B);
// Foot of the perpendicular from P on the line through A and B (A <> B).
complexM ProjectPointOnLine(complexM P, complexM A, complexM B);

// Distance of P from segment k (A = node k, B = node k + 1) of a line of nodeCount nodes. With
// extend, the first segment reaches 100000 units back before A, the last one 100000 units on
// beyond B (a single segment both ways). sign is -1 when the foot lies on the piece before the
// first node. Returns 1e99 (sign +1) when the foot lies outside the (extended) segment's box;
// a segment of zero length never matches.
double SegmentDistance(complexM A, complexM B, complexM P, int k, int nodeCount, bool extend, double& sign,
                       complexM& foot);

// Projects station s (index stationIndex) on polyline nodes of line lineIndex: footX/footY,
// along (running chainage, |along| < 1e-6 stored as 0), offset, line and index. The nearest
// segment wins, the earlier on ties; a station that no segment matches (outer side of a bend)
// takes the nearest node and that node's chainage. Without nodes the station is left as it is.
void ProjectStation(fdata& s, const arofcomplexM& nodes, int lineIndex, int stationIndex);

// footX := MissingValue for every station, then ProjectStation for each marked one, after
// along := 0 and offset := kNotProjected.
void ProjectStations(adata& stations, const arofcomplexM& nodes, int lineIndex);

// The point at distance w to the right of the direction A to B, at A (atStart) or at B.
complexM OffsetPoint(complexM A, complexM B, bool atStart, double w);

// Intersection of the line through A1, A2 with the line through B1, B2. Parallel lines give A2
// when A2 = B1, A1 when B1 = A1, A2 when A2 = B2, otherwise the mid-point of A2 and B1 (a line
// folding back on itself).
complexM IntersectLines(complexM A1, complexM A2, complexM B1, complexM B2);

// Closed polygon around the polyline, half-width sqrt(rx^2 + ry^2) * perMille / 1000 (rx, ry:
// the plot's axis ranges), ends pushed out by 0.001 of the end segments, mitre joins. Fewer than
// two nodes give an empty polygon; a line ending on its first node gives two copies of it.
arofcomplexM BuildSelectionBand(const arofcomplexM& nodes, double perMille, double rx, double ry);

}  // namespace pelvanor::survey

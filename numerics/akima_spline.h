#pragma once
// One-dimensional Akima (1970) interpolating spline as a flat table of cubic pieces.
// Pure functions, thread-safe.
//
// Table layout (5n - 1 doubles for n nodes): [0] 5n - 1, [1] 3 (the degree), [2] n,
// [3 .. n+2] the nodes ascending, then per interval i = 0 .. n-2 at n+3+4i: y[i], d[i] (slope at
// x[i]), c2[i], c3[i]; on interval i the spline is y + d t + c2 t^2 + c3 t^3, t = x - x[i].

#include "numerics/arrays.h"

namespace pelvanor {

// Builds the spline through the first n points (x, y are not changed; the points are sorted by
// x first). Inner slopes follow Akima's weights; the two end nodes of each side take the slopes
// of the parabola through the three end points.
// Throws std::invalid_argument("BuildAkimaSpline: N<5!") for n < 5, and std::invalid_argument
// when x or y holds fewer than n values or two x values are equal; table is then unchanged.
void BuildAkimaSpline(const arofdoubleM& x, const arofdoubleM& y, int n, arofdoubleM& table);

// The spline's value at x; outside the nodes the end intervals' cubics are extended.
// MissingValue when the table is too short for the node count it states.
double EvalSpline(const arofdoubleM& table, double x);

}  // namespace pelvanor

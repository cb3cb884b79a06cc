#pragma once
// Direction of the inducing magnetic field on the engine's axes and the magnetisation that a unit
// model value acquires in it.
//
// Axes: x = grid easting, y = grid northing, z = depth (positive downwards). The grid's y axis has
// the azimuth `TaskSettings`[3] (degrees clockwise from north); the x axis lies 90 degrees
// clockwise from it. The field has the declination `TaskSettings`[1] (clockwise from north) and
// the inclination `TaskSettings`[5] (downwards from horizontal).

#include <vector>

namespace engine {

// `FieldDirection` (l, m, n) and `MagnetisingVector` (Lm, Mm, Nm) of one build.
struct FieldVectors {
  double l = 0, m = 0, n = 0;     // unit vector of the inducing field on x, y, z
  double Lm = 0, Mm = 0, Nm = 0;  // (l, m, n) * field strength (nT) * 1e-4
};

// Field vectors from declination, inclination, y-axis azimuth (degrees) and strength (nT).
// With D'' = declination - azimuth: l = cos I sin D'', m = cos I cos D'', n = sin I, so a field
// with D = 0 on a north-pointing grid points north (+y) and dips by I. A component whose magnitude
// is below 1e-10 becomes exactly 0 (a vertical field has l = m = 0). No MissingValue handling:
// the settings are used as they come (NaN gives NaN vectors).
FieldVectors ComputeFieldVectors(double declination, double inclination, double yAzimuth,
                                 double strength);

// The same from an observation settings vector (entries 1, 2, 3 and 5); a shorter vector counts
// its missing entries as 0.
FieldVectors FieldVectorsFromSettings(const std::vector<double>& settings);

}  // namespace engine

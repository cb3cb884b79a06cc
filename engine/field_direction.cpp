/*
 * Turns the inducing field's declination, inclination, grid y-axis azimuth and strength into its
 * unit vector on the grid axes and the magnetisation of a unit model value; the settings-vector
 * variant reads fixed entries and treats absent ones as 0.
 */
#include "engine/field_direction.h"

#include <cmath>

namespace engine {

namespace {

// Pi times 1/180.
constexpr double kDegToRad = 3.14159265358979323846 * 0.005555555555555556;

// Clears rounding residue, e.g. cos(90 degrees) of about 6e-17 for a vertical field.
double FlushTiny(double v) { return std::fabs(v) < 1e-10 ? 0.0 : v; }

double SettingOrZero(const std::vector<double>& s, std::size_t i) { return i < s.size() ? s[i] : 0.0; }

}  // namespace

FieldVectors ComputeFieldVectors(double declination, double inclination, double yAzimuth,
                                 double strength) {
  // Angle of the field's horizontal part measured clockwise from the grid's y axis.
  const double fromY = (declination - yAzimuth) * kDegToRad;
  const double inc = inclination * kDegToRad;
  FieldVectors f;
  f.l = FlushTiny(std::cos(inc) * std::sin(fromY));
  f.m = FlushTiny(std::cos(inc) * std::cos(fromY));
  f.n = FlushTiny(std::sin(inc));
  // The 1e-4 factor scales the nT strength into the magnetisation's unit.
  f.Lm = f.l * strength * 1e-4;
  f.Mm = f.m * strength * 1e-4;
  f.Nm = f.n * strength * 1e-4;
  return f;
}

FieldVectors FieldVectorsFromSettings(const std::vector<double>& settings) {
  constexpr std::size_t declination = 1, strength = 2, yAzimuth = 3, inclination = 5;
  return ComputeFieldVectors(SettingOrZero(settings, declination), SettingOrZero(settings, inclination),
                             SettingOrZero(settings, yAzimuth), SettingOrZero(settings, strength));
}

}  // namespace engine

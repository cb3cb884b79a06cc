/*
 * Writes one survey line of a field as a blank-separated .pv text table: a header, which for
 * magnetic data also holds inclination, declination and field, then one row per point of that
 * line. WriteOrlitanLine works out the settings, the field kind and the value slot first. It then
 * streams the rows through WriteFileAtomically.
 */
#include "view3d/line_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

#include "data/obs_settings.h"
#include "numerics/exponent_text.h"
#include "numerics/file_replace.h"

namespace pelvanor {

std::string OrlitanFileName(const std::string& fileName) { return WithExtension(fileName, ".pv"); }

bool WriteOrlitanLine(const std::string& fileName, const LineExport& line, std::string& error) {
  // Used when ObsSettings is null, so the rest reads one settings reference with no null checks.
  const arofdoubleM noSettings;
  const arofdoubleM& settings = line.ObsSettings ? *line.ObsSettings : noSettings;
  const bool magnetic = line.Field == data::kMagneticField;
  std::string name = line.LineName;
  // One word of a row: blanks, tabs and line breaks would split it or the row.
  std::replace_if(name.begin(), name.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }, '_');
  const int slot = line.Observed ? data::kSlotObserved : data::kSlotCalculated;
  const auto real = [](double v) { return FormatExponent23(v); };
  return WriteFileAtomically(OrlitanFileName(fileName), [&](std::ostream& out) {
    if (magnetic) {
      out << "line  xpos ypos z mag mheight\n"
          << "inclination " << real(data::ObsSetting(settings, data::kObsInclination)) << '\n'
          << "declination " << real(data::ObsSetting(settings, data::kObsDeclination)) << '\n'
          << "field " << real(data::ObsSetting(settings, data::kObsIncidentField)) << '\n';
    } else {
      out << "line  xpos ypos z grav gheight\n";
    }
    // Without points the file holds the header alone and is still written.
    if (!line.Points) return;
    for (const data::obspoint& point : *line.Points) {
      // Points of other lines and points whose chosen value is missing are skipped; the rest keep
      // their stored order.
      if (point.LineNumber() != line.LineNumber || IsMissing(point[slot])) continue;
      const double surface = point[data::kSlotSurface];
      const double height = std::fabs(data::SensorDepth(point, line.Field, settings) - surface);
      // Depth grows downwards, so elevation is -surface: surface 12.5 gives z -12.5, and a sensor
      // depth of 10.5 then gives height |10.5 - 12.5| = 2.
      out << name << ' ' << real(point[data::kSlotX]) << ' ' << real(point[data::kSlotY]) << ' ' << real(-surface)
          << ' ' << real(point[slot]) << ' ' << real(height) << '\n';
    }
  }, error);
}

}  // namespace pelvanor

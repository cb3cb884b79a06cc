#pragma once
// "Export line to pv": one survey line of a field as a ".pv" text file of the maker's 2D modelling
// program (Orlitan). GUI thread (reads the observation data).

#include <cstdint>
#include <string>

#include "data/obs_point.h"
#include "numerics/arrays.h"

namespace pelvanor {

// What the line export writes.
struct LineExport {
  int Field = 0;                           // 0 magnetic, 1 gravity
  const data::tdata* Points = nullptr;     // the field's observation points, in stored order
  const arofdoubleM* ObsSettings = nullptr;  // the observation settings (data/obs_settings.h)
  std::int32_t LineNumber = 0;             // slot 14 of the line's points
  std::string LineName;                    // its display name
  bool Observed = false;                   // observed values (slot 2), else calculated (slot 3)
};

// The file written for fileName: WithExtension(fileName, ".pv").
std::string OrlitanFileName(const std::string& fileName);

// Writes OrlitanFileName(fileName): the header "line  xpos ypos z grav gheight", or for magnetic
// data "line  xpos ypos z mag mheight" followed by "inclination ", "declination " and "field "
// lines with ObsSettings [5], [1] and [2]; then per point of the line whose chosen value is not
// MissingValue, in stored order: line name, x, y, elevation (-surface level), value and sensor
// height above the surface (|SensorDepth - surface level|), separated by single blanks. Blanks
// and tabs in the line name are written as "_", so that a blank-separated reader keeps the
// columns. Numbers in the 23-character exponent form; lines end with "\n". Written through a
// temporary file that is renamed; false with error "Cannot write <file>" on failure.
bool WriteOrlitanLine(const std::string& fileName, const LineExport& line, std::string& error);

}  // namespace pelvanor

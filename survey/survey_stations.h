#pragma once
// The stations of the survey-line editor: one record per observation point of the field being
// edited, with the projection on the line it was last projected on. Plan coordinates in metres
// (x east, y north). GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/missing_value.h"

namespace pelvanor::survey {

// Distance that marks a station not projected on any line.
inline constexpr double kNotProjected = 1e100;

struct fdata {
  double x = 0, y = 0;
  double elevation = 0;         // set by the caller; 0 when unknown
  double value = MissingValue;  // observed value, MissingValue when none
  bool marked = false;          // selected for the active line
  std::string name;             // empty unless a caller names the stations
  double footX = MissingValue;  // projection on the line; MissingValue when not projected
  double footY = 0;
  double along = 0;                // signed chainage of the foot
  double offset = kNotProjected;   // distance from the line
  int32_t line = 0;                // index of the line last projected on
  int32_t index = 0;               // the station's own index
};
using adata = std::vector<fdata>;

}  // namespace pelvanor::survey

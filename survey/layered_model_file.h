#pragma once
// The layered-model file (".mod1d"): text soundings of other inversion programs, each a position
// ("_xyz" line), layer thicknesses ("par_thick") and per-layer values of one or more parameters
// ("par_vs", "par_vp", "par_ro"/"par_rho", "par_eta"/"par_etha", "par_grav", "par_mag"). Every test
// is a substring test on the lower-case line. Each sounding becomes a column log.

#include <functional>
#include <string>

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// Picks one of the offered parameter names (in slot order); returns its index.
using ParameterChooser = std::function<int(const arofstrM& names)>;

// Reads the file's soundings for one parameter (chosen by choose when the file offers several)
// into list and prepares their display values. A file of several soundings replaces the list; a
// file whose only sounding ends at the end of the file adds its log. Soundings without a position
// or whose value count is not their thickness count + 1 are skipped, but for the last: a last
// sounding with a position and values that are not one more than its thicknesses is where a file
// cut short breaks off. Returns false, the list unchanged and error naming the file and why, when
// the file cannot be read, offers no parameter, has no "sounding_number" line, its first sounding
// has no position or its last does not add up.
bool ReadLayeredModelFile(const std::string& fileName, arcar& list, const ParameterChooser& choose,
                          std::string& error);

}  // namespace pelvanor::survey

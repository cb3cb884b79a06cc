#pragma once
// The incident-field lookup: the request to a geomagnetic web calculator (World Magnetic Model)
// for a position and year, and the reading of its XML reply into the observation settings
// ([0] inclination, [1] declination, [2] total intensity). Pure functions.

#include <string>
#include <string_view>

#include "numerics/arrays.h"

namespace pelvanor::data {

// Defaults of the settings file's [magfield] host and key.
inline constexpr const char* kDefaultFieldLookupHost = "https://www.ngdc.noaa.gov";
inline constexpr const char* kDefaultFieldLookupKey = "QKM7t";

// The request address: host + "/geomag-web/calculators/calculateIgrfwmm?lat1=..&lon1=..&model=WMM
// &startYear=Y&endYear=Y&key=..&resultFormat=xml", the position in degrees with 3 decimals
// (adaptive). The position boxes take decimal degrees or degrees, minutes and seconds separated by
// ":". Empty when either box does not read as an angle, or when the key holds a character other
// than letters, digits and "-._~" (which would change the address).
std::string FieldLookupUrl(std::string_view host, std::string_view latitude, std::string_view longitude, int year,
                           std::string_view key);

// Stores the numbers of the reply (lower-cased, line feeds as blanks) after
// '<declination units="degree">' in [1], '<inclination units="degree">' in [0] and
// '<totalintensity units="nanotesla (nt)">' in [2]; an element that is absent or does not read
// leaves its entry as it was. The settings are normalised to their full length only when
// something is stored. Returns whether anything was stored.
bool StoreFieldLookupReply(std::string_view reply, arofdoubleM& settings);

// What the user is told when the calculator gave no reply, reason saying why (the web layer's
// words: no connection, host not found, no answer in time, an HTTP status).
std::string FieldLookupFailure(const std::string& reason);

}  // namespace pelvanor::data

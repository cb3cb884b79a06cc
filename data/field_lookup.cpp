/*
 * Builds the web calculator's request from the position boxes, year and key, and copies the
 * numbers in its XML reply into the observation settings; both are string work with no network
 * access.
 */
#include "data/field_lookup.h"

#include <algorithm>
#include <cctype>

#include "data/degree_text.h"
#include "data/obs_settings.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "survey/xml_scrape.h"

namespace pelvanor::data {

std::string FieldLookupUrl(std::string_view host, std::string_view latitude, std::string_view longitude, int year,
                           std::string_view key) {
  const double lat = DegreeTextValue(latitude, DegreeForm::kPositionBox);
  const double lon = DegreeTextValue(longitude, DegreeForm::kPositionBox);
  // An unreadable box gives an empty address rather than a partial one.
  if (IsMissing(lat) || IsMissing(lon)) return {};
  // The key travels as it stands, so it may hold only characters that need no encoding.
  const bool plainKey = std::all_of(key.begin(), key.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
  });
  if (!plainKey) return {};
  const std::string y = std::to_string(year);
  return std::string(host) + "/geomag-web/calculators/calculateIgrfwmm?lat1=" + FormatNumber(lat, 3, 1) +
         "&lon1=" + FormatNumber(lon, 3, 1) + "&model=WMM&startYear=" + y + "&endYear=" + y +
         "&key=" + std::string(key) + "&resultFormat=xml";
}

bool StoreFieldLookupReply(std::string_view reply, arofdoubleM& settings) {
  std::string text(reply);
  // Lower-casing the reply and blanking line feeds lets the lower-case tags below match however
  // the reply cases or wraps them.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return c == '\n' ? ' ' : std::tolower(c); });
  const struct {
    const char* Tag;
    std::size_t Entry;
  } items[] = {{"<declination units=\"degree\">", 1},
               {"<inclination units=\"degree\">", 0},
               {"<totalintensity units=\"nanotesla (nt)\">", 2}};
  bool stored = false;
  for (const auto& item : items) {
    const double v = XmlNumberAfter(text, item.Tag);
    if (IsMissing(v)) continue;
    // Normalising only before the first stored value leaves the settings, length included,
    // untouched when the reply holds none of the three.
    if (!stored) NormaliseObsSettings(settings);
    settings[item.Entry] = v;
    stored = true;
  }
  return stored;
}

std::string FieldLookupFailure(const std::string& reason) {
  return "No field values from the calculator: " + reason + ".\nThe observation settings are unchanged.";
}

}  // namespace pelvanor::data

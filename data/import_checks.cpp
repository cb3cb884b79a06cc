#include "data/import_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace pelvanor::data {
namespace {

// A small length with two significant digits ("0.02", "0.9").
std::string TwoDigits(double x) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof(text), x, std::chars_format::general, 2).ptr;
  return std::string(text, end);
}

// The places added: how many, and the larger of their x and y extents.
class PlacesExtent {
 public:
  void Add(double x, double y) {
    xMin_ = std::min(xMin_, x), xMax_ = std::max(xMax_, x);
    yMin_ = std::min(yMin_, y), yMax_ = std::max(yMax_, y);
    ++count_;
  }
  std::size_t Count() const { return count_; }
  double Extent() const { return std::max(xMax_ - xMin_, yMax_ - yMin_); }

 private:
  double xMin_ = 1e300, xMax_ = -1e300, yMin_ = 1e300, yMax_ = -1e300;
  std::size_t count_ = 0;
};

}  // namespace

std::size_t DataRowCount(std::string_view text) {
  std::size_t rows = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const bool marker = line.find("start_d_") != std::string_view::npos || line.find("end_d_") != std::string_view::npos;
    if (!marker && line.find_first_not_of(" \t\r") != std::string_view::npos) ++rows;
  }
  return rows;
}

std::string SurveyExtentRefusal(const FieldPlaces& places, std::size_t rows) {
  PlacesExtent all;
  for (const auto& field : places)
    for (const auto& [x, y] : field) all.Add(x, y);
  const std::size_t count = all.Count();
  const double extent = all.Extent();
  if (count == 0)
    return "No row of the table could be read as a station: check the column roles, their units and the start "
           "and end rows.";
  const std::string degrees = ": are these degrees? Choose the unit \"degree\" for \"X/Longitude\" and \"Y/Latitude\".";
  if (count < 2)
    return rows < 2 ? std::string() : "All " + std::to_string(rows) + " rows give stations at one place" + degrees;
  const std::string stations = std::to_string(count) + " stations";
  if (extent < kMinSurveyExtent) return "All " + stations + " lie within " + TwoDigits(extent) + " m of each other" + degrees;
  if (extent > kMaxSurveyExtent)
    return "The " + stations + " spread over " + std::to_string(std::llround(extent / 1000)) +
           " km, more than a continent: check the units of \"X/Longitude\" and \"Y/Latitude\".";
  return {};
}

std::string ImportedTextRefusal(std::string_view text) {
  // A row the reader drops lies within the duplicate distance of a station it keeps, so the extent
  // of all rows exceeds that of the stations by less than twice that distance (three times leaves
  // room for rounding). Where all rows lie well inside the bounds, so do the stations, and the
  // filter of repeated rows need not run.
  const double slack = 3 * std::sqrt(kDuplicateDistanceSquared);
  PlacesExtent rows;
  ForEachRowPlace(text, [&rows](double x, double y) { rows.Add(x, y); });
  if (rows.Extent() - slack >= kMinSurveyExtent && rows.Extent() <= kMaxSurveyExtent) return {};
  return SurveyExtentRefusal(TextDataPlaces(text), DataRowCount(text));
}

}  // namespace pelvanor::data

#pragma once
// What an import checks before it replaces the project: that the stations it gave can be a survey
// (a plan extent between one metre and a continent, which catches degrees read as metres and other
// wrong units). Messages are for the user. Qt-free.

#include <cstddef>
#include <string>
#include <string_view>

#include "data/text_data_file.h"

namespace pelvanor::data {

// Plan extent (m) of a survey below which, or above which, the stations' unit must be wrong.
inline constexpr double kMinSurveyExtent = 1.0;
inline constexpr double kMaxSurveyExtent = 5.0e6;

// The data rows of a text data file (the lines of its blocks, markers left out).
std::size_t DataRowCount(std::string_view text);

// Why the points read from an import's rows (their places) cannot be a survey, for the user; empty when they
// can. No point at all was read; several rows gave one point (the reader drops a row that repeats
// the place of an earlier one); or, with at least two points, the larger of the x and y extents
// over both fields is below kMinSurveyExtent ("are these degrees?") or above kMaxSurveyExtent.
std::string SurveyExtentRefusal(const FieldPlaces& places, std::size_t rows);

// Why the text data an import converted its table to (ImportedDataText) cannot be a survey: the
// SurveyExtentRefusal of the places of the points the text data reader takes from it
// (TextDataPlaces) and of its rows.
std::string ImportedTextRefusal(std::string_view text);

}  // namespace pelvanor::data

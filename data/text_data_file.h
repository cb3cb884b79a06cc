#pragma once
// The text data file: the observations of both fields as blocks of rows ("start_d_mag" ..
// "end_d_mag", "start_d_grav" .. "end_d_grav"), extra mesh stations on lines holding "***", and
// one line of observation settings between "start_setting" and "end_setting". Lines end in CR LF;
// markers are matched case-insensitively anywhere in a line. A data row is: line number, x, y,
// value, z, then optionally the weight and the own sensor height (metres). Numbers read with "."
// or "," as decimal separator; tokens that are not numbers are skipped. GUI thread only.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data_state.h"

namespace pelvanor::data {

// Plan distance squared (m^2) below which a later row with the same own sensor height repeats an
// earlier one and is dropped.
inline constexpr double kDuplicateDistanceSquared = 0.01;
// Tokens a settings line needs at least.
inline constexpr std::size_t kMinSettingsTokens = 11;

// A value of a data row: a blank or "-", one digit, ".", 16 digits, "E", the exponent's sign and four
// digits (17 significant digits, so that the double reads back exactly). Values that are not
// finite are written as MissingValue.
std::string FormatDataValue(double value);

// The file's text. Per enabled field (magnetic first), a block with slot 2 (observed set; written
// only when hasObservedData) or slot 3 as the value; columns 1 to 6, and column 7 for points with
// an own sensor height. Then every extra station ("*** x y [z]", z left out when unknown), then
// the settings block: the settings in shortest exact form, "*" for MissingValue.
std::string TextDataText(const DataState& data, const std::array<bool, 2>& parameterEnabled,
                         bool hasObservedData, bool observed);

// Writes TextDataText to WithExtension(path, ".pvn") (a name ending in ".pvn" in any case is kept),
// through a temporary file that is renamed. False with error set when it cannot be written (an existing file stays as it was).
bool WriteTextDataFile(const std::filesystem::path& path, const DataState& data,
                       const std::array<bool, 2>& parameterEnabled, bool hasObservedData, bool observed,
                       std::string& error);

// Reads the text form. When at least one data block is found, the points of both fields (an absent
// block gives an empty field), parameterEnabled (a field is enabled when its block was found), the
// extra stations and, when the text has a settings block, the settings (emptied when the block has
// no settings line; else normalised to 25 entries) are replaced, and the result is true. Otherwise,
// and when a data block or the settings block has no end line (a file cut short; damage, when
// given, then says which), nothing changes and the result is false. Rows: weight made
// non-negative (missing or 0 gives 1), own height made non-negative (missing gives MissingValue),
// slot 5 = slot 4 = z, slot 3 = 0.
bool ReadTextData(std::string_view text, DataState& data, std::array<bool, 2>& parameterEnabled,
                  std::string* damage = nullptr);

// Plan places (x, y in metres) of points, per field (magnetic first).
using FieldPlaces = std::array<std::vector<std::pair<double, double>>, kFieldCount>;

// The places of the points, in their order, that ReadTextData takes from text when it reads it,
// without the rest of the points: for checks of the places alone, at a fraction of the memory.
FieldPlaces TextDataPlaces(std::string_view text);

// Calls visit(x, y) with the place of every data row of text, in order, also of the rows that
// ReadTextData drops as repeats (each within the duplicate distance of a place it keeps): for
// bounds of the places, without the duplicate filter.
void ForEachRowPlace(std::string_view text, const std::function<void(double x, double y)>& visit);

// ReadTextData on the file's content, read through BoundedFile (kDataFileBound; a UTF-8 byte-order
// mark skipped). False with error set when it cannot be read, holds no data block ("no complete
// data block in <file>") or a block without its end line ("<file> is damaged: the settings block
// has no "end_setting" line."; damage, when given, gets the bare reason then).
bool ReadTextDataFile(const std::filesystem::path& path, DataState& data, std::array<bool, 2>& parameterEnabled,
                      std::string& error, std::string* damage = nullptr);

}  // namespace pelvanor::data

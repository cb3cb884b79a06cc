#pragma once
// The logic of the "Locations" table: which station each row shows, typed and pasted cells, the
// coordinates text file matched by station name, and the rows drawn red for stations sharing
// their position. Works on the editor's stations themselves. Pure functions, GUI thread only.

#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/text_lines.h"
#include "survey/survey_stations.h"

namespace pelvanor::survey {

// Grid columns: "name", "X", "Y", "Z", "v".
enum LocationColumn : int { kColName = 0, kColX, kColY, kColZ, kColTick };

// Station index of every table row (after the header), sorted by y and then x, ascending.
arofintM LocationRows(const adata& stations);

// The text a cell shows (columns X, Y, Z), FormatNumber with decimals, mode 1.
std::string LocationCellText(const fdata& s, int column, int decimals);

// A typed or pasted cell of column X, Y or Z: its number becomes the station's x, y or
// elevation; text that is not a number leaves the station unchanged (false).
bool SetLocationCell(fdata& s, int column, const std::string& text);

// Pasted text (rows by line breaks, cells by tabs) put at (row, column) of the table, rows
// addressing stations through rows. Only pasted cells of columns X, Y and Z that lie within the
// table are read (SetLocationCell); the others are left. Returns the (row, column) cells taken.
std::vector<std::pair<int, int>> PasteLocationCells(adata& stations, const arofintM& rows, int row, int column,
                                                    const std::string& text);

// A coordinates text file: each line is matched, in station order, against the stations whose
// lower-cased name is one of its tokens (blank- or tab-separated, compared lower-cased); the
// first of them gets the numbers of the line's other tokens, when there are at least two, as x
// and y, and a third as elevation. Later lines overwrite earlier ones. Returns the number of lines
// taken.
int ReadLocationsText(adata& stations, const TextLines& lines);

// For each station whether another station has exactly the same x and y.
std::vector<bool> SharedPositions(const adata& stations);

}  // namespace pelvanor::survey

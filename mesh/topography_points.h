#pragma once
// Topography points: the topography point file ("3 columns text file") and the consistency
// check of point heights. Heights are stored as depths (z = minus the elevation).
// GUI thread only (works on the mesh state).

#include <functional>
#include <string>

#include "mesh/mesh_state.h"

namespace pelvanor::mesh {

// Reads a topography point file into state.TopoPoints and empties state.KrigingPoints.
// Each line: the first three numbers (blank- or tab-separated, "," as decimal point allowed,
// non-numbers skipped) are x, y and the elevation; lines with fewer are skipped, and so is a
// line whose x and y equal those of an earlier point (the first wins). Returns false, leaving
// the state unchanged and error naming the file and why, when the file cannot be read
// (BoundedFile, kDataFileBound) or holds no point.
bool ReadTopography(MeshState& state, const std::string& fileName, std::string& error);

// Writes the topography points (x, y, elevation in the 23-character exponent form, one blank
// apart, CR LF line ends). With fewer than 2 points it writes the stations that have a height,
// at their working positions. Written to a temporary file and renamed, so a failed write
// leaves an existing file untouched; returns false on failure, with error naming the file and why.
bool WriteTopography(const MeshState& state, const std::string& fileName, std::string& error);

// Asks the user a Yes/No question; true for Yes.
using AskYesNo = std::function<bool(const std::string& question)>;

// Compares every height with the 1 / d^2-weighted mean of the other heights (points nearer
// than 0.1 left out) and flags those deviating by more than 6 times the mean deviation. When
// any is flagged it asks "<n> topography points seems wrong, fix them? "; on Yes every flagged
// height is replaced by the weighted mean of the unflagged points (MissingValue when there is
// none). Works on TopoPoints when it holds at least 2 points, else on the stations' heights at
// their positions x, y. Returns the number of flagged points.
int CheckTopography(MeshState& state, const AskYesNo& ask);

}  // namespace pelvanor::mesh

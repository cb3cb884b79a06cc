#pragma once
// Logging curves placed into the borehole editor's logs: a text table into the current log, the
// curves of a LAS table into the current log and new logs beside it.

#include <string>
#include <vector>

#include "survey/borehole_values.h"
#include "survey/log_import.h"

namespace pelvanor::survey {

// The file name without folder and extension ("/a/well7.las" gives "well7").
std::string FileStem(const std::string& fileName);

// Makes log a linear curve (Kind 0, Color 0, Norming 0, DataIndex 0) titled after the file.
void MakeCurve(carotagedata& log, const std::string& fileName);

// Samples of a curve from text-table rows: (depth x depthFactor, value), one Colors entry each.
void SetCurveSamples(carotagedata& log, const arofcomplexM& rows, double depthFactor);

// The logs that take the curves of a LAS file: log current for the first curve used, a new log
// appended to list (on the section, at the current log's position) for every further one. Each
// becomes a curve with the curve's samples, LogScale from its unit, the colours black, blue, red
// in order, DataIndex its index in curves.Curves and the title "<file stem>.<DataIndex>". Returns
// the indices of the logs filled, in curve order; none when no curve was read.
std::vector<int> PlaceLasCurves(arcar& list, int current, const LasCurves& curves, const std::string& fileName);

// What the user is told after a LAS import: empty when a curve was read that reaches into the
// depths shownTop..shownBottom (metres below the borehole's top, either order) that the editor
// shows; otherwise why nothing shows: no sample read (no depth column, no curve column, or no
// data line between "Start" and "End"), or every curve lies above or below the shown depths.
std::string LasImportProblem(const LasCurves& curves, double shownTop, double shownBottom);

}  // namespace pelvanor::survey

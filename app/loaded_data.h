#pragma once
// The set-up of the data views after observation data were loaded (a text data file or a
// synthetic survey), without windows: the optional data filter, the restore copies, the total-field
// guess, the line lists and the view resets. Qt-free; GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/project_state.h"
#include "data/data_filter.h"
#include "data/project_records.h"

// The "Data filter" window for one field: shows the points and returns the polygon the user drew
// (empty, or fewer than 3 vertices, when cancelled: the field keeps all its points).
using DataFilterPolygon = std::function<pelvanor::arofcomplexM(int field, const pelvanor::data::tdata& points)>;

// Fields of more than this many points go through the data filter.
inline constexpr std::size_t kDataFilterMinPoints = pelvanor::data::kFilterMaxSkippedPoints;

// Whether any point of either field holds an observed value (slot 2 not MissingValue).
bool HasObservedValues(const pelvanor::data::ObsPointSets& points);

// PrepareLoadedData: MeshFirstBuild, no survey rotation and nothing to undo; when showFilter is set
// and hasObservedData, each field of more than kDataFilterMinPoints points keeps only the
// points inside the polygon that filter (may be empty: no filter) returns; for every point slot 7
// := slot 2 and the derivatives (slots 9 to 11) := MissingValue; the total-field guess into
// ObsSettings [9] and [2] (with more than 9 settings); the line lists of both fields rebuilt from
// slot 14 (sorted; named by lineNames where it names the number, else by the number); the saved section and line-graph settings of both parameters
// cleared; the section on the first XZ plane, the first line current (currentLine := 0), the three
// cut indices 0.
void PrepareLoadedData(ProjectState& project, pelvanor::data::ProjectExtras& extras, int& currentLine,
                       bool hasObservedData, bool showFilter, const DataFilterPolygon& filter,
                       const std::map<std::int32_t, std::string>& lineNames = {});

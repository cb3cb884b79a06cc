/*
 * Resets the project's mesh and view state after observation data were loaded and derives
 * per-field data from the points. PrepareLoadedData works in a fixed order: polygon filtering, the
 * restore copies of observed values, the total-field guess, the line lists, then the view resets.
 * HasObservedValues separately scans both fields for any observed value that is not missing.
 */
#include "app/loaded_data.h"

#include <string>

#include "app/data_views.h"
#include "data/data_filter.h"
#include "data/obs_settings.h"

using namespace pelvanor;

bool HasObservedValues(const data::ObsPointSets& points) {
  for (const data::tdata& field : points)
    for (const data::obspoint& p : field)
      if (!IsMissing(p[data::kSlotObserved])) return true;
  return false;
}

void PrepareLoadedData(ProjectState& project, data::ProjectExtras& extras, int& currentLine, bool hasObservedData,
                       bool showFilter, const DataFilterPolygon& filter,
                       const std::map<std::int32_t, std::string>& lineNames) {
  project.Mesh.MeshFirstBuild = true;
  project.Mesh.SurveyRotation = 0;
  extras.SurveyRotationUndo = 0;
  auto& fields = project.Data.ObsPoints;
  // Filtering comes before the restore copies, so those copies hold only the kept points.
  if (showFilter && filter && hasObservedData)
    for (int f = 0; f < data::kFieldCount; ++f)
      if (fields[f].size() > kDataFilterMinPoints) data::KeepPointsInPolygon(fields[f], filter(f, fields[f]));
  for (data::tdata& points : fields)
    for (data::obspoint& p : points) {
      p[data::kSlotFirstObserved] = p[data::kSlotObserved];
      for (int slot : {data::kSlotDerivativeX, data::kSlotDerivativeY, data::kSlotDerivativeZ}) p[slot] = MissingValue;
    }
  auto& settings = project.Data.ObsSettings;
  // The length test keeps a short settings array from being indexed past its end.
  if (settings.size() > data::kObsAddIncidentField) {
    const data::TotalFieldGuess guess = data::DetectTotalField(fields[data::kMagneticField]);
    settings[data::kObsAddIncidentField] = guess.isTotalField ? 1.0 : 0.0;
    // When no total field is detected, only the flag is set to 0 and the incident field value
    // stays as it was.
    if (guess.isTotalField) settings[data::kObsIncidentField] = guess.mean;
  }
  for (int f = 0; f < data::kFieldCount; ++f) {
    auto& numbers = extras.Window.LineNumbers[f];
    numbers = DistinctLineNumbers(fields[f]);
    extras.Window.LineNames[f].clear();
    for (std::int32_t n : numbers) {
      const auto named = lineNames.find(n);
      extras.Window.LineNames[f].push_back(named != lineNames.end() ? named->second : std::to_string(n));
    }
  }
  for (auto& saved : project.Model.SavedViewSettings) {
    saved[1].clear();  // the section's settings
    saved[2].clear();  // the line-graph overlay's settings
  }
  project.Model.SectionPlaneKind = 0;
  project.Model.SectionPlaneIndex = 0;
  project.Model.CutPlaneIndex = {0, 0, 0};
  currentLine = 0;
}

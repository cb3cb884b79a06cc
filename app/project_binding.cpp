/*
 * Implements the window-free project rules. One ordered list of setting pairs drives both copies
 * between InversionSettings and ProjectInversionValues, so a setting added to it is stored and
 * read back alike. The caption, recent-list and command-line checks share one lower-casing helper
 * and the scratch-name test. The fingerprint encodes the project with its view-only state blanked
 * on a copy of the extras and the model's view settings set aside during the call;
 * HoldsUnsavedWork falls back to a content check when no fingerprint was taken.
 */
#include "app/project_binding.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "data/obs_settings.h"
#include "data/project_file.h"
#include "data/project_open.h"
#include "exchange/task_file.h"
#include "numerics/missing_value.h"

namespace {

// The entries of ProjectWindowValues::AxisTexts that hold the section's left and bottom axis.
constexpr std::size_t kSectionAxisTexts[] = {5, 6};

std::string Lower(std::string text) {
  // Each byte goes through unsigned char, so bytes of a non-ASCII path never reach std::tolower as
  // negative values, which would be undefined.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsScratchName(const std::filesystem::path& fileName) {
  const std::string stem = Lower(fileName.stem().string());
  // The stem drops only the last extension: "TMP.pvn" gives "TMP" and then "tmp", which matches;
  // "tmp..pvn" gives "tmp.", which the second test catches.
  return stem == "tmp" || stem == "tmp.";
}

}  // namespace

namespace {

// Calls pair(stored, setting) for every inversion setting a project keeps: the one list both
// directions of the copy use.
template <class Pair>
void EachStoredSetting(pelvanor::data::ProjectInversionValues& v, InversionSettings& s, Pair pair) {
  // Both sides are taken by non-const reference, and the lambda picks the direction of each
  // assignment, so the two copies can never list the settings differently.
  pair(v.LayeredTermEnabled, s.LayeredTermEnabled);
  pair(v.RobustNorm, s.RobustNorm);
  pair(v.LayeredTermPushing, s.LayeredTermPushing);
  pair(v.LayeredTermOffLayers, s.LayeredTermOffLayers);
  pair(v.LayeredTermWindow, s.LayeredTermWindow);
  pair(v.InversionMethod, s.InversionMethod);
  pair(v.SmoothnessReference, s.SmoothnessReference);
  pair(v.ResolutionLevel, s.ResolutionLevel);
  pair(v.LogNorm, s.LogNorm);
  pair(v.DiagonalFilter, s.DiagonalFilter);
  pair(v.ReservedDouble, s.ReservedDouble);
  pair(v.ReservedFlagA, s.ReservedFlagA);
  pair(v.MaxIterations, s.MaxIterations);
  pair(v.StartModelFrom, s.StartModelFrom);
  pair(v.StopByIterations, s.StopByIterations);
  pair(v.ReservedFlagB, s.ReservedFlagB);
  pair(v.SusceptibilityMin, s.SusceptibilityMin);
  pair(v.SusceptibilityMax, s.SusceptibilityMax);
  pair(v.DensityMin, s.DensityMin);
  pair(v.DensityMax, s.DensityMax);
  pair(v.SmoothingFactor, s.SmoothingFactor);
  pair(v.FocusingSharpness, s.FocusingSharpness);
  pair(v.SmoothnessRatio, s.SmoothnessRatio);
  pair(v.FocusingThreshold, s.FocusingThreshold);
  pair(v.ExactKernel, s.ExactKernel);
  pair(v.LineSearch, s.LineSearch);
  pair(v.LinLogFactor, s.LinLogFactor);
  pair(v.InfiniteBorders, s.Infiniteborders1);
}

}  // namespace

pelvanor::data::ProjectInversionValues StoredInversion(const InversionSettings& s) {
  pelvanor::data::ProjectInversionValues v;
  // The helper needs a non-const settings object even when it only reads from it, hence the copy
  // of the const input.
  InversionSettings copy = s;
  EachStoredSetting(v, copy, [](auto& stored, const auto& setting) { stored = setting; });
  return v;
}

void ApplyStoredInversion(const pelvanor::data::ProjectInversionValues& v, InversionSettings& s) {
  // Likewise the stored record is copied so that it can be passed to the helper, which only reads
  // it here.
  pelvanor::data::ProjectInversionValues copy = v;
  EachStoredSetting(copy, s, [](const auto& stored, auto& setting) { setting = stored; });
  // The dialogs' ranges: a file's larger window or iteration limit would keep the engine busy
  // without bound.
  s.LayeredTermWindow = std::clamp(s.LayeredTermWindow, exchange::kLayeredWindowMin, exchange::kLayeredWindowMax);
  s.MaxIterations = std::clamp(s.MaxIterations, exchange::kIterationLimitMin, exchange::kIterationLimitMax);
}

std::string ProjectCaption(const std::filesystem::path& fileName) {
  // For example, "survey/North.pvn" gives "Pelvanor - [North.pvn]" and "data/Tmp.pvn" gives
  // "Pelvanor - [Imported data]".
  return "Pelvanor - [" + (IsScratchName(fileName) ? std::string("Imported data") : fileName.filename().string()) + "]";
}

bool AddsToRecentList(const std::filesystem::path& fileName) {
  // The extension is compared lower-cased, so "North.PVN" is listed while a zipped "North.pvnz"
  // never is.
  return !IsScratchName(fileName) && Lower(fileName.extension().string()) == ".pvn";
}

bool OpensFromCommandLine(const std::filesystem::path& fileName) {
  const std::string extension = Lower(fileName.extension().string());
  // The extension tests come first and short-circuit, so the file is only examined by HoldsProject
  // when its name does not already qualify.
  return extension == ".pvn" || extension == ".pvnz" || pelvanor::data::HoldsProject(fileName);
}

std::string CommandLinePath(const std::vector<std::string>& arguments) {
  std::string path;
  // For example, the arguments {"My", "Survey.pvn"} give "My Survey.pvn"; a single argument comes
  // back unchanged.
  for (const std::string& argument : arguments) path += (path.empty() ? "" : " ") + argument;
  return path;
}

void PrepareTextOpen(ProjectState& project, pelvanor::data::ProjectWindowValues& window) {
  using namespace pelvanor;
  window.HasObservedData = true;
  window.HasCalculatedData = false;
  window.MisfitPercent = {MissingValue, MissingValue};  // nothing calculated for these data yet
  // The section's axes were set on the former mesh (a zoom, a fixed range): the new one shows whole.
  for (const std::size_t axis : kSectionAxisTexts) window.AxisTexts[axis].clear();
  window.DataViewKind = 0;
  project.Model.CursorValue = {MissingValue, MissingValue};
  // Any field above the threshold switches the map: with kPointsMapThreshold 2001, 2002 points
  // switch it and 2001 leave DataMapKind as it was.
  for (const data::tdata& points : project.Data.ObsPoints)
    if (points.size() > kPointsMapThreshold) window.DataMapKind = kPointsMapKind;
  project.Model.ActiveParameter = project.Model.ParameterEnabled[data::kGravityField] ? 1 : 0;
  // Default observation settings are derived from the magnetic field's points, and only when the
  // file brought none.
  if (project.Data.ObsSettings.empty())
    data::LoadObsSettings(project.Data.ObsSettings, project.Data.ObsPoints[data::kMagneticField]);
}

bool AskSaveProject(bool changed, const std::function<SaveAnswer()>& ask, const std::function<SaveOutcome()>& save) {
  if (!changed) return true;
  // ask is called only for a changed project, and save only after a Yes.
  switch (ask()) {
    case SaveAnswer::kNo: return true;
    case SaveAnswer::kCancel: return false;
    case SaveAnswer::kYes: {
      const SaveOutcome outcome = save();
      // kExported, kCancelled and kFailed all return false, so the window stays open.
      return outcome == SaveOutcome::kSaved || outcome == SaveOutcome::kNothingToSave;
    }
  }
  // Reached only for a value outside the three answers, which keeps the window open.
  return false;
}

namespace {

// The views' own settings in the model (section, data map, graphs, colour scales), taken out for
// as long as it lives and put back on every way out, an exception's included.
class ViewSettingsSetAside {
public:
  // std::exchange moves each value out and leaves a value-initialised one behind, so the encoding
  // sees defaults in place of the views' settings.
  explicit ViewSettingsSetAside(pelvanor::model::ModelState& model)
      : model_(model),
        views_(std::exchange(model.SavedViewSettings, {})),
        colours_(std::exchange(model.ColorRange, {})),
        cursors_(std::exchange(model.CursorValue, {})),
        logScales_(std::exchange(model.ColorScaleLog, {})) {}
  ~ViewSettingsSetAside() {
    model_.SavedViewSettings = std::move(views_);
    model_.ColorRange = colours_;
    model_.CursorValue = cursors_;
    model_.ColorScaleLog = logScales_;
  }
  ViewSettingsSetAside(const ViewSettingsSetAside&) = delete;
  ViewSettingsSetAside& operator=(const ViewSettingsSetAside&) = delete;

private:
  pelvanor::model::ModelState& model_;
  decltype(pelvanor::model::ModelState::SavedViewSettings) views_;
  decltype(pelvanor::model::ModelState::ColorRange) colours_;
  decltype(pelvanor::model::ModelState::CursorValue) cursors_;
  decltype(pelvanor::model::ModelState::ColorScaleLog) logScales_;
};

}  // namespace

std::size_t ProjectWorkFingerprint(ProjectState& project, const pelvanor::data::ProjectExtras& extras) {
  pelvanor::data::ProjectExtras work = extras;
  work.View3D = {};
  auto& w = work.Window;
  w.DataMapKind = w.DataViewKind = 0;
  w.ViewsReady = w.DataMapEqualScale = false;
  w.AxisTexts = {};
  w.SeriesTexts = {};
  w.SectionLeftEqualScale = 0;
  w.DataMapAxisEqualScale = {};
  // The section places every log's drawn edges from its own range each time it draws.
  for (auto& log : work.CarotageList) log.LeftEdge = log.RightEdge = 0;
  // Declared before the encoding so the model holds no view settings while it is encoded; the
  // destructor restores them when the function returns, which is why project is not const.
  const ViewSettingsSetAside aside(project.Model);
  const std::vector<double> records =
      pelvanor::data::EncodeProject({project.Data, project.Model, project.Mesh, work}, false);
  // The hash reads the doubles' raw bytes, so two values count as equal only when they are bit for
  // bit the same.
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(double)));
}

bool HoldsUnsavedWork(ProjectState& project, const pelvanor::data::ProjectExtras& extras, bool resultsSinceSave,
                      const std::optional<std::size_t>& savedFingerprint) {
  // Results since the last save decide at once, without encoding the project.
  if (resultsSinceSave) return true;
  if (savedFingerprint) return ProjectWorkFingerprint(project, extras) != *savedFingerprint;
  const auto& points = project.Data.ObsPoints;
  return !project.Mesh.MeshNodesXY.empty() || !points[0].empty() || !points[1].empty() ||
         project.Exchange.HasCalculatedData || extras.Window.HasCalculatedData;
}

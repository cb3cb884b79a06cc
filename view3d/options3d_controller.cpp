/*
 * Turns each change of the 3D options dialog and popup menu into writes on the shared View3DState
 * and ModelState, then calls the hooks the views need to catch up. Display settings call only
 * Redraw3DView. Colour and mode changes call DropTextures first. Isosurface inputs call
 * RebuildIsosurfaces before the redraw. Many dialog handlers return early while DialogUpdating is
 * set, so values the code pushes into controls do not come back as user moves. The model commands
 * end in ReShowWithoutStoreBack, which parks SectionPlaneKind at -1 so the section does not write
 * its old plane over the changed model.
 */
#include "view3d/options3d_controller.h"

#include <algorithm>
#include <cmath>

#include "model/blank_mask.h"
#include "model/model_fills.h"
#include "numerics/number_text.h"

namespace pelvanor {

// Example with c = 4 and last = 10: CurrentAndFollowing gives 4..10, CurrentAndPreceding gives
// 0..4 and Current gives 4..4. A value outside the enum also falls through to the current row
// alone.
std::pair<int, int> PasteRowRange(PasteRows option, int c, int last) {
  switch (option) {
    case PasteRows::CurrentAndFollowing: return {c, last};
    case PasteRows::CurrentAndPreceding: return {0, c};
    case PasteRows::Current: break;
  }
  return {c, c};
}

std::optional<double> ParseIsosurfaceValue(std::string_view text, ColourRange range) {
  double v = 0.0;
  // A parse failure and the missing-value marker both give nothing.
  if (!TryParseNumber(text, v) || v == MissingValue) return std::nullopt;
  // The range is tested here in full: the number parser leaves a bound of exactly 0 untested.
  const double lo = std::min(range.min, range.max), hi = std::max(range.min, range.max);
  // Sorting the bounds lets a reversed range work: {5, -5} gives lo -5 and hi 5, so 7 is refused
  // and 5 is kept. A range of zero width accepts any number.
  if (lo != hi && (v < lo || v > hi)) return std::nullopt;
  return v;
}

Options3DController::Options3DController(View3DState& view, model::ModelState& model)
    : view_(view), model_(model) {}

// Any value other than 1 maps to 0, so the per-parameter arrays are only indexed with 0 or 1.
int Options3DController::ActiveParameter() const { return model_.ActiveParameter == 1 ? 1 : 0; }

bool Options3DController::ActiveLog() const { return model_.ColorScaleLog[ActiveParameter()]; }

void Options3DController::Redraw() { model::CallHook(Hooks.Redraw3DView); }

void Options3DController::ToggleAndRedraw(bool& flag) {
  flag = !flag;
  Redraw();
}

// The rebuild comes before the redraw so the frame shows the new surfaces. With enabled false
// neither runs, so a disabled isosurface only keeps its stored value.
void Options3DController::RebuildAndRedrawIf(bool enabled) {
  if (!enabled) return;
  model::CallHook(Hooks.RebuildIsosurfaces);
  Redraw();
}

void Options3DController::LoadIsosurfaceValues(ColourRange sectionRange) {
  // The range is stored first because ComputeIsosurfaceValues receives it only through view_.
  view_.IsosurfaceRange = sectionRange;
  ComputeIsosurfaceValues(view_, ActiveLog());
}

std::array<int, 3> Options3DController::CutSliderMaxima() const {
  // The order y, x, z matches cut directions 0, 1 and 2 used by CutSliderChanged and by
  // PasteSectionToRows.
  return {model::CellCountY(model_), model::CellCountX(model_), model::CellCountZ(model_)};
}

void Options3DController::CutSliderChanged(int d, int position) {
  if (DialogUpdating || d < 0 || d > 2) return;
  // With synchronous cut on, moving the cut of the kind the section shows also moves the section
  // to that plane, before the new index is stored.
  if (model_.SynchronousCut && model_.SectionPlaneKind == d) model::CallHook(Hooks.ShowModelPlane, d, position);
  model_.CutPlaneIndex[d] = position;
  Redraw();
}

void Options3DController::CellSizeChanged(int position) {
  if (DialogUpdating) return;
  // The slider works in percent: position 50 stores 0.5.
  view_.CellSizeFraction = position / 100.0;
  Redraw();
}

void Options3DController::HideHalfSpaceChanged(bool checked) {
  if (DialogUpdating) return;
  view_.HideHalfSpace = checked;
  Redraw();
}

void Options3DController::CuttedByPlanesChanged(bool checked) {
  view_.CuttedByPlanes = checked;
  Redraw();
}

void Options3DController::MultiSlideAutomaticChanged(bool checked) {
  if (DialogUpdating) return;
  view_.MultiSlideAutomatic = checked;
  Redraw();
}

void Options3DController::SmoothChanged(bool checked) {
  view_.SmoothColors = checked;
  model::CallHook(Hooks.DropTextures);
  Redraw();
}

void Options3DController::IsosurfaceEnabledChanged(int n, bool checked, bool dialogVisible) {
  if (!dialogVisible || DialogUpdating || n < 0 || n > 2) return;
  view_.IsosurfaceEnabled[n] = checked;
  RebuildAndRedrawIf(true);
}

std::optional<std::string> Options3DController::IsosurfaceSliderChanged(int n, int position) {
  // An unchanged position returns nothing and rebuilds nothing, so setting a slider to its own
  // value costs no rebuild.
  if (DialogUpdating || n < 0 || n > 2 || position == view_.IsosurfacePercent[n]) return std::nullopt;
  view_.IsosurfacePercent[n] = position;
  // The value follows the percent on the active parameter's linear or log scale across
  // IsosurfaceRange.
  const double v = IsosurfaceValueAt(view_.IsosurfaceRange, ActiveLog(), position);
  view_.IsosurfaceValues[n] = v;
  RebuildAndRedrawIf(view_.IsosurfaceEnabled[n]);
  return FormatNumber(v, 0, 1);
}

std::optional<int> Options3DController::IsosurfaceValueTyped(int n, std::string_view text, bool editHasFocus) {
  // The focus test stands in for DialogUpdating here: text the code writes into an unfocused edit
  // is ignored.
  if (!editHasFocus || n < 0 || n > 2) return std::nullopt;
  const std::optional<double> v = ParseIsosurfaceValue(text, view_.IsosurfaceRange);
  if (!v) return std::nullopt;
  // The slider position is derived back from the typed value, and the caller moves the slider to
  // the returned position so slider and edit agree.
  const int position = IsosurfacePercentOf(view_.IsosurfaceRange, ActiveLog(), *v);
  view_.IsosurfacePercent[n] = position;
  view_.IsosurfaceValues[n] = *v;
  RebuildAndRedrawIf(view_.IsosurfaceEnabled[n]);
  return position;
}

void Options3DController::SmoothnessChanged(int position) {
  if (DialogUpdating) return;
  view_.IsosurfaceSmoothness = position;
  RebuildAndRedrawIf(true);
}

void Options3DController::VolumeRenderChanged(bool checked) {
  if (DialogUpdating) return;
  model::CallHook(Hooks.DropTextures);
  view_.VolumeRender = checked;
  Redraw();
}

void Options3DController::DefaultOpacityChanged(int value, bool dialogVisible) {
  // Clamped to 0..100, so 130 is stored as 100.
  view_.DefaultOpacity = std::clamp(value, 0, 100);
  if (dialogVisible) FlattenOpacityCurve(view_.OpacityTable[ActiveParameter()], view_.DefaultOpacity);
  Redraw();
}

void Options3DController::PageChanged(int page) {
  model::CallHook(Hooks.DropTextures);
  view_.View3DMode = page;
  Redraw();
}

void Options3DController::SetOpenGLSettings(const View3DOpenGL& settings) {
  view_.OpenGL = settings;
  Redraw();
}

void Options3DController::OkClicked() {
  // Only display mode 3 rebuilds the isosurfaces on OK.
  if (view_.View3DMode == 3) model::CallHook(Hooks.RebuildIsosurfaces);
  Redraw();
}

OpacityHistogram Options3DController::PrepareOpacityEditor(ColourRange sectionRange, bool sectionLog) {
  const int p = ActiveParameter();
  // The active parameter takes the section's range and log flag, so the histogram and the later
  // colouring use the same scale.
  model_.ColorRange[p] = {sectionRange.min, sectionRange.max};
  model_.ColorScaleLog[p] = sectionLog;
  const OpacityHistogram histogram = BuildOpacityHistogram(model_.CellValues[p], sectionRange, sectionLog);
  // The opacity points move to the histogram's bins before the editor gets the histogram.
  PlaceOpacityPoints(view_.OpacityTable[p], histogram);
  return histogram;
}

ShowMenuChecks Options3DController::MenuChecks() const {
  ShowMenuChecks c;
  c.CuttingPlane = view_.ShowCuttingPlane;
  c.SynchronousCut = model_.SynchronousCut;
  c.SurveyPoints = view_.ShowSurveyPoints;
  c.EqualScales = view_.EqualAxisScales;
  // Inverted: checked while cells are not blanked.
  c.BlankData = !model_.BlankCells;
  // Follows ShowSurveyPoints, not ShowStationsColored.
  c.ColoredVisible = view_.ShowSurveyPoints;
  return c;
}

void Options3DController::ToggleCuttingPlane() { ToggleAndRedraw(view_.ShowCuttingPlane); }

void Options3DController::ToggleSurveyPoints() { ToggleAndRedraw(view_.ShowSurveyPoints); }

void Options3DController::ToggleColored() { ToggleAndRedraw(view_.ShowStationsColored); }

void Options3DController::ToggleBoreholes() { ToggleAndRedraw(view_.ShowBoreholes); }

void Options3DController::ToggleBackground() { ToggleAndRedraw(view_.ShowBackground); }

void Options3DController::ToggleBlankCells() {
  model_.BlankCells = !model_.BlankCells;
  // BlankCells and HideBlankCells are kept equal.
  view_.HideBlankCells = model_.BlankCells;
  Redraw();
}

// No redraw: the flag only changes how later cut moves behave.
void Options3DController::ToggleSynchronousCut() { model_.SynchronousCut = !model_.SynchronousCut; }

void Options3DController::ToggleEqualScales() { ToggleAndRedraw(view_.EqualAxisScales); }

void Options3DController::ShowPlaneAtCut(int k) {
  if (k < 0 || k > 2) return;
  model::CallHook(Hooks.ShowModelPlane, k, model_.CutPlaneIndex[k]);
}

void Options3DController::BlankingPolygonClick(
    const std::function<std::optional<arofcomplexM>(const arofcomplexM&)>& editPolygon) {
  model_.BlankingPolygonChecked = !model_.BlankingPolygonChecked;
  view_.UseBlankingPolygon = model_.BlankingPolygonChecked;
  // Without an ObservationPoints hook the mask is built from an empty point list.
  const arofcomplexM points = Hooks.ObservationPoints ? Hooks.ObservationPoints() : arofcomplexM{};
  if (!model_.BlankingPolygonChecked) {
    // Unchecked: the mask is rebuilt from the model as it now stands and nothing is redrawn.
    model_.BlankMask = model::BuildBlankMask(model_, model_.ModelNodes, points);
    return;
  }
  // A cancelled edit or a missing editPolygon keeps the old polygon and mask. Blanked cells are
  // still hidden and the view redrawn below.
  if (const std::optional<arofcomplexM> polygon = editPolygon ? editPolygon(model_.BlankingPolygon) : std::nullopt) {
    model_.BlankingPolygon = *polygon;
    model_.BlankMask = model::BuildBlankMask(model_, model_.ModelNodes, points);
  }
  model_.BlankCells = true;
  view_.HideBlankCells = true;
  Redraw();
}

void Options3DController::ReShowWithoutStoreBack() {
  const int kind = model_.SectionPlaneKind;
  // With the kind at -1 during the call, ShowModelPlane skips storing the section's edits.
  model_.SectionPlaneKind = -1;
  model::CallHook(Hooks.ShowModelPlane, kind, model_.SectionPlaneIndex);
  // The old kind is put back only if the hook left -1, so a kind the hook set itself is kept.
  if (model_.SectionPlaneKind == -1) model_.SectionPlaneKind = kind;
}

void Options3DController::ClearModel() {
  model::FillHalfspace(model_, ActiveParameter());
  ReShowWithoutStoreBack();
}

void Options3DController::ClearLimits() {
  model::ClearCellLimits(model_, ActiveParameter());
  ReShowWithoutStoreBack();
}

void Options3DController::MinMaxAuto() {
  model::CallHook(Hooks.UpdateAutoColorRanges);
  ReShowWithoutStoreBack();
}

void Options3DController::SmoothRaster(const std::function<bool(arararofdoubleM& values)>& runDialog) {
  arararofdoubleM& values = model_.CellValues[ActiveParameter()];
  // A full copy is taken before the dialog, so a cancelled or missing dialog can undo its edits
  // made in place.
  const arararofdoubleM backup = values;
  // OK keeps the edits and skips the re-show.
  if (runDialog && runDialog(values)) return;
  values = backup;
  ReShowWithoutStoreBack();
}

void Options3DController::PasteSectionToRows() {
  const int k = model_.SectionPlaneKind, c = model_.SectionPlaneIndex;
  // A section with no valid kind, such as -1, pastes nothing.
  if (k < 0 || k > 2) return;
  // Example: kind 2, current row 3, CurrentAndPreceding gives rows 0..3 along the layer axis.
  const auto [first, last] = PasteRowRange(PasteOption, c, CutSliderMaxima()[k]);
  for (int i = first; i <= last; ++i) model::PastePlane(model_, !PasteAllParameters, k, i);
  ReShowWithoutStoreBack();
}

}  // namespace pelvanor

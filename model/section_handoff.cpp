/*
 * Moves one plane of the model between ModelState and the 2D section. The plane the section shows
 * is written back into its parameter's cells (WriteBack) before another plane or parameter is
 * loaded. SectionPlaneKind and SectionPlaneIndex name the plane that the next write-back fills.
 * ShowModelPlane changes the plane for the active parameter; SelectModelParameter keeps the plane
 * and swaps the parameter, saving and restoring each parameter's settings strings.
 */
#include "model/section_handoff.h"

#include <algorithm>
#include <cmath>

#include "model/model_planes.h"
#include "numerics/number_text.h"

namespace pelvanor::model {

namespace {

int LastNodeIndex(const ModelState& state, int kind) {
  return static_cast<int>(PlaneCount(kind, state.ModelNodes)) - 1;
}

bool ValidParameter(int p) { return p >= 0 && p < kParameterCount; }

// " depth: ..." of node layer index below the surface of each column.
std::string DepthText(const ModelState& state, int index) {
  if (index == 0) return " depth: 0";
  double dmin = 1e30, dmax = -1e30;
  for (const auto& plane : state.ModelNodes)
    for (const auto& column : plane)
      if (index < static_cast<int>(column.size())) {
        // Depth is taken below each column's own surface node, so topography cancels out; columns
        // too short for index are skipped.
        const double d = column[index].z - column[0].z;
        dmin = std::min(dmin, d), dmax = std::max(dmax, d);
      }
  // The 1e-7 keeps the division defined when every depth is 0. Depths 95 to 105 spread by 10/105,
  // under a tenth, so their mean of 100 is shown; depths 95 to 130 show the range.
  const double s = std::max(std::fabs(dmin), dmax) + 1e-7;
  if (std::fabs(dmin - dmax) / s < 0.1) return " depth: " + FormatNumber((dmin + dmax) / 2, 0, 1);
  return " depth: " + FormatNumber(dmin, 0, 1) + "  - " + FormatNumber(dmax, 0, 1);
}

void ApplyTitleAndAxes(const ModelState& state, ModelSectionView& section, int kind, int index, bool withDepth) {
  std::string title;
  SectionAxes axes;
  // For a kind outside 0 to 2 the section keeps its previous title and axes.
  if (PlaneTitleAndAxes(state, kind, index, withDepth, title, axes)) {
    section.SetTitle(title);
    section.SetAxes(axes);
  }
}

// The section's plane, colour range and cursor value back into parameter p.
void WriteBack(ModelState& state, const ModelSectionView& section, int p) {
  // Uses the plane recorded in state, so it must run before SectionPlaneKind and SectionPlaneIndex
  // change.
  state.ColorRange[p] = section.ColorRange();
  state.CursorValue[p] = section.CursorValue();
  InsertPlaneValues(state.SectionPlaneKind, state.SectionPlaneIndex, state.CellValues[p], section.Values());
  InsertPlaneLimits(state.SectionPlaneKind, state.SectionPlaneIndex, state.CellLimits[p], section.Limits());
}

void ShowMaskAndGrid(const ModelState& state, ModelSectionView& section, int kind, int index) {
  ararofboolM mask;
  if (state.BlankCells) ExtractPlaneBlankMask(kind, index, state.BlankMask, CellCountZ(state), mask);
  section.SetMask(mask);
  ararofcomplexM grid;
  ExtractPlaneCoords(kind, index, state.ModelNodes, grid);
  // SetMesh clears the section's values, so ShowValues has to run after this.
  section.SetMesh(grid);
}

void ShowExtent(const ModelState& state, ModelSectionView& section, int kind) {
  // With Autosize the section sizes itself; otherwise every plane of a kind is framed by the whole
  // model's extent in its two axes.
  if (state.SectionAutosize) return;
  const ModelExtentBox& e = state.ModelExtent;
  if (kind == 0) section.SetExtent({e.xMin, e.zMin}, {e.xMax, e.zMax});
  if (kind == 1) section.SetExtent({e.yMin, e.zMin}, {e.yMax, e.zMax});
  if (kind == 2) section.SetExtent({e.xMin, e.yMin}, {e.xMax, e.yMax});
}

void ShowValues(const ModelState& state, ModelSectionView& section, int p, int kind, int index) {
  ararofdoubleM values;
  ararofcomplexM limits;
  ExtractPlaneValues(kind, index, state.CellValues[p], values);
  ExtractPlaneLimits(kind, index, state.CellLimits[p], limits);
  section.SetValues(values);
  section.SetLimits(limits);
}

void ShowBackground(const ModelState& state, ModelSectionView& section, int p, int kind, int index) {
  const complexM tb = SectionBackgroundValues(state, p, kind, index);
  section.SetBackgroundValues(tb.re, tb.im);
}

}  // namespace

bool PlaneTitleAndAxes(const ModelState& state, int kind, int index, bool withDepth, std::string& title,
                       SectionAxes& axes) {
  const std::string row = std::to_string(index + 1);
  switch (kind) {
    case 0:
      title = "XZ plane, row: " + row;
      // Vertical axes are inverted and labelled with factor -1, showing elevations for depth that
      // is positive downwards; the YZ plane also inverts its horizontal axis.
      axes = {true, -1, false, "z", "x"};
      return true;
    case 1:
      title = "YZ plane, row: " + row;
      axes = {true, -1, true, "z", "y"};
      return true;
    case 2:
      title = "XY plane, row: " + row + (withDepth ? ", " + DepthText(state, index) : std::string());
      axes = {false, 1, false, "y", "x"};
      return true;
    default:
      return false;
  }
}

std::string ColourBarCaption(int p) {
  // The two closing font tags match the two font tags that ParameterCaption opens; p 1 ends with
  // ", g/cm^3".
  return std::string(ParameterCaption[p]) + "</font></font>, " + ParameterUnit[p];
}

complexM SectionBackgroundValues(const ModelState& state, int p, int kind, int index) {
  // Vertical planes get the (top, bottom) pair, which the section spreads over its rows. An XY
  // layer gets one value by layer index: top 1, bottom 3, nz 5 and index 2 give 2.
  const complexM tb = state.HalfspaceValues[p];
  if (kind != 2) return tb;
  const int nz = CellCountZ(state);
  // A single layer has no bottom value of its own: it takes the top one.
  const double v = nz > 1 ? tb.re + (tb.im - tb.re) * index / (nz - 1) : tb.re;
  return {v, v};
}

void ShowModelPlane(ModelState& state, ModelViews& views, int kind, int index) {
  ModelSectionView* section = views.section;
  const int a = state.ActiveParameter;
  // Nothing changes without a section, while ActiveParameter is -1 during a switch, or for an
  // unknown kind or an off-grid index.
  if (!section || !ValidParameter(a) || kind < 0 || kind > 2) return;
  if (index < 0 || index > LastNodeIndex(state, kind)) return;
  ApplyTitleAndAxes(state, *section, kind, index, true);
  // Write-back is skipped while the section holds no values or no plane is recorded, so the first
  // plane shown, or one shown after kind -1, overwrites no cells.
  if (!section->Values().empty() && state.SectionPlaneKind != -1 && state.SectionPlaneIndex != -1)
    WriteBack(state, *section, a);
  ShowBackground(state, *section, a, kind, index);
  ShowMaskAndGrid(state, *section, kind, index);
  section->SetColorRange(state.ColorRange[a]);
  if (!IsMissing(state.CursorValue[a])) section->SetCursorValue(state.CursorValue[a]);
  const bool equal = section->VerticalEqualScale();
  // The horizontal axis follows the vertical equal-scale flag only in the XY plane, where both
  // axes are plan coordinates.
  section->SetEqualScale(equal, equal && kind == 2);
  ShowExtent(state, *section, kind);
  ShowValues(state, *section, a, kind, index);
  // Recorded only after the new plane's values are shown, so the next WriteBack stores edits into
  // this plane.
  state.SectionPlaneKind = kind;
  state.SectionPlaneIndex = index;
  CallHook(views.hooks.ShowSectionBackground);
  CallHook(views.hooks.SelectCarotageOnSection);
  CallHook(views.hooks.DrawCarotageLogs);
  CallHook(views.hooks.OnPlaneShown);
  // With synchronous cut, the 3D view's cut of the same kind moves to this plane.
  if (state.SynchronousCut) {
    state.CutPlaneIndex[kind] = index;
    CallHook(views.hooks.Redraw3DView);
  }
}

void SelectModelParameter(ModelState& state, ModelViews& views, int p) {
  ModelSectionView* section = views.section;
  const int o = state.ActiveParameter;
  if (section && ValidParameter(o)) {
    // The old parameter's plane, log-scale flag and view settings are kept before the new
    // parameter's are loaded.
    if (!section->Values().empty()) WriteBack(state, *section, o);
    state.ColorScaleLog[o] = section->LogScale();
    SaveViewSettings(state, views, o);
  }
  // Without a section, or for an invalid p, only ActiveParameter changes, and it becomes -1 for an
  // invalid p.
  if (!section || !ValidParameter(p)) {
    state.ActiveParameter = ValidParameter(p) ? p : -1;
    return;
  }
  RestoreViewSettings(state, views, p);
  section->SetUnitFactor(state.ParameterUnitFactor[p]);
  const int kind = state.SectionPlaneKind, index = state.SectionPlaneIndex;
  ApplyTitleAndAxes(state, *section, kind, index, false);
  state.ActiveParameter = p;
  // A plane that is not on the grid (or no plane) shows nothing more; the parameter is
  // switched all the same, so that a re-selection never leaves the model without one.
  if (kind < 0 || kind > 2 || index < 0 || index > LastNodeIndex(state, kind)) return;
  section->SetLogScale(state.ColorScaleLog[p]);
  ShowBackground(state, *section, p, kind, index);
  section->SetValueRange(state.ParameterValueRange[p]);
  section->SetColorBarCaption(ColourBarCaption(p));
  ShowMaskAndGrid(state, *section, kind, index);
  // A (0, 0) colour range is replaced by (-1, 1) and stored back into state.
  if (state.ColorRange[p] == complexM{0, 0}) state.ColorRange[p] = {-1, 1};
  section->SetColorRange(state.ColorRange[p]);
  if (!IsMissing(state.CursorValue[p])) section->SetCursorValue(state.CursorValue[p]);
  ShowExtent(state, *section, kind);
  ShowValues(state, *section, p, kind, index);
  CallHook(views.hooks.ShowSectionBackground);
  section->Redraw();
  CallHook(views.hooks.SelectCarotageOnSection);
  CallHook(views.hooks.DrawCarotageLogs);
  section->Redraw();
  CallHook(views.hooks.Redraw3DView);
}

void SaveViewSettings(ModelState& state, ModelViews& views, int p) {
  if (!ValidParameter(p)) return;
  aset& s = state.SavedViewSettings[p];
  // Each field is stored at index field - 1, so index 1 holds field 2, the section. Fields of
  // absent components keep what was saved before.
  if (views.section) s[1] = views.section->SettingsToText();
  const ViewSettingsComponents* c = views.components;
  if (!c) return;
  if (c->HasDataMap())
    for (int field : {1, 4, 5, 6, 7, 3}) s[field - 1] = c->ToText(field);
  if (c->HasAxis()) s[7] = c->ToText(8);
  if (c->HasSeries(1)) s[8] = c->ToText(9);
  if (c->HasSeries(2)) s[9] = c->ToText(10);
}

void RestoreViewSettings(const ModelState& state, ModelViews& views, int p) {
  if (!ValidParameter(p)) return;
  const aset& s = state.SavedViewSettings[p];
  if (views.section && !s[1].empty()) views.section->SettingsFromText(s[1]);
  ViewSettingsComponents* c = views.components;
  if (!c) return;
  auto apply = [&](int field) {
    // An empty string means nothing was saved, so that component is left as it is.
    if (!s[field - 1].empty()) c->FromText(field, s[field - 1]);
  };
  if (c->HasDataMap())
    for (int field : {1, 4, 5, 6, 7, 3}) apply(field);
  if (c->HasAxis()) apply(8);
  if (c->HasSeries(1)) apply(9);
  if (c->HasSeries(2)) apply(10);
}

}  // namespace pelvanor::model

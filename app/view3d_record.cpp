/*
 * Copies the 3D view's state into its stored record and back. One field list in ForSharedFields
 * serves both directions; the lambda passed in decides which side is assigned, so a field added
 * there is both stored and applied. Zoom, the isosurface range and the cell size differ in type or
 * unit between the two and are converted after the shared copy.
 */
#include "app/view3d_record.h"

#include <cmath>

namespace {

// Calls copy(record field, view field) for every field the two hold in the same form; copy sets
// the direction. The fields kept in other units are the callers'.
template <class Record, class View, class Copy>
void ForSharedFields(Record& r, View& v, Copy copy) {
  copy(r.EqualAxisScales, v.EqualAxisScales);
  copy(r.CutByPlanes, v.CuttedByPlanes);
  copy(r.Rotation, v.Camera.Rotation);
  copy(r.Elevation, v.Camera.Elevation);
  copy(r.VolumeFogEnabled, v.VolumeRender);
  copy(r.SmoothCutImages, v.SmoothColors);
  copy(r.OpacityTable, v.OpacityTable);
  copy(r.View3DMode, v.View3DMode);
  copy(r.DefaultOpacity, v.DefaultOpacity);
  copy(r.HideHalfSpace, v.HideHalfSpace);
  copy(r.AutomaticSlideDirection, v.MultiSlideAutomatic);
  copy(r.IsosurfaceSmoothness, v.IsosurfaceSmoothness);
  copy(r.ShowCuttingPlane, v.ShowCuttingPlane);
  copy(r.ShowSurveyPoints, v.ShowSurveyPoints);
  copy(r.IsosurfaceValues, v.IsosurfaceValues);
  copy(r.IsosurfacePercent, v.IsosurfacePercent);
  copy(r.IsosurfaceEnabled, v.IsosurfaceEnabled);
  copy(r.ShowBoreholes, v.ShowBoreholes);
  copy(r.ShowBackground, v.ShowBackground);
}

}  // namespace

void StoreView3DRecord(const pelvanor::View3DState& view, pelvanor::data::View3DValues& record) {
  ForSharedFields(record, view, [](auto& r, const auto& v) { r = v; });
  // lround rounds to the nearest integer, so a zoom of 2.5 is stored as 3 and a fractional zoom
  // does not come back exactly.
  record.Zoom = static_cast<int32_t>(std::lround(view.Camera.Zoom));
  // The record keeps the range as a pair whose re part is the minimum and im part the maximum.
  record.IsosurfaceRange = {view.IsosurfaceRange.min, view.IsosurfaceRange.max};
  // A fraction of 0.25 is stored as 25 and read back by ApplyView3DRecord as 0.25.
  record.InsideCellSizePercent = view.CellSizeFraction * 100.0;
}

void ApplyView3DRecord(const pelvanor::data::View3DValues& record, pelvanor::View3DState& view) {
  ForSharedFields(record, view, [](const auto& r, auto& v) { v = r; });
  view.Camera.Zoom = record.Zoom;
  view.IsosurfaceRange = {record.IsosurfaceRange.re, record.IsosurfaceRange.im};
  view.CellSizeFraction = record.InsideCellSizePercent / 100.0;
  // An empty table from the record is filled with OpacityTablePoints points, each with 0 as re and
  // the default opacity as im, so no table is left empty after apply.
  for (auto& table : view.OpacityTable)
    if (table.empty())
      table.assign(pelvanor::OpacityTablePoints, pelvanor::complexM{0.0, static_cast<double>(view.DefaultOpacity)});
}

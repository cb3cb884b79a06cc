#pragma once
// The hand-off between the 3D model and the 2D model section: showing a plane (after writing
// the plane shown before back into the model) and switching the parameter shown. These are the
// only places where section edits reach CellValues and CellLimits.
//
// Suppressing the write-back: code that has just replaced the model's values sets
// SectionPlaneKind (or SectionPlaneIndex) to -1 and then calls ShowModelPlane with the saved
// kind and index; nothing is then written back. GUI thread only; not re-entrant.

#include <string>

#include "model/model_state.h"
#include "model/model_views.h"

namespace pelvanor::model {

// Title text and axes of the section for plane (kind, index): "XZ plane, row: " + (index + 1),
// "YZ plane, row: " + (index + 1), or "XY plane, row: " + (index + 1) followed, when withDepth,
// by the depth text of node layer index below the surface (" depth: 0" for index 0; one depth
// when the spread of the depths is under 10 %, else "dmin  - dmax"). False for an unknown kind.
bool PlaneTitleAndAxes(const ModelState& state, int kind, int index, bool withDepth, std::string& title,
                       SectionAxes& axes);

// The title of the section's colour bar for parameter p: its caption (markup) and, after the
// caption's fonts are closed again, ", " and its unit.
std::string ColourBarCaption(int p);

// Background values (top, bottom) of the section for the plane: for kind 2 both are the
// half-space value of layer index, t + (b - t) index / (nz - 1) (t for a single layer); for
// kinds 0 and 1 (t, b). (t, b) = HalfspaceValues[p].
complexM SectionBackgroundValues(const ModelState& state, int p, int kind, int index);

// Shows plane (kind, index) of the active parameter in the section. Nothing happens when there
// is no section or active parameter, the kind is unknown, index < 0 or index exceeds the last
// node index of the cut axis of ModelNodes. Otherwise, in order: title and axes; write-back of
// the plane shown until now (colour range, cursor value, values, limits; only when the section
// holds values and neither SectionPlaneKind nor SectionPlaneIndex is -1; the writers ignore a
// section whose shape does not match); background values; blanking mask (when BlankCells);
// node grid; colour range and cursor value; equal scale; extent (when SectionAutosize is off);
// values and limits of the plane; SectionPlaneKind/Index := kind/index; background picture and
// boreholes; OnPlaneShown; with SynchronousCut the 3D cut index and a 3D redraw.
void ShowModelPlane(ModelState& state, ModelViews& views, int kind, int index);

// Switches the parameter shown to p (-1: none). The parameter shown until now gets back the
// section's plane, colour range, cursor value and log flag, and its view settings are saved;
// then p's view settings are restored and its plane is shown (a colour range never set, (0, 0),
// becomes (-1, 1)). Re-selecting after a model rebuild: ActiveParameter := -1 first, then
// nothing is written back and no settings are saved. Without a section only ActiveParameter
// changes.
void SelectModelParameter(ModelState& state, ModelViews& views, int p);

// Stores the registered views' settings strings into SavedViewSettings[p] (p = -1: nothing).
void SaveViewSettings(ModelState& state, ModelViews& views, int p);

// Applies every non-empty string of SavedViewSettings[p] to its view (p = -1: nothing).
void RestoreViewSettings(const ModelState& state, ModelViews& views, int p);

}  // namespace pelvanor::model

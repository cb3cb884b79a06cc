#pragma once
// The rules of the "3D options" dialog and the 3D popup menus, without the windows: what each
// control writes into the view state and the model when it changes, the update guard that keeps
// code-set controls from running the handlers meant for the user's moves, the isosurface slider
// and typed-value mappings, the opacity editor's histogram, the paste row ranges, the menu check
// marks and the model commands with their re-show of the section. The views and dialogs around
// it are reached through Hooks. GUI thread only; not re-entrant.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/model_state.h"
#include "numerics/arrays.h"
#include "view3d/opacity_curve.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// Which rows of the section's plane kind "Paste" fills: "Current", "Current&+" (the current row
// and the following ones) or "Current&-" (the current row and the preceding ones).
enum class PasteRows { Current = 0, CurrentAndFollowing = 1, CurrentAndPreceding = 2 };

// The first and last row to paste into from the current row c; last is the last node index
// along the plane's normal (the node row after the last cell row, which a paste leaves alone).
std::pair<int, int> PasteRowRange(PasteRows option, int c, int last);

// A typed isosurface value: the number in text ("," read as ".") when it lies within the range
// (bounds included; not checked when the range has no width), else nothing.
std::optional<double> ParseIsosurfaceValue(std::string_view text, ColourRange range);

// The check marks the 3D popup shows, read from the state when it opens.
struct ShowMenuChecks {
  bool CuttingPlane = false, SynchronousCut = false, SurveyPoints = false, EqualScales = false;
  bool BlankData = false;       // "Blank cells": checked while blanked cells are shown
  bool ColoredVisible = false;  // "Colored" is offered only while the stations are shown
};

// The views and dialogs the rules call; each may stay empty (that step is then skipped).
struct Options3DHooks {
  std::function<void()> Redraw3DView;
  // The OpenGL canvas forgets its textures (the palette is uploaded anew at the next drawing).
  std::function<void()> DropTextures;
  // BuildIsosurfaces over the model as the view reads it.
  std::function<void()> RebuildIsosurfaces;
  // The section shows plane (kind, index), storing its edits into the plane it showed unless
  // SectionPlaneKind is -1; with "Synchronous cut" it moves the 3D cut too.
  std::function<void(int kind, int index)> ShowModelPlane;
  // ColorRange of every enabled parameter from its cell values' percentiles.
  std::function<void()> UpdateAutoColorRanges;
  // The points (x, y) of the active field, for the blanking mask away from the data.
  std::function<arofcomplexM()> ObservationPoints;
};

class Options3DController {
 public:
  // view and model must outlive the controller.
  Options3DController(View3DState& view, model::ModelState& model);

  Options3DHooks Hooks;

  // True while code, not the user, sets the dialog's controls; the handlers that name it do
  // nothing meanwhile.
  bool DialogUpdating = false;
  // Sets DialogUpdating for its lifetime (restoring the value it found).
  class Guard {
   public:
    explicit Guard(Options3DController& c) : c_(c), kept_(c.DialogUpdating) { c_.DialogUpdating = true; }
    ~Guard() { c_.DialogUpdating = kept_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    Options3DController& c_;
    bool kept_;
  };

  // Paste options (the check marks of the paste button's menu).
  PasteRows PasteOption = PasteRows::Current;
  bool PasteAllParameters = false;  // "All params"

  // --- filling the dialog ---
  // IsosurfaceRange := the section's colour range and the isosurface values from their percents
  // on the active parameter's scale (ColorScaleLog).
  void LoadIsosurfaceValues(ColourRange sectionRange);
  // The last node index along each cut's axis: [0] y, [1] x, [2] z (0 without a model).
  std::array<int, 3> CutSliderMaxima() const;

  // --- handlers of the dialog's controls ---
  // Cut-plane slider of direction d (0 XZ by y, 1 YZ by x, 2 XY by layer) moved to position.
  void CutSliderChanged(int d, int position);
  void CellSizeChanged(int position);
  void HideHalfSpaceChanged(bool checked);
  void CuttedByPlanesChanged(bool checked);
  void MultiSlideAutomaticChanged(bool checked);
  // One of the three "Smooth" boxes (the dialog sets the other two under the guard).
  void SmoothChanged(bool checked);
  // "Isosurface1".."Isosurface3"; acts only while the dialog is visible.
  void IsosurfaceEnabledChanged(int n, bool checked, bool dialogVisible);
  // The user moved isosurface slider n: the text for its edit when anything changed.
  std::optional<std::string> IsosurfaceSliderChanged(int n, int position);
  // The user typed into isosurface edit n (only while it has the focus): the slider position
  // when the text is a value within the range.
  std::optional<int> IsosurfaceValueTyped(int n, std::string_view text, bool editHasFocus);
  void SmoothnessChanged(int position);
  void VolumeRenderChanged(bool checked);
  // "Opacity": flattens the active parameter's curve only while the dialog is visible.
  void DefaultOpacityChanged(int value, bool dialogVisible);
  // The page shown: the display mode.
  void PageChanged(int page);
  // "Ok": the isosurfaces rebuilt in mode 3, then a redraw.
  void OkClicked();
  // "Sets opacity vs parameter": the active parameter takes the section's colour scale, the
  // curve's points move to the bin values of the histogram returned for the editor.
  OpacityHistogram PrepareOpacityEditor(ColourRange sectionRange, bool sectionLog);

  // --- the 3D popup ---
  ShowMenuChecks MenuChecks() const;
  void ToggleCuttingPlane();
  void ToggleSurveyPoints();
  void ToggleColored();
  void ToggleBoreholes();
  void ToggleBackground();
  void ToggleBlankCells();
  void ToggleSynchronousCut();
  void ToggleEqualScales();
  // "XZ", "YZ", "XY": the section shows the plane through the 3D cut of kind k.
  void ShowPlaneAtCut(int k);
  // "Blanking polygon": toggles its check; when checked, editPolygon gets the polygon and
  // returns the edited one (nothing when cancelled), then blanked cells are hidden and the view
  // redrawn; when unchecked the mask is rebuilt from the data points without a redraw.
  void BlankingPolygonClick(const std::function<std::optional<arofcomplexM>(const arofcomplexM&)>& editPolygon);
  // "Clear model", "Clear limits", "MinMax auto": the command, then the section re-shown without
  // store-back.
  void ClearModel();
  void ClearLimits();
  void MinMaxAuto();
  // "Smooth/raster": runDialog edits the active parameter's values in place and tells whether it
  // ended with OK; otherwise the values are restored from a copy and the section re-shown.
  void SmoothRaster(const std::function<bool(arararofdoubleM& values)>& runDialog);
  // "OpenGL settings": the canvas's lights and material replaced, then a redraw.
  void SetOpenGLSettings(const View3DOpenGL& settings);
  // The paste button: the plane buffer into the rows of PasteOption, then the re-show.
  void PasteSectionToRows();
  // The section shows its plane again without writing its old values into the model.
  void ReShowWithoutStoreBack();

 private:
  int ActiveParameter() const;
  bool ActiveLog() const;
  void RebuildAndRedrawIf(bool enabled);
  void ToggleAndRedraw(bool& flag);
  void Redraw();

  View3DState& view_;
  model::ModelState& model_;
};

}  // namespace pelvanor

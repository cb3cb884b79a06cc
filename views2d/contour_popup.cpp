/*
 * Works out which popup items show and which carry check marks from the view mode, the cursor's
 * zone and the section's plane kind, and gives the outcome of the log-scale toggle.
 */
#include "views2d/contour_popup.h"

namespace pelvanor::views2d {

// Listed in item order, so caption i belongs to item piEqualScale + i.
const std::array<const char*, kContourPopupItemCount - piEqualScale> ContourPopupFixedCaptions = {
    "X:Y=1:1", "Load background", "Load bingmap", "Remove background", "Draw in Surfer", "Copy BG from model",
    "Export to kml file"};

ContourPopupState ContourPopup(int viewMode, int cursorZone, int sectionPlaneKind, const ContourPopupChecks& checks) {
  ContourPopupState s;
  auto& v = s.Visible;
  // These two items are set before the early return, so they keep this visibility even when the
  // menu does not open.
  v[piCopyModelBackground] = v[piExportKml] = sectionPlaneKind == 2 && viewMode >= 1 && viewMode <= 3;
  if (cursorZone == 0 || viewMode < 0 || viewMode > 3) return s;
  // Modes 0 and 1 are the contour views; the background items need mode 1 or higher.
  const bool contour = viewMode <= 1;
  for (int item : {piLogScale, piSmoothMode, piGridPoints, piColorBar, piSaveXyz, piDrawInSurfer}) v[item] = contour;
  for (int item : {piLoadBackground, piLoadMapService, piRemoveBackground}) v[item] = viewMode >= 1;
  for (int item : {piSetup, piPrintPreview, piSavePicture, piEqualScale}) v[item] = true;
  s.Checked[piEqualScale] = checks.EqualScale;
  s.Checked[piLogScale] = checks.LogScale;
  s.Checked[piSmoothMode] = checks.SmoothMode;
  s.Checked[piGridPoints] = checks.GridPoints;
  s.Checked[piColorBar] = checks.ColorBar;
  s.Opens = true;
  return s;
}

bool ToggledLogScale(bool logScale, double currentMin, double userMin) {
  // Switching off always works, because logScale true gives false; switching on needs both values
  // positive.
  return !logScale && currentMin > 0 && userMin > 0;
}

}  // namespace pelvanor::views2d

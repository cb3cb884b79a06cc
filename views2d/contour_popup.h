#pragma once
// The contour map's popup menu: its fifteen items and which of them show and carry a check mark
// for a view mode, the cursor's zone and the model section's plane. Qt-free.

#include <array>

namespace pelvanor::views2d {

enum ContourPopupItem : int {
  piLogScale = 0, piSmoothMode, piGridPoints, piColorBar, piSetup, piPrintPreview, piSavePicture, piSaveXyz,
  piEqualScale, piLoadBackground, piLoadMapService, piRemoveBackground, piDrawInSurfer, piCopyModelBackground,
  piExportKml, kContourPopupItemCount
};

// Captions of items 8 to 14 (from piEqualScale on), which have no second language; items 0 to 7
// take theirs from the chart extensions' caption table.
extern const std::array<const char*, kContourPopupItemCount - piEqualScale> ContourPopupFixedCaptions;

// What the check marks show.
struct ContourPopupChecks {
  bool EqualScale = false, LogScale = false, SmoothMode = false, GridPoints = false, ColorBar = false;
};

struct ContourPopupState {
  bool Opens = false;  // no menu over the plot area or in an unknown view mode
  std::array<bool, kContourPopupItemCount> Visible{};
  std::array<bool, kContourPopupItemCount> Checked{};
};

// viewMode 0..3; cursorZone 0 plot area, 1..4 margins; sectionPlaneKind of the model section
// (2 = a plan): "Copy BG from model" and "Export to kml file" only on plan views of a plan.
ContourPopupState ContourPopup(int viewMode, int cursorZone, int sectionPlaneKind, const ContourPopupChecks& checks);

// "Log data scale" turns on only while both the lower limit in use and the user minimum are
// positive; returns the new state.
bool ToggledLogScale(bool logScale, double currentMin, double userMin);

}  // namespace pelvanor::views2d

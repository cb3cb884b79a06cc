#pragma once
// What the model code needs of the views around it: the 2D model-section component (the
// interface below, implemented by the section widget), the other components whose settings
// strings are kept per parameter, and callbacks that stand in for the 3D view, the borehole
// display and the main window. Every callback may be empty (then that step is skipped).

#include <functional>
#include <string>

#include "numerics/arrays.h"

namespace pelvanor::model {

// Title and axes of the section for one plane kind.
struct SectionAxes {
  bool verticalInverted = false;
  double verticalLabelFactor = 1;  // axis labels show value x factor (-1: elevations)
  bool horizontalInverted = false;
  std::string verticalTitle;
  std::string horizontalTitle;
};

// The calls the model makes on the 2D model-section component. The section holds a copy of
// one plane of the model: node grid, value grid [column][row], (min, max) limits per cell, a
// blanking mask, colour range, cursor value and display settings. GUI thread only.
class ModelSectionView {
 public:
  virtual ~ModelSectionView() = default;
  // Takes a new node grid (columns of (horizontal, vertical) node pairs): clears the values,
  // sizes the selection and limit grids, resets the current cell and the extent.
  virtual void SetMesh(const ararofcomplexM& grid) = 0;
  virtual const ararofdoubleM& Values() const = 0;
  virtual void SetValues(const ararofdoubleM& values) = 0;
  virtual const ararofcomplexM& Limits() const = 0;
  virtual void SetLimits(const ararofcomplexM& limits) = 0;
  // Hidden cells; an empty mask hides nothing.
  virtual void SetMask(const ararofboolM& mask) = 0;
  // (ColorMin, ColorMax).
  virtual complexM ColorRange() const = 0;
  virtual void SetColorRange(complexM range) = 0;
  virtual double CursorValue() const = 0;
  virtual void SetCursorValue(double value) = 0;
  // Background values of the first and last row (rows in between are linear).
  virtual void SetBackgroundValues(double top, double bottom) = 0;
  virtual bool LogScale() const = 0;
  virtual void SetLogScale(bool on) = 0;
  virtual void SetUnitFactor(double factor) = 0;
  virtual void SetColorBarCaption(const std::string& markup) = 0;
  // The clamp range of typed cell values.
  virtual void SetValueRange(complexM range) = 0;
  // Empties the extent series and gives it two points at opposite corners.
  virtual void SetExtent(complexM corner1, complexM corner2) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetAxes(const SectionAxes& axes) = 0;
  // Equal-scale flags of the vertical and the horizontal axis.
  virtual bool VerticalEqualScale() const = 0;
  virtual void SetEqualScale(bool vertical, bool horizontal) = 0;
  virtual void Redraw() = 0;
  virtual std::string SettingsToText() const = 0;
  // Leaves the section unchanged for a text that is too short.
  virtual void SettingsFromText(const std::string& text) = 0;
  // Horizontal node positions of the columns and the surface (first node) of each column.
  virtual const arofdoubleM& ColumnPositions() const = 0;
  virtual const arofdoubleM& TopProfile() const = 0;
};

// The components (besides the section) whose settings are kept per parameter. Field numbers as
// in aset (1 data map, 3 its graphs, 4 and 5 overlay settings, 6 and 7 overlay series styles,
// 8 the profile chart axis, 9 and 10 its two line series; 2, the section, is not asked here).
class ViewSettingsComponents {
 public:
  virtual ~ViewSettingsComponents() = default;
  virtual bool HasDataMap() const = 0;
  virtual bool HasAxis() const = 0;
  virtual bool HasSeries(int which) const = 0;  // which = 1 or 2
  virtual std::string ToText(int field) const = 0;
  // Field 8 applies the axis text with its orientation flags.
  virtual void FromText(int field, const std::string& text) = 0;
};

// Callbacks into the 3D view, the borehole display and the main window.
struct ModelHooks {
  // 3D view and its options window.
  std::function<void()> Redraw3DView;
  std::function<void()> UpdateAutoColorRanges;   // ColorRange from the cell value percentiles
  std::function<void()> FitAxesToMesh;           // 3D chart, data map and section axes to a new mesh
  std::function<void()> ShowSectionBackground;   // the picture stored for the plane shown
  std::function<void()> ClearBackgrounds;        // section pictures and the plan-view bitmap
  std::function<void()> ResetCanvas;             // the 3D chart's OpenGL canvas state
  std::function<void()> ResetViews;              // data map, isosurfaces, imported-model windows,
                                                 // canvas state, the "RMS vs iteration" window
  std::function<void()> OnPlaneShown;
  // Boreholes.
  std::function<void()> ClearCarotage;           // remove all borehole logs
  std::function<void()> SelectCarotageOnSection; // mark the logs on the plane shown
  std::function<void()> DrawCarotageLogs;        // paint the marked logs into the section
  // Main window.
  std::function<void()> FitDataToMesh;           // points to the new mesh, BlankMask rebuilt
  std::function<void(int field)> SetActiveField; // with refresh
  std::function<void()> Refresh3DView;
  std::function<void()> ShowLineProfile;
  std::function<void()> ShowDataMap;
};

// The views the model code talks to. The section and the components may be absent (null).
struct ModelViews {
  ModelSectionView* section = nullptr;
  ViewSettingsComponents* components = nullptr;
  ModelHooks hooks;
};

// Calls hook with args when it is set.
template <class F, class... A>
void CallHook(const F& hook, A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

}  // namespace pelvanor::model

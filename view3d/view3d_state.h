#pragma once
// The 3D view's state: what the scene shows, its colouring, opacity, isosurface settings, the
// fitted axes and the camera of the 3D chart. One struct, owned by the application object and
// passed by reference; the scene reads it afresh at every drawing. GUI thread only.

#include <array>
#include <vector>

#include "data/project_records.h"
#include "numerics/arrays.h"
#include "view3d/canvas_bitmap.h"
#include "view3d/section_colours.h"

namespace pelvanor {

// A colour-scale range of one model parameter.
struct ColourRange {
  double min = 0.0;
  double max = 0.0;
  friend bool operator==(const ColourRange&, const ColourRange&) = default;
};

// One corner of an isosurface polygon: model x, y, z (depth down) and a value.
struct point4d {
  double x = 0.0, y = 0.0, z = 0.0, value = 0.0;
};
using artpoint3d = std::vector<point4d>;   // one polygon of 3 or 4 corners
using arartpoint3d = std::vector<artpoint3d>;  // the polygons of one isosurface

// Fixed limits of the 3D chart's axes: bottom = model x, depth = model y, left = model z.
struct View3DAxes {
  double BottomMin = 0.0, BottomMax = 1.0;
  double DepthMin = 0.0, DepthMax = 1.0;
  double LeftMin = 0.0, LeftMax = 1.0;
};

// The camera of the 3D chart: degrees and percent. A perspective projection; Perspective is
// the strength in percent (0 < Perspective <= 100; the eye is 100 / Perspective chart sizes
// away). Rotation turns about the vertical axis, Elevation tilts about the horizontal one.
struct View3DCamera {
  double Rotation = 345.0;
  double Elevation = 345.0;
  double Zoom = 100.0;
  double Perspective = 15.0;
};

// Limits of the data-map view's axes that FitAxesToMesh fixes to the model's plan extent.
struct DataMapAxes {
  bool Automatic = true;
  double LeftMin = 0.0, LeftMax = 0.0;
  double BottomMin = 0.0, BottomMax = 0.0;
};

// The column pictures of the borehole logs in 3D, made for Logs (a copy of the list they were
// painted from) at Size x Size pixels; Pictures by log index, empty for curves.
struct BoreholePictureSet {
  data::arcar Logs;
  int Size = 0;
  std::vector<CanvasBitmap> Pictures;
};

// The lights and material of the 3D chart's OpenGL canvas, set at every drawing: the first light
// (positional) at the canvas's centre moved by FirstLightX and FirstLightY and at FirstLightZ, in
// canvas pixels (y down, z away from the viewer); the second light from the viewer's side; the
// shininess of the material (OpenGL's 0..128).
struct View3DOpenGL {
  bool FirstLightVisible = true;
  double FirstLightX = 0.0, FirstLightY = 0.0, FirstLightZ = -10000.0;
  bool SecondLightVisible = false;
  double Shininess = 0.05;
  friend bool operator==(const View3DOpenGL&, const View3DOpenGL&) = default;
};

inline constexpr int OpacityTablePoints = 20;
inline constexpr double EqualScaleDepthLimit = 30000.0;

struct View3DState {
  // Display mode: 0 "Pie-cut", 1 "Inside", 2 "Multi-slide", 3 "Isosurface", 4 "Cross-planes";
  // any other value draws no model.
  int View3DMode = 0;
  // The cut indices and "Synchronous cut" are the model's (View3DModel.CutPlaneIndex).
  bool ShowCuttingPlane = true;

  bool SmoothColors = false;
  // The active parameter's colour scale, handed over by the 2D model section.
  SectionColourScale Colours;
  // The palette as a one-pixel-high bitmap, entry 0 the colour of the range maximum.
  CanvasBitmap PaletteBitmap;

  // "Opacity" 0..100, passed to the canvas blending as a transparency.
  int DefaultOpacity = 50;
  // Per parameter: points (re = value, im = opacity percent) in ascending value.
  std::array<arofcomplexM, 2> OpacityTable;

  double CellSizeFraction = 0.5;
  bool HideHalfSpace = false;
  bool CuttedByPlanes = false;  // "Cutted by planes" check box
  bool MultiSlideAutomatic = true;
  bool VolumeRender = false;

  std::array<bool, 3> IsosurfaceEnabled{true, false, false};
  std::array<double, 3> IsosurfacePercent{25.0, 50.0, 75.0};
  std::array<double, 3> IsosurfaceValues{0.0, 0.0, 0.0};
  ColourRange IsosurfaceRange{0.0, 0.0};
  int IsosurfaceSmoothness = 5;
  std::array<arartpoint3d, 3> IsosurfacePolygons;

  bool ShowSurveyPoints = false;
  bool ShowStationsColored = false;  // "Colored"
  bool ShowBoreholes = true;         // "Boreholes"
  bool ShowBackground = true;        // "Background"
  bool UseBlankingPolygon = false;   // "Blanking polygon"
  bool HideBlankCells = false;
  bool ShowCellGroups3D = false;

  // xmin, xmax, ymin, ymax, zmin, zmax of the model nodes, set by FitAxesToMesh.
  std::array<double, 6> ModelExtent{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  aroffloat3dM CellCentres;
  BoreholePictureSet BoreholePictures;
  arofintM CellDrawOrder;

  View3DAxes Axes;
  View3DCamera Camera;
  // "X:Y:Z = 1:1:1": the depth and left axes take the bottom axis's pixels per metre (the depth
  // at most EqualScaleDepthLimit pixels).
  bool EqualAxisScales = false;
  // The canvas's lights and material ("OpenGL settings" of the 3D popup).
  View3DOpenGL OpenGL;
  // Ask the canvas for a multisampled context (8 samples; the driver may give fewer).
  bool MultiSample = true;
  // Set by Init3DView: the canvas starts its next drawing with empty texture caches.
  bool ResetCanvasCaches = false;
};

// Start-up of the 3D view: empties the isosurface polygons, sets the isosurface percents to 25, 50, 75, asks the canvas to start with fresh caches, sets
// DefaultOpacity to 50 and both opacity tables to 20 points (value 0, opacity 50).
void Init3DView(View3DState& state);

// Fits the chart axes to the node grid (index order [x][y][z], z depth down): sets ModelExtent
// and fixes the bottom axis to (xmin, xmax), depth to (ymin, ymax), left to (zmin, zmax), each
// pair ordered. With dataMap given, its axes become fixed: left (ymin, ymax), bottom (xmin, xmax).
// An empty grid leaves state and data map unchanged and returns false.
bool FitAxesToMesh(View3DState& state, const arararoffloat3dM& ModelNodes, DataMapAxes* dataMap);

// The value at percent p (0..100) of range: lo + (hi - lo) p / 100, or exp(ln lo + ln(hi / lo)
// p / 100) when logScale is set. A logarithmic scale whose range is not positive uses the linear
// formula.
double IsosurfaceValueAt(ColourRange range, bool logScale, double p);

// The slider percent of value v in range, the inverse of IsosurfaceValueAt rounded half to even.
// A range of zero width, a logarithmic range that is not positive and a non-positive v on a
// logarithmic scale give 0.
int IsosurfacePercentOf(ColourRange range, bool logScale, double v);

// The isosurface values from their percents of IsosurfaceRange (IsosurfaceValueAt).
void ComputeIsosurfaceValues(View3DState& state, bool logScale);

}  // namespace pelvanor

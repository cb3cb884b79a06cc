#pragma once
// Plain records that a project file keeps for the main window, the inversion settings, the 3D
// view, the survey lines, the boreholes and the background pictures. The project file reads them
// and writes them back unchanged; the windows that own their meaning copy them in and out.
// GUI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "survey/utm.h"

namespace pelvanor::data {

// One survey line of a field.
struct tlines3d {
  arofintM Stations;      // point indices of the field, in line order
  arofdoubleM Distances;  // distance of each station along the line, metres
  arofcomplexM Polyline;  // vertices of the drawn line (re = x, im = y)
  std::string Name;
  int32_t Number = 0;
  bool operator==(const tlines3d&) const = default;
};

// A placed background picture: a section picture (Rect) or the 3D picture (Corners).
struct bckg {
  int32_t PlaneKind = 0;   // 0 XZ, 1 YZ, 2 XY
  int32_t PlaneIndex = 0;
  std::string FileName;
  bool InsertTopography = false;
  std::array<double, 4> Rect{};     // section: left x, top z, right x, bottom z
  std::array<float3d, 4> Corners{}; // 3D picture: corners in model coordinates
  bool Hidden = false;
  int32_t Reserved = 0;
  int32_t TransparentColor = -1;    // 3D picture: TColor drawn transparent, -1 none
  bool Draped = false;              // 3D picture draped under the topography
  bool operator==(const bckg&) const = default;
};

// One borehole log, all fields but its chart objects, in file order.
struct carotagedata {
  std::string Name;
  int32_t Kind = 0;  // 0 curve, 1 colour column, 2 lithology column, 3 model-parameter column
  bool LogScale = false;
  double Position = 0, X = 0, Y = 0, SurfaceZ = 0;
  int32_t NodeRow = 0, NodeColumn = 0;
  double Spare1 = 0, Spare2 = 0, AngleXZ = 0, AngleYZ = 0;
  bool OnSection = false;
  double LeftEdge = 0, RightEdge = 0;
  double WidthPercent = 0;
  arofcomplexM Samples, ShownSamples;
  arofintM Colors, Patterns;
  double ShownMin = 0, ShownMax = 0;
  double Angle = 0;
  std::string Title;
  int32_t Norming = 0, DataIndex = 0, Color = 0;
  double Reference = 0;
  int32_t HintLayer = 0;
  arofstrM LayerNames;
  arofdoubleM Thicknesses, Bottoms;
  double Spare3 = 0;
  std::string SeriesStyle;  // curve kind only; written empty for the other kinds
  bool operator==(const carotagedata&) const = default;
};
using arcar = std::vector<carotagedata>;

// The inversion settings a project keeps (the main window's InversionSettings own them).
struct ProjectInversionValues {
  bool LayeredTermEnabled = false;
  bool RobustNorm = false;
  double LayeredTermPushing = 1;
  int32_t LayeredTermOffLayers = 3;
  int32_t LayeredTermWindow = 2;
  int32_t InversionMethod = 0;
  int32_t SmoothnessReference = 3;
  int32_t ResolutionLevel = 2;
  bool LogNorm = true;
  bool DiagonalFilter = false;
  double ReservedDouble = 0.1;
  bool ReservedFlagA = true;
  int32_t MaxIterations = 10;
  int32_t StartModelFrom = 0;
  bool StopByIterations = true;
  bool ReservedFlagB = true;
  double SusceptibilityMin = -50, SusceptibilityMax = 50, DensityMin = -5, DensityMax = 5;
  double SmoothingFactor = 0.1, FocusingSharpness = 0.01, SmoothnessRatio = 1;
  std::array<double, 2> FocusingThreshold{0.01, 0.01};
  bool InfiniteBorders = false;  // "Infinite borders" item
  int32_t ExactKernel = 0;
  bool LineSearch = true;
  std::array<double, 2> LinLogFactor{1, 1};
  bool operator==(const ProjectInversionValues&) const = default;
};

// The 3D view's state kept in a project (the model state holds the rest of it).
struct View3DValues {
  bool EqualAxisScales = false;
  bool CutByPlanes = false;  // "Cutted by planes" on the "Inside" page
  int32_t Zoom = 50;         // percent
  double Rotation = 0, Elevation = 0;
  bool VolumeFogEnabled = false, SmoothCutImages = false;
  complexM IsosurfaceRange{};
  std::array<arofcomplexM, 2> OpacityTable;  // per parameter
  int32_t View3DMode = 0, View3DRenderState = 0, DefaultOpacity = 0;
  bool HideHalfSpace = false;
  double InsideCellSizePercent = 50;
  bool AutomaticSlideDirection = false;
  int32_t IsosurfaceSmoothness = 0;
  bool ShowCuttingPlane = false, ShowSurveyPoints = false;
  std::array<double, 3> IsosurfaceValues{}, IsosurfacePercent{};
  std::array<bool, 3> IsosurfaceEnabled{};
  bool ShowBoreholes = false, ShowBackground = false;  // "Show" menu items
  bool operator==(const View3DValues&) const = default;
};

// Values of the main window, its data views and charts kept in a project.
struct ProjectWindowValues {
  std::array<arofintM, 2> LineNumbers;  // per field: the sorted line numbers
  std::array<arofstrM, 2> LineNames;
  bool HasCalculatedData = false, HasObservedData = false, ViewsReady = false;
  int32_t DataMapKind = 0, DataViewKind = 0;
  bool TwoDMode = false;     // "2D mode" item
  arofstrM ProjectInfoTexts;
  std::array<double, 2> MisfitPercent{MissingValue, MissingValue};
  bool SmoothSectionImage = false;          // smooth (OpenGL) image mode of the model section
  std::array<std::string, 7> AxisTexts;     // 3D left/bottom/depth, data map left/bottom, section left/bottom
  std::array<std::string, 2> SeriesTexts;   // data map PointSeries1, LineSeries1
  int32_t SectionLeftEqualScale = 0;        // equal-scale flag of the section's left axis
  bool DataMapEqualScale = false;
  std::array<int32_t, 2> DataMapAxisEqualScale{};  // left, bottom
  bool CellGroupingBox = false;             // CheckBox15 of the program setup dialog
  bool operator==(const ProjectWindowValues&) const = default;
};

// Everything a project keeps beyond the observation data, the model and the mesh states.
struct ProjectExtras {
  ProjectWindowValues Window;
  ProjectInversionValues Inversion;
  View3DValues View3D;
  std::array<std::vector<tlines3d>, 2> SurveyLineSets;
  std::vector<bckg> SectionBackgrounds;
  bckg Background3D;
  bckg DataMapBackground;
  arcar CarotageList;
  int32_t UtmZone = kZoneNotFixed;  // signed zone; stored as it is, kZoneNotFixed included
  double SurveyRotationUndo = 0;
  bool operator==(const ProjectExtras&) const = default;
};

}  // namespace pelvanor::data

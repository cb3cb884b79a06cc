#pragma once
// What the main window's data views show of the active field, without windows: the points and
// titles of the data map, the profile of one survey line with its weight bars, the per-line point
// lists of the line-graph overlay, the line list, the survey points of the 3D view and the plan
// trace of the section's plane. Qt-free; GUI thread only.
//
// Line numbering: once survey lines are assigned, slot 14 of a point is the index of its line in
// the field's LineNumbers (LineNumbers[i] = i), and -100 for a point on no line.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/obs_point.h"
#include "numerics/arrays.h"
#include "view3d/overlay_data.h"

// Value kinds of the data views (DataViewKind) and drawing kinds of the data map (DataMapKind).
enum DataViewKindValue : int { kObservedView = 0, kCalculatedView = 1, kMisfitView = 2 };
enum DataMapKindValue : int { kGraphicsMap = 0, kContourMap = 1, kPointsMap = 2 };

// The value kind the views show: calculated values when there are no observed ones.
int ShownViewKind(int dataViewKind, bool hasObservedData);

// "Observed gravity data", "Calculated magnetic data", "Misfit gravity data", ... (field 0
// magnetic, 1 gravity).
std::string DataMapTitle(int field, int viewKind);
// The colour-bar title of the contour map, as markup.
std::string DataMapColorBarTitle(int field, int viewKind);

// One point of the contour map.
struct DataMapPoint {
  std::string Label;  // the point's index in the field's points, in decimal
  double X = 0, Y = 0, Value = 0;
};

// The contour map's points for a value kind: 0 observed (slot 2), 1 calculated (slot 3), 2 misfit
// |slot 2 - slot 3|. Observed and misfit leave out points whose slot 2 is MissingValue. Of several
// points at exactly the same x and y only the first is taken.
std::vector<DataMapPoint> DataMapPoints(const pelvanor::data::tdata& points, int viewKind);

// Length of a point's weight bar in data units: 1 / max(1/101, weight) - 1, so 0 for weight 1 and
// at most 100.
double WeightBarLength(double weight);

// The profile chart's title "Magnetic data, nT,  line: <name>" / "Gravity data, mG,  line: <name>".
std::string ProfileTitle(int field, const std::string& lineName);
// The markup titles of the observed and the calculated series.
std::array<std::string, 2> ProfileSeriesTitles(int field);

// One observed value of the profile: its position along the line, value, the ends of its weight
// bar (value -+ half the bar) and its index in the field's points.
struct ProfileValue {
  double Position = 0, Value = 0, Low = 0, High = 0;
  int Index = 0;
};

// The profile of the line lineNumbers[currentLine]: observed values (only with observed data and
// without MissingValue in slot 2) and calculated values (every point of the line, as slot 3
// holds). A current line outside the list gives an empty profile.
struct LineProfileValues {
  std::vector<ProfileValue> Observed;
  std::vector<ProfileValue> Calculated;  // Low = High = Value
};
LineProfileValues LineProfile(const pelvanor::data::tdata& points, const pelvanor::arofintM& lineNumbers,
                              int currentLine, bool hasObservedData);

// One point of a line of the line-graph overlay: plan position, value, second value
// (MissingValue = none), position along the line and the point's index.
struct LineGraphPoint {
  double X = 0, Y = 0, Value = 0, Second = pelvanor::MissingValue, Position = 0;
  std::int32_t Index = 0;
};
using LineGraphLines = std::vector<std::vector<LineGraphPoint>>;

// One list per line (lineCount lists): every point whose line number indexes a line, sorted by
// position along the line (stable: equal positions keep their order). A point with a negative
// number, or one outside the list (file line numbers before lines are assigned), is on no line.
LineGraphLines LineGraphPointLists(const pelvanor::data::tdata& points, std::size_t lineCount);

// Sets the values of every line point from the point it names: kind 0 slot 2, 1 slot 3 (second
// value MissingValue), 2 slot 2 with slot 3 as the second value.
void FillLineGraphValues(LineGraphLines& lines, const pelvanor::data::tdata& points, int kind);

// The distinct line numbers (slot 14) of the points, in ascending order.
pelvanor::arofintM DistinctLineNumbers(const pelvanor::data::tdata& points);

// The survey points of the 3D view: one per point of the field, at x, y and the sensor depth (see
// SensorDepth of data/obs_settings.h), flagged 1 when on line lineNumbers[currentLine], with its
// observed and calculated values. settings must hold the 25 observation settings.
std::vector<pelvanor::StationMark> SurveyPointMarks(const pelvanor::data::tdata& points, int field,
                                                    const pelvanor::arofdoubleM& settings,
                                                    const pelvanor::arofintM& lineNumbers, int currentLine);

// The points of the current line as the data map marks them, and which of them (the first with the
// smallest position along the line; -1 when none) carries the line's name.
struct CurrentLineMarks {
  std::vector<pelvanor::complexM> Points;
  int NamedPoint = -1;
};
CurrentLineMarks CurrentLinePoints(const pelvanor::data::tdata& points, const pelvanor::arofintM& lineNumbers,
                                   int currentLine);

// The plan trace of the section's plane: kind 0 (XZ) the top nodes of ModelNodes[i][index] for
// every i, kind 1 (YZ) those of ModelNodes[index][j] for every j; none for kind 2 (XY) or an index
// outside the node grid.
std::vector<pelvanor::complexM> PlaneTrace(const pelvanor::arararoffloat3dM& modelNodes, int kind, int index);

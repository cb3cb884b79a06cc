#pragma once
// The survey-line editor without its window: the stations of one field, the lines, their working
// polylines and every command rule of "Line settings" (assigning, selecting, the active-line
// spin, removing, inverting, accepting, the close rule, typed coordinates, automatic lines and
// straightening). The window draws Plot() and forwards its controls here. GUI thread only.

#include <string>
#include <vector>

#include "data/project_records.h"
#include "numerics/arrays.h"
#include "survey/survey_stations.h"

namespace pelvanor::survey {

// One vertex of the line-node series: its label, and how it is coloured.
struct PlotNode {
  enum Kind { kInactive, kActive, kLineEnd };  // black, red, no colour (ends the drawn line)
  complexM p;
  std::string label;
  Kind kind = kInactive;
  bool active = false;  // a node of the active line
};

// What the plan chart shows.
struct PlotContents {
  arofcomplexM feet;            // projections of the active line's marked stations
  std::vector<PlotNode> nodes;  // every line in order
  arofcomplexM band;            // selection band of the active line (closed), or empty
  std::string lineName;         // the active line's name
};

class SurveyLineEditor {
 public:
  adata Stations;
  std::vector<data::tlines3d> Lines;
  // The working polyline of each line: what is drawn, edited and projected on. A line's Polyline
  // gets a copy whenever its stations are rebuilt, it is closed or its nodes are typed.
  ararofcomplexM LineNodes;

  // The spin "Active line index": 1-based, 0 only without lines.
  int ActiveLine = 0;
  int SpinMin = 0, SpinMax = 0;
  bool SpinEnabled = false;
  // "Wideness of selection rectangle,%": the band's half-width in per mille of the plot diagonal.
  int PerMille = 15;
  bool Drawing = false;           // the add-line button is down
  bool CursorToNearPoint = true;  // "Cursor to near point"
  int BrushRadius = 10;           // pixels, 2..150
  std::string Status;             // why the last accept or close was refused; empty otherwise

  // Index of the active line limited to the lines (0 without lines).
  int ActiveIndex() const;

  // Makes line index active (spin = min(line count, index + 1)), marks its stations only.
  void SelectLine(int index);
  // Projects the marked stations on the active line.
  void ProjectOnActiveLine();
  // Rebuilds the station list of the active line (with newLine: of a new, appended line) from the
  // marked stations, projected on its working polyline. Does nothing without lines unless newLine.
  void AssignMarkedStations(bool newLine);
  // The window is shown: spin range and value, projection.
  void Show();

  // A change of the spin made by the user.
  void ActiveLineChanged(int value);
  // Typed into "Line name".
  void SetLineName(const std::string& name);

  // The add-line button.
  void ToggleDrawing();
  // Left click in drawing mode: appends node p to the last line's working polyline.
  void AddNode(complexM p);
  // Right click in drawing mode: the final node p, then drawing ends.
  void CloseLine(complexM p);
  // "Set line coordinates" (drawing mode only): the nodes (x1, y1) and (x2, y2); drawing ends.
  // A MissingValue coordinate (text that did not parse) places nothing; false then.
  bool SetLineCoordinates(double x1, double y1, double x2, double y2);
  // A dragged node, counted through the nodes of all lines in order, moves to p.
  void MoveNode(int nodeIndex, complexM p);

  // Left click on a station (brush off): toggles the first station at exactly (x, y).
  void ToggleStationAt(double x, double y);
  // "Activate point in selection rectangle": marks the stations inside the active line's band
  // (rx, ry: the plot's axis ranges) and unmarks the others.
  void SelectInBand(double rx, double ry);
  // Brush: marks or unmarks stations without rebuilding the line; EndBrush rebuilds it.
  void MarkStations(const std::vector<int>& stations, bool mark);
  void EndBrush();
  // Mouse wheel under the brush: up grows, down shrinks the radius by one pixel.
  void WheelBrush(bool grow);

  // "Remove active line", "Remove all lines", "Invert line " (outside drawing mode).
  void RemoveActiveLine();
  void RemoveAllLines();
  void InvertLine();

  // Right click on a station: the input box's default text and its answer; an answer with fewer
  // than three numbers leaves the station as it was (false).
  std::string StationXYZText(int station) const;
  bool SetStationXYZ(int station, const std::string& answer);

  // "Goto Interpretation mode": rebuilds the active line; with several lines drops those without
  // stations and numbers the rest 1, 2, ...; true when the window may end with OK. When no line
  // would remain nothing is deleted and Status says why.
  bool Accept();
  // Whether the window may close: some line has a node (else Status says why).
  bool CanClose();

  // "Create lines auto": the lines become the automatic grouping of the stations.
  void CreateLinesAuto();
  // After the locations table: every line that lists two or more stations becomes the straight
  // line between the two farthest apart (the one with the smaller x + y first).
  void StraightenLines();

  // What the chart shows; rx, ry are the plot's axis ranges (for the band).
  PlotContents Plot(double rx, double ry) const;

 private:
  void SpinChanged();
  void MarkActiveLineStations();
  // Marks the stations of line index (when it exists) and unmarks all others.
  void MarkLineStationsOnly(int index);
};

}  // namespace pelvanor::survey

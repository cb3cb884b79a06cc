/*
 * Builds the exchange files for the outside contouring program as text and writes each one with
 * WriteFileAtomically. The point table holds scaled coordinates and values. The blanking text
 * follows the triangulation's border, as BoundaryRing finds it, and then the surrounding box. The
 * level file lists scaled levels with their colours. The script grids the table, loads the levels,
 * applies the colours and overlays the blanking polygon, and WriteContourHandoff writes it last.
 */
#include "views2d/contour_handoff.h"

#include <algorithm>
#include <cmath>

#include "model/model_text.h"
#include "numerics/exponent_text.h"
#include "views2d/level_file.h"
#include "views2d/surfer_script_lines.h"
#include "numerics/file_replace.h"

namespace pelvanor::views2d {

namespace {

// Twice the signed area of the triangle (a, b, c).
double DoubleArea(const complexM& a, const complexM& b, const complexM& c) {
  return (b.re - a.re) * (c.im - a.im) - (a.re - c.re) * (a.im - b.im);
}

template <typename T>
T Clamped(const std::vector<T>& values, size_t i) {
  // An index past the end gives the last entry, and an empty list gives a default value: with
  // LineColors {5, 7}, level 4 gets 7.
  return values.empty() ? T() : values[std::min(i, values.size() - 1)];
}

}  // namespace

int ContourGridSize(int pointCount) {
  // Negative counts count as 0. A count of 4 gives 10 x 2 = 20, raised to 30; 100 gives 100; 1000
  // gives 316, cut to 200.
  return int(std::lround(std::min(std::max(10.0 * std::sqrt(double(std::max(pointCount, 0))), 30.0), 200.0)));
}

std::string XyzTableText(const XyzTableInput& in) {
  std::string text = in.LogScale ? "X Y Z LOG10(Z)\r\n" : "X Y  Z\r\n";
  // Only as many points as the shortest of X, Y and Value are written.
  const size_t n = std::min({in.X.size(), in.Y.size(), in.Value.size()});
  const bool flat = n > 0 && in.Value.front() == in.Value[n - 1];
  for (size_t i = 0; i < n; ++i) {
    // With YFactor 2 or -2, Y 5 and YOffset -1 the result is 2 x 4 = 8, or -8 on an inverted axis;
    // the sign of the factor is dropped.
    double y = std::fabs(in.YFactor) * (in.Y[i] + in.YOffset);
    if (in.YInverted) y = -y;
    double z = in.Value[i] * in.ValueFactor;
    // The logarithm is taken before the nudge below, which then scales it together with Z.
    double lg = in.LogScale ? std::log10(z) : 0.0;
    if (i == 0 && flat) {
      if (in.LogScale) {
        z *= 1.0001;
        lg *= 1.0001;
      } else {
        z += 1e-6;
      }
    }
    text += FormatExponent23(in.X[i] * in.XFactor) + " " + FormatExponent23(y) + " " + FormatExponent23(z);
    // A value <= 0 has no logarithm: its LOG10 field stays blank, the table's missing value.
    if (in.LogScale && std::isfinite(lg)) text += " " + FormatExponent23(lg);
    text += "\r\n";
  }
  return text;
}

bool WriteXyzTable(const std::string& fileName, const XyzTableInput& input, std::string& error) {
  return WriteFileAtomically(fileName, XyzTableText(input), error);
}

std::vector<int> BoundaryRing(const std::vector<RingTriangle>& triangles) {
  struct Edge {
    int s, e;
  };
  std::vector<Edge> border;
  for (const RingTriangle& t : triangles)
    for (int e = 0; e < 3; ++e)
      if (!t.Hidden && t.Neighbour[e] < 0) border.push_back({t.Corner[e], t.Corner[(e + 1) % 3]});
  if (border.empty()) return {};
  std::vector<int> ring = {border[0].s, border[0].e};
  // Each step adds one border edge, so a ring that closes does so within border.size() steps.
  for (size_t step = 0; step < border.size() && ring.back() != ring.front(); ++step) {
    const int last = ring.back(), before = ring[ring.size() - 2];
    // Every search scans the whole border list and accepts an edge touching the last vertex at
    // either end, except an edge leading straight back to the vertex before.
    const auto next = std::find_if(border.begin(), border.end(), [&](const Edge& g) {
      return (g.s == last && g.e != before) || (g.e == last && g.s != before);
    });
    if (next == border.end()) break;
    ring.push_back(next->s == last ? next->e : next->s);
  }
  // Border edges (0,1), (1,2), (2,0) grow the ring 0 1, then 0 1 2, then 0 1 2 0; the repeated
  // start is then dropped.
  if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
  return ring;
}

std::string BlankingFileText(std::vector<complexM> ring, const complexM& boxMin, const complexM& boxMax,
                             double yFactor) {
  if (!ring.empty()) {
    const auto leftmost = std::min_element(ring.begin(), ring.end(),
                                           [](const complexM& a, const complexM& b) { return a.re < b.re; });
    // The ring starts at the vertex with the smallest x; on ties, the first such vertex.
    std::rotate(ring.begin(), leftmost, ring.end());
    double s = 0;
    // Orientation is judged by summing the signed areas of consecutive vertex triples; a positive
    // sum reverses the ring.
    for (size_t i = 0; i + 2 < ring.size(); ++i) s += DoubleArea(ring[i], ring[i + 1], ring[i + 2]);
    if (s > 0) std::reverse(ring.begin(), ring.end());
    const complexM first = ring.front();
    ring.push_back(first);
    // Box corners (min,min), (max,min), (max,max), (min,max) and the first ring vertex follow the
    // closed ring, joining both into one polygon: a 5-vertex ring gives the count 5 + 1 + 5 = 11.
    ring.insert(ring.end(), {{boxMin.re, boxMin.im}, {boxMax.re, boxMin.im}, {boxMax.re, boxMax.im},
                             {boxMin.re, boxMax.im}, first});
  }
  // An empty ring writes only the header "0,1".
  std::string text = std::to_string(ring.size()) + ",1\r\n";
  // Only y is multiplied by yFactor, for box corners as well as ring vertices.
  for (const complexM& p : ring) text += FormatExponent23(p.re) + " " + FormatExponent23(p.im * yFactor) + "\r\n";
  return text;
}

std::string ContourLevelFileText(const ContourLevels& levels) {
  std::vector<LevelFileEntry> entries;
  for (size_t i = 0; i < levels.Levels.size(); ++i)
    entries.push_back({LevelFileNumber(levels.Levels[i] * levels.ValueFactor), Clamped(levels.LineColors, i),
                       bool(Clamped(levels.LineVisible, i)), Clamped(levels.FillColors, i)});
  return LevelFileText(entries);
}

std::vector<std::string> ContourScriptLines(const std::string& dataFile, const std::string& gridFile,
                                            const std::string& levelFile, const std::string& blankingFile, int n,
                                            const ContourLevels& levels) {
  std::vector<std::string> lines = SurferScriptHeader();
  for (const std::string& l : SurferScriptShowLines()) lines.push_back(l);
  lines.push_back(SurferGridLine(dataFile, gridFile, n, n));
  lines.push_back("Dim map As Object");
  lines.push_back("Set map = Plot1.Shapes.AddContourMap(GridFileName:=\"" + ScriptLiteral(gridFile) + "\")");
  // The map is set up hidden and unfilled here, and is filled, shown and zoomed further down.
  for (const char* l : {"map.Visible = false", "Map.Axes(1).Title =\"X\"", "Map.Axes(3).Title =\"Z\"",
                        "Dim ContourMap As Object", "Set ContourMap=map.OverLays.Item(1)", "ContourMap.SmoothContours=4",
                        "ContourMap.FillContours=false", "ContourMap.ShowColorScale=false"})
    lines.push_back(l);
  lines.push_back("ContourMap.Levels.LoadFile(\"" + ScriptLiteral(levelFile) + "\")");
  // Script items count from 1, so level i is Item(i + 1).
  for (size_t i = 0; i < levels.Levels.size(); ++i) {
    const std::string item = "ContourMap.Levels.Item(" + std::to_string(i + 1) + ")";
    lines.push_back(item + ".Fill.ForeColor=" + RgbText(Clamped(levels.FillColors, i)));
    lines.push_back(item + ".Line.ForeColor=" + RgbText(Clamped(levels.LineColors, i)));
    // A level's line is made invisible when all isolines are off or when its own flag is off.
    if (!levels.IsolinesVisible || !Clamped(levels.LineVisible, i)) lines.push_back(item + ".Line.Style=\"invisible\"");
    lines.push_back(item + ".ShowLabel=false");
  }
  lines.push_back("ContourMap.BlankFill.ForeColor=srfColorwhite");
  lines.push_back("ContourMap.BlankFill.Pattern=\"solid\"");
  // The background takes the first fill colour, the band below the lowest level.
  lines.push_back("map.BackgroundFill.ForeColor=" + RgbText(Clamped(levels.FillColors, 0)));
  for (const char* l : {"map.BackgroundFill.Pattern=\"solid\"", "ContourMap.FillContours=true",
                        "ContourMap.ShowColorScale=true", "ContourMap.Visible=true", "SurferApp.ActiveWindow.Zoom(1)",
                        "ContourMap.ColorScale.FirstLabel=1"})
    lines.push_back(l);
  // The blanking polygon becomes a base map whose fill is set to solid white further down.
  lines.push_back("Set  Map1=Plot1.Shapes.AddBaseMap(\"" + ScriptLiteral(blankingFile) +
                  "\",\"Defaults=1,AreasToCurves=0\")");
  lines.push_back("Map1.Visible=false");
  for (int axis = 1; axis <= 4; ++axis) {
    lines.push_back("Map1.Axes.Item(" + std::to_string(axis) + ").ShowLabels=false");
    lines.push_back("Map1.Axes.Item(" + std::to_string(axis) + ").MajorTickLength=0");
  }
  for (const char* l : {"Map.Axes.Item(2).ShowLabels=false", "Map.Axes.Item(2).MajorTickLength=0",
                        "Map.Axes.Item(4).ShowLabels=false", "Map.Axes.Item(4).MajorTickLength=0",
                        "Set BLNMap=Map1.OverLays.Item(1)", "BLNMap.Fill.ForeColor=srfColorwhite",
                        "BLNMap.Fill.Pattern=\"solid\"", "map.Visible=true", "Map1.Visible=true", "End Sub"})
    lines.push_back(l);
  return lines;
}

bool WriteContourHandoff(const std::string& folder, const ContourHandoff& handoff, std::string& scriptPath,
                         std::string& error) {
  // A folder without a trailing '/' gets one; an empty folder leaves bare file names.
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string data = dir + "tmp.dat", blanking = dir + "tmp.bln", levels = dir + "tmp.lvl";
  // The count passed is the point count plus 1, the buffer size ContourGridSize expects.
  const int n = ContourGridSize(int(handoff.Points.Value.size()) + 1);
  // scriptPath is set before any write, so it holds the path even when a write fails.
  scriptPath = dir + "tmp.bas";
  // The && chain stops at the first failed write, which leaves its message in error and the later
  // files unwritten. "tmp.grd" is only named in the script, not written here.
  return WriteFileAtomically(
             blanking, BlankingFileText(handoff.Ring, handoff.BoxMin, handoff.BoxMax, handoff.Points.YFactor), error) &&
         WriteFileAtomically(levels, ContourLevelFileText(handoff.Levels), error) &&
         WriteXyzTable(data, handoff.Points, error) &&
         WriteFileAtomically(
             scriptPath,
             ScriptText(ContourScriptLines(data, dir + "tmp.grd", levels, blanking, n, handoff.Levels)), error);
}

}  // namespace pelvanor::views2d

#pragma once
// The exchange files a contour map hands to the outside contouring program: the point table
// "tmp.dat", the blanking polygon "tmp.bln", the level file "tmp.lvl" and the script "tmp.bas",
// all in the program folder. Numbers in the 23-character exponent form, CR LF. GUI thread.

#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/palettes.h"

namespace pelvanor::views2d {

// Grid columns and rows for pointCount buffer entries (points + 1): round(10 sqrt(count))
// limited to 30 .. 200.
int ContourGridSize(int pointCount);

// The points of a map as the point table writes them: data x and y, the value, and the axes'
// label factors and offset.
struct XyzTableInput {
  arofdoubleM X, Y, Value;
  double XFactor = 1.0;
  double YFactor = 1.0;
  double YOffset = 0.0;
  bool YInverted = false;  // depths come out negative
  double ValueFactor = 1.0;
  bool LogScale = false;
};

// The point table: header "X Y Z LOG10(Z)" (log scale) or "X Y  Z", then per point x XFactor,
// |YFactor| (y + YOffset) (negated on an inverted axis), value x ValueFactor and its log10. When
// the first and last values are equal, the first line's Z (and log10) is x 1.0001 on a log scale,
// + 1e-6 otherwise, so the grid gets a range. A value <= 0 on a log scale has no log10: its line
// ends after Z (a blank, missing cell; the gridding takes column 3).
std::string XyzTableText(const XyzTableInput& input);
bool WriteXyzTable(const std::string& fileName, const XyzTableInput& input, std::string& error);

// A triangle of a map's triangulation as the boundary scan reads it: its corner point indices,
// its neighbour across edge e (corners e and e + 1 mod 3; negative: none) and its hidden flag.
struct RingTriangle {
  int Corner[3] = {0, 0, 0};
  int Neighbour[3] = {-1, -1, -1};
  bool Hidden = false;
};

// The boundary ring of the triangulation as point indices, not closed: the first border edge (a
// visible triangle's edge without neighbour) in scan order, then, until the ring returns to its
// start, the first border edge that continues it without turning back. A border that does not
// close ends the ring where it stops. Empty without border edges.
std::vector<int> BoundaryRing(const std::vector<RingTriangle>& triangles);

// The blanking polygon: the boundary ring (plotted x, y of the data border, in order, not
// closed) started at its leftmost vertex, turned clockwise, closed, then the four corners of the
// box around all points and the first vertex again. First line "<count>,1", then "x y x yFactor".
std::string BlankingFileText(std::vector<complexM> ring, const complexM& boxMin, const complexM& boxMax,
                             double yFactor);

// The contour map's level table for "tmp.lvl".
struct ContourLevels {
  arofdoubleM Levels;        // stored values
  arofintM LineColors;       // per level (the last repeats)
  arofboolM LineVisible;     // per level (the last repeats)
  arofintM FillColors;       // at least Levels.size() entries
  double ValueFactor = 1.0;
  bool IsolinesVisible = true;
};
std::string ContourLevelFileText(const ContourLevels& levels);

// The script: grid dataFile into gridFile (n x n, value column 3), a filled contour map with
// levelFile and its colours, blanked by blankingFile.
std::vector<std::string> ContourScriptLines(const std::string& dataFile, const std::string& gridFile,
                                            const std::string& levelFile, const std::string& blankingFile, int n,
                                            const ContourLevels& levels);

// Writes "tmp.bln", "tmp.lvl", "tmp.dat" and, when all were written, "tmp.bas" into folder, the
// grid size from the point count; scriptPath is the script's full path. False with error when
// a file cannot be written.
struct ContourHandoff {
  XyzTableInput Points;
  std::vector<complexM> Ring;  // plotted boundary ring of the data (see BlankingFileText)
  complexM BoxMin, BoxMax;     // plotted box around all points
  ContourLevels Levels;
};
bool WriteContourHandoff(const std::string& folder, const ContourHandoff& handoff, std::string& scriptPath,
                         std::string& error);

}  // namespace pelvanor::views2d

#pragma once
// The ".mod2d" model file: one vertical section of the model (the plane shown in the 2D model
// section), as keyword text (one item per line, CR LF). Layout, in order:
//   "software: <program>." / "units: m"
//   "geocoord: x0 y0 x1 y1" (plan position of the section's end points, one decimal)
//   "topoc: " + TopoCoeff / "x_grid: " + the column positions / "z_grid: " + the depth list /
//   "topo_grid: " + the surface of each column minus its smallest value / "topo_shift: " + that
//   smallest value / "paramnumb: " + number of enabled parameters, then per enabled parameter
//   (n = 1, 2, ...): "paramname n : <short name>" / "islog n : no" / "minmaxCS n : " + the colour
//   range shown / "paramvalues n : " + one line per column (its nz values, top first) /
//   "parammin n : " + lower limits / "parammax n : " + upper limits.
// Numbers other than geocoord and counts are long reals (23-character exponent form + blank).
// Reading: lines lower-cased, a keyword counts anywhere in its line; sizes are checked against
// the file before use, and a file that fails a check adds nothing. GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "mesh/mesh_state.h"
#include "model/model_state.h"
#include "model/model_views.h"
#include "numerics/arrays.h"

namespace pelvanor::model {

struct Mod2dContent {
  std::string unit = "m";
  arofdoubleM geocoord;           // numbers of the "geocoord"/"gcoord" line
  double topoCoeff = 0;
  double topoShift = 0;
  arofdoubleM xGrid, zGrid, topoGrid;
  bool hasParamCount = false;
  int paramCount = 0;
  std::map<int, std::string> names;      // by block number n
  std::map<int, bool> logFlags;          // "islog n : yes"
  std::map<int, complexM> colourRanges;  // "minmaxcs n : min max"
  arofcomplexM cutting;                  // "cutting": (x, elevation) points of a cutting line
  std::map<int, ararofdoubleM> blocks;   // [column][row], (xGrid - 1) x (zGrid - 1)
};

// Reads and checks a ".mod2d" file. False with error set (DamagedFile, naming the file and what
// is missing) when it cannot be read, "x_grid" or "z_grid" is missing or has fewer than two
// entries or no length, "topo_grid" has another length than "x_grid", a value block comes before
// the grids, a value or limit block has fewer lines than columns before the file ends or the next
// heading, it holds no value block, a value block "paramnumb" declares is missing, or a value or
// limit line holds fewer values than the section has rows (ShortLine names it). For every line holding them, in
// file order (the last wins): "islog n" (log flag: the line holds "yes"), "minmaxcs n lo hi",
// "cutting" (its numbers taken pairwise).
bool ReadMod2d(const std::string& fileName, Mod2dContent& content, std::string& error);

// Writes the vertical plane (SectionPlaneKind 0 or 1, SectionPlaneIndex) as
// WithExtension(fileName, ".mod2d") (through a temporary file): column positions, surface profile
// and colour range from the section, depths from mesh.DepthList (one per node row), values and
// limits cut from the model. An XY plane (or no plane) writes nothing; false with error set
// then, and when the section does not show the plane's columns or writing fails.
bool ExportMod2d(const ModelState& state, const mesh::MeshState& mesh, const ModelSectionView& section,
                 const std::string& fileName, const std::string& programFileName, std::string& error);

// The point at fraction t (0..1) of the polyline's length, linear along the segment that holds
// it; false with point unchanged when t lies past the end or the polyline is empty.
bool PointAlongPolyline(const arofcomplexM& polyline, double t, complexM& point);

// Placement of a section line: its end points and the two options of the placement dialog.
struct LinePlacement {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool useAllPoints = true;       // "Use all points": keep points outside the model's plan
  bool insertTopography = true;   // "  Insert topography": surface from the node mesh
};
// The placement dialog ("Set line " + file name): returns the answer, or nullopt on Cancel.
using PlaceLine = std::function<std::optional<LinePlacement>(const std::string& caption, const LinePlacement& offered)>;

// Appends the points of one section file for parameter p (whole-name match of its short name;
// the last such block is used). The section's plan line is the "geocoord" polyline (or
// (x_grid first, 0) to (x_grid last, 0)) with its end points as placed; each node (i, j) of the
// section becomes a point at fraction (x_i - x_0) / (x_last - x_0) along it, depth by the
// topography-following rule over the file's topography (plus "topo_shift"), or over the
// surface of nodeMesh3D at the point with "Insert topography"; coordinates times the unit
// factor; value the mean of the four section cells around the node. Points outside the
// model's plan extent are dropped unless "Use all points". Returns false, points unchanged,
// for a bad file (error set), no matching block (error set) or Cancel in the dialog.
bool ImportMod2d(const ModelState& state, const arararoffloat3dM& nodeMesh3D, const std::string& fileName,
                 aroffloat3dM& points, int p, const PlaceLine& place, std::string& error);

}  // namespace pelvanor::model

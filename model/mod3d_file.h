#pragma once
// The ".mod3d" model file: the whole 3D model with the geometry of its nodes, as keyword text
// (one item per line, CR LF). Layout, in order:
//   "software: <program>." / "units: m" / "topoc: " + TopoCoeff (long real)
//   "xyt_grid: " + node counts nx+1, ny+1, nz+1
//   nx+1 lines: for j = 0..ny the x, y, z of surface node [i][j] (long reals)
//   "z_grid: " / the nz+1 depths of the node rows (fixed point, exact)
//   "paramnumb: " + number of enabled parameters, then per enabled parameter (n = 1, 2, ...):
//   "paramname n : <short name>" / "islog n : no" / "paramvalues n : " + nx*ny lines of nz values
//   (i outer, j inner, top first) / "parammin n : " + the lower limits / "parammax n : " + upper.
// Long real: 23-character exponent form followed by one blank.
// Reading: lines are lower-cased, a keyword counts anywhere in its line; counts and sizes are
// checked against the file before anything is allocated, and a file that fails a check changes
// nothing. Limits and "islog" are written but never read (the limit lines are only checked).
// Words are walked, never copied: a line costs no more than its text. GUI thread only.

#include <functional>
#include <map>
#include <string>

#include "exchange/task_file.h"
#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"
#include "model/model_state.h"
#include "model/model_views.h"
#include "numerics/arrays.h"

namespace pelvanor::model {

// Largest model a file may describe (cells), the largest the programs exchange; keeps a damaged
// count from exhausting memory.
inline constexpr long long kMaxFileModelCells = static_cast<long long>(exchange::kMaxModelCells);
// Largest number of values all value blocks of a file may hold together (two full parameters).
inline constexpr long long kMaxFileModelValues = 2 * kMaxFileModelCells;

// The content of a ".mod3d" file as read.
struct Mod3dContent {
  std::string unit = "m";
  double topoCoeff = 0;
  int nx = 0, ny = 0, nz = 0;       // cell counts (node counts minus one)
  araroffloat3dM surface;           // [i][j] surface nodes (x, y, z)
  arofdoubleM depths;               // nz + 1 depths of the node rows
  bool hasParamCount = false;
  int paramCount = 0;
  std::map<int, std::string> names;           // by block number n
  std::map<int, arararofdoubleM> blocks;      // values by block number n, nx x ny x nz
};

// Reads and checks a ".mod3d" file. False with error set (DamagedFile, naming the file and what
// is missing) when it cannot be read, lacks the node grid or the depth list, or a count does not
// fit the file (a line too short for its triples, a value or limit block with fewer lines than
// nx * ny before the file ends or the next heading, a value or limit line holding fewer than nz
// values (ShortLine names it), a value block "paramnumb" declares missing,
// depths that do not grow to a positive bottom, a depth list or value block that does not fit
// the last node grid, more than kMaxFileModelCells cells, or value blocks holding more than
// maxValues values together; refused before the block that would exceed it is allocated).
bool ReadMod3d(const std::string& fileName, Mod3dContent& content, std::string& error,
               long long maxValues = kMaxFileModelValues);

// Depth of node k of a column whose surface lies at t: min(t + (1 + c (T - t) / D_last) D[k],
// T + D[k]), T the deepest surface z, D the depth list, c the "topoc" coefficient.
double TopographyFollowingDepth(double t, double T, double c, const arofdoubleM& D, double Dk);

// Writes the model as WithExtension(fileName, ".mod3d") (through a temporary file). Depths come
// from mesh.DepthList, which must have one entry per node row; coefficient from mesh.TopoCoeff.
// False with error set when there is no model or writing fails.
bool ExportMod3d(const ModelState& state, const mesh::MeshState& mesh, const std::string& fileName,
                 const std::string& programFileName, std::string& error);

// The file becomes the new mesh and model ("MOD3D mesh&mod files"). Blocks go to the parameter
// whose short name occurs in their name (the last such block wins). The node depths follow the
// topography by TopographyFollowingDepth; the basic directions, depth list and coefficient of
// the mesh are taken from the file, the options get its layer count, start height and
// coefficient, the padded 3D node mesh is rebuilt over it (one padding row, growth 1.1, one
// extra depth row), both parameters are filled with their half-space and the file's blocks
// copied in (limits cleared); then plane, cut indices and layer grouping are reset, the extent
// recomputed and the parameter re-selected without write-back, and the hooks FitDataToMesh,
// FitAxesToMesh, ResetCanvas, SetActiveField, Refresh3DView, ShowLineProfile and
// ShowDataMap run.
// False with error set, nothing changed, for a bad file, a file without parameter blocks, or a
// grid that cannot be padded.
bool ImportMod3d(ModelState& state, mesh::MeshState& mesh, mesh::MeshOptions& options,
                 const arofdoubleM& obsSettings, ModelViews& views, const std::string& fileName,
                 std::string& error);

// A yes/no question to the user: true for Yes.
using AskYesNo = std::function<bool(const std::string& question)>;

// Puts parameter p of the file into the existing mesh ("MOD3D model files"). Only a block
// whose name is the short name of p (whole name) counts; without one the result is false and
// nothing changes (error set). When the file's node counts equal those of ModelNodes in x and
// y and its depth list has one entry per node row, ask("Dimensions fits, buid in as is?") and on
// Yes the block replaces CellValues[p] and the result is true. In every case (once a block
// matched) points receives one point per node of the file's grid (i, j, k order): x, y, z times
// the unit factor, value the mean of the eight cells around the node (indices limited to the
// grid). A bad file changes nothing (false, error set, points unchanged).
bool ImportMod3dIntoMesh(ModelState& state, const std::string& fileName, aroffloat3dM& points, int p,
                         const AskYesNo& ask, std::string& error);

}  // namespace pelvanor::model

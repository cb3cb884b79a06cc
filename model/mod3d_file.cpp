/*
 * Reads, checks, writes and imports the ".mod3d" model file. ParseMod3d walks the lower-cased
 * lines once and passes each keyword line to a reader: ReadGrid for the node grid, the "z_grid"
 * branch for depths, ReadBlock for value blocks and SkipLimitBlock for limits. Each reader moves
 * the shared line index past the lines it used, and the grid must come before the depths and the
 * blocks. ReadMod3d parses into a local content, so a failed read leaves the caller's content
 * untouched. ImportMod3d builds a new mesh, options and model before assigning any of them, while
 * ImportMod3dIntoMesh drops one matching block into the existing model or turns it into node
 * points.
 */
#include "model/mod3d_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/padded_mesh.h"
#include "mesh/survey_analysis.h"
#include "model/model_arrays.h"
#include "model/model_fills.h"
#include "model/model_text.h"
#include "model/section_handoff.h"
#include "numerics/file_replace.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::model {

namespace {

// The "xyt_grid" line at l and the node lines after it.
bool ReadGrid(const TextLines& lines, std::size_t& l, Mod3dContent& c, std::string& error) {
  arofdoubleM numbers;
  // At most three numbers are taken from the heading. "xyt_grid: 3 4 5" gives nx = 2, ny = 3, nz =
  // 4 and three node lines of twelve numbers each.
  SplitNumbers(lines[l], 0, numbers, 3);
  long long n1, n2, n3;
  if (numbers.size() < 3 || !CountOf(numbers[0], 2, 1LL << 30, n1) || !CountOf(numbers[1], 2, 1LL << 30, n2) ||
      !CountOf(numbers[2], 2, 1LL << 30, n3))
    return FailBecause(error, "the node counts of \"xyt_grid\" are not whole numbers of at least 2.");
  // The plan product is checked first, so the three-term product is only formed once the plan cell
  // count is known to be bounded. Each count is at most 2^30, so the plan product fits in a long
  // long.
  if ((n1 - 1) * (n2 - 1) > kMaxFileModelCells || (n1 - 1) * (n2 - 1) * (n3 - 1) > kMaxFileModelCells)
    return FailBecause(error, "the model has more cells than " + std::to_string(kMaxFileModelCells) + ".");
  // This counts the lines after the heading, which must cover one line per node row in x before
  // any of them is read.
  if (static_cast<long long>(lines.size() - l - 1) < n1)
    return FailBecause(error, "the file ends inside the node grid.");
  araroffloat3dM surface;
  surface.reserve(n1);
  for (long long i = 0; i < n1; ++i) {
    // Splitting stops after 3 * n2 numbers, so extra numbers on a node line are ignored rather
    // than stored.
    SplitNumbers(lines[l + 1 + i], 0, numbers, static_cast<std::size_t>(3 * n2));
    if (static_cast<long long>(numbers.size()) < 3 * n2)
      return FailBecause(error, "node line " + std::to_string(i + 1) + " holds fewer than " + std::to_string(n2) + " nodes.");
    aroffloat3dM row(n2);
    for (long long j = 0; j < n2; ++j) row[j] = {numbers[3 * j], numbers[3 * j + 1], numbers[3 * j + 2], 0, 0};
    surface.push_back(std::move(row));
  }
  // The counts and the surface are committed only after every node line has been read, so a
  // failure leaves the earlier grid in place.
  c.nx = static_cast<int>(n1 - 1), c.ny = static_cast<int>(n2 - 1), c.nz = static_cast<int>(n3 - 1);
  c.surface = std::move(surface);
  // This lands on the last node line; the caller's loop increment then moves to the line after it.
  l += n1;
  return true;
}

// The "paramvalues" line at l and the nx * ny value lines after it.
bool ReadBlock(const TextLines& lines, std::size_t& l, Mod3dContent& c, long long maxValues,
               std::string& error) {
  if (c.surface.empty() || c.depths.empty())
    return FailBecause(error, "\"paramvalues\" comes before the node grid and the depth list.");
  arofdoubleM numbers;
  SplitNumbers(lines[l], 0, numbers, 1);
  long long n;
  // Block numbers may be 0, but only 1..paramCount count as declared blocks.
  if (numbers.empty() || !CountOf(numbers[0], 0, 1LL << 30, n)) return FailBecause(error, "\"paramvalues\" has no block number.");
  const long long columns = static_cast<long long>(c.nx) * c.ny;
  if (!BlockLinesPresent(lines, l, columns, "value block " + std::to_string(n), error)) return false;
  const long long cells = columns * c.nz;
  long long held = cells;
  for (const auto& [number, values] : c.blocks)
    if (number != n) held += static_cast<long long>(values.size() * values[0].size() * values[0][0].size());
  if (held > maxValues)
    return FailBecause(error, "its value blocks hold more than " + std::to_string(maxValues) + " values.");
  // Built as the lines are read, so that a line cut short is refused before the block is held.
  arararofdoubleM block;
  block.reserve(c.nx);
  std::size_t next = l + 1;
  for (int i = 0; i < c.nx; ++i) {
    ararofdoubleM& plane = block.emplace_back();
    plane.reserve(c.ny);
    for (int j = 0; j < c.ny; ++j, ++next) {
      if (!HasValues(lines, next, c.nz, numbers))
        return FailBecause(error, ShortLine(next, "column " + std::to_string(i * static_cast<long long>(c.ny) + j + 1) +
                                                      " of value block " + std::to_string(n),
                                            numbers.size(), c.nz));
      plane.emplace_back(numbers.begin(), numbers.end());
    }
  }
  // A repeated block number replaces the earlier block.
  c.blocks[static_cast<int>(n)] = std::move(block);
  // This stops on the last value line, and the caller's increment then moves past it.
  l += columns;
  return true;
}

// One value per node of the file's grid: the mean of the eight cells around it.
void NodePoints(const Mod3dContent& c, const arararofdoubleM& block, double T, aroffloat3dM& points) {
  // The depth and the coordinates are scaled together, so the z-values keep the file's unit until
  // this factor is applied.
  const double f = UnitFactor(c.unit);
  points.clear();
  for (int i = 0; i <= c.nx; ++i)
    for (int j = 0; j <= c.ny; ++j)
      for (int k = 0; k <= c.nz; ++k) {
        const float3d& s = c.surface[i][j];
        double sum = 0;
        for (int a = i - 1; a <= i; ++a)
          for (int b = j - 1; b <= j; ++b)
            for (int d = k - 1; d <= k; ++d)
              sum += block[std::clamp(a, 0, c.nx - 1)][std::clamp(b, 0, c.ny - 1)][std::clamp(d, 0, c.nz - 1)];
        // Node row k uses depth entry k directly, so the nz + 1 depths match the nz + 1 node rows.
        const double z = TopographyFollowingDepth(s.z, T, c.topoCoeff, c.depths, c.depths[k]);
        points.push_back({s.x * f, s.y * f, z * f, sum / 8, 0});
      }
}

// This returns the largest surface z (the T of TopographyFollowingDepth). Callers use it only
// after a read has made sure the surface is present.
double DeepestSurface(const Mod3dContent& c) {
  double T = -1e30;
  for (const auto& row : c.surface)
    for (const float3d& s : row) T = std::max(T, s.z);
  return T;
}

// Basic direction (tenths of a degree, 0..1800) of the line from a to b.
int DirectionOf(const float3d& a, const float3d& b) {
  // For a = (0, 0) and b = (1, 1), atan2 gives 45 degrees, which becomes 450 tenths before
  // wrapping.
  const double degrees = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi;
  return mesh::WrapDirection(static_cast<int>(std::nearbyint(degrees * 10)));
}

bool ParseMod3d(const TextLines& lines, Mod3dContent& c, long long maxValues, std::string& error) {
  c.unit = UnitOfLines(lines);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    // Parameter name and count lines are handled first and never reach the keyword chain below.
    if (ReadParameterLine(line, c.hasParamCount, c.paramCount, c.names)) continue;
    if (HasKeyword(line, "paramvalues")) {
      if (!ReadBlock(lines, l, c, maxValues, error)) return false;
    } else if (HasKeyword(line, "parammin") || HasKeyword(line, "parammax")) {
      // Without a grid to count by the lines are left; a later value block is refused.
      if (!c.surface.empty() && !SkipLimitBlock(lines, l, static_cast<long long>(c.nx) * c.ny, c.nz, error))
        return false;
    } else if (HasKeyword(line, "topoc")) {
      // A later "topoc" line overwrites an earlier one.
      ReadFirstNumber(line, c.topoCoeff);
    } else if (HasKeyword(line, "xyt_grid")) {
      if (!ReadGrid(lines, l, c, error)) return false;
    } else if (HasKeyword(line, "z_grid")) {
      if (l + 1 >= lines.size()) return FailBecause(error, "the file ends after \"z_grid\".");
      if (c.surface.empty()) return FailBecause(error, "\"z_grid\" comes before the node grid.");
      // One depth more than the node rows is enough to tell a line too long.
      SplitNumbers(lines[++l], 0, c.depths, static_cast<std::size_t>(c.nz) + 2);
      if (static_cast<int>(c.depths.size()) != c.nz + 1)
        return FailBecause(error, std::string("\"z_grid\" holds ") +
                                      (static_cast<int>(c.depths.size()) > c.nz + 1 ? "more than " : "") +
                                      std::to_string(std::min<std::size_t>(c.depths.size(), c.nz + 1)) +
                                      " depths for " + std::to_string(c.nz + 1) + " node rows.");
      // The negated comparison also refuses NaN, and this bottom depth is the divisor of the
      // flattening term.
      if (!(c.depths.back() > 0) || !std::isfinite(c.depths.back()))
        return FailBecause(error, "the last depth of \"z_grid\" is not a positive number.");
    }
  }
  if (c.surface.empty()) return FailBecause(error, "it holds no node grid (\"xyt_grid\").");
  if (c.depths.empty()) return FailBecause(error, "it holds no depth list (\"z_grid\").");
  // A "paramnumb" declaration needs its value blocks here. Without the declaration, ParseMod3d
  // lets any number of blocks through.
  if (!EveryDeclaredBlockPresent(c.hasParamCount, c.paramCount, c.blocks, error)) return false;
  // Every count against every other once the last declaration is read: a grid declared again
  // after "z_grid" or a block changes the shape they need.
  if (static_cast<int>(c.depths.size()) != c.nz + 1)
    return FailBecause(error, "\"z_grid\" holds " + std::to_string(c.depths.size()) + " depths for " +
                                  std::to_string(c.nz + 1) + " node rows.");
  // Every block was built with the grid that held when it was read, so a later "xyt_grid" can
  // leave it the wrong shape.
  for (const auto& [n, block] : c.blocks)
    if (static_cast<int>(block.size()) != c.nx || static_cast<int>(block[0].size()) != c.ny ||
        static_cast<int>(block[0][0].size()) != c.nz)
      return FailBecause(error, "value block " + std::to_string(n) + " does not match the node grid.");
  return true;
}

}  // namespace

double TopographyFollowingDepth(double t, double T, double c, const arofdoubleM& D, double Dk) {
  // A depth list ending at 0 gives no flattening term (instead of a division by zero).
  const double flattening = !D.empty() && D.back() != 0 ? c * (T - t) / D.back() : 0.0;
  // The result is the smaller of the stretched depth and the deepest surface plus Dk. With t =
  // 100, T = 120, c = 0.5, D_last = 200 and Dk = 50, the flattening is 0.05 and the result is
  // min(152.5, 170) = 152.5. With c = 1 and Dk = 200, both sides are 320, so the bottom row
  // flattens to T + D_last.
  return std::min(t + (1 + flattening) * Dk, T + Dk);
}

bool ReadMod3d(const std::string& fileName, Mod3dContent& content, std::string& error, long long maxValues) {
  TextLines lines;
  if (!ReadLowerCaseLines(fileName, lines, error)) return false;
  Mod3dContent c;
  // DamagedFile wraps the message from the parser, so the message names the file as well as the
  // failed check.
  if (!ParseMod3d(lines, c, maxValues, error)) {
    error = DamagedFile(fileName, error);
    return false;
  }
  content = std::move(c);
  return true;
}

bool ExportMod3d(const ModelState& state, const mesh::MeshState& mesh, const std::string& fileName,
                 const std::string& programFileName, std::string& error) {
  const int nx = CellCountX(state), ny = CellCountY(state), nz = CellCountZ(state);
  // ModelNodes must have one plane per node in x, because one node line is written per plane.
  if (nx < 1 || ny < 1 || nz < 1 || static_cast<int>(state.ModelNodes.size()) != nx + 1) {
    error = "There is no model to export.";
    return false;
  }
  if (static_cast<int>(mesh.DepthList.size()) != nz + 1) {
    error = "The depth list of the mesh does not match the model's layers.";
    return false;
  }
  const std::string crlf = "\r\n";
  std::string t = "software: " + SoftwareLine(programFileName) + crlf + "units: m" + crlf;
  t += "topoc: " + LongReals({mesh.TopoCoeff}) + crlf;
  t += "xyt_grid: " + std::to_string(nx + 1) + " " + std::to_string(ny + 1) + " " + std::to_string(nz + 1) + crlf;
  for (const auto& plane : state.ModelNodes) {
    arofdoubleM row;
    // Element 0 of each node column is taken as its surface node, so each line holds the x, y, z
    // of every j in turn.
    for (const auto& column : plane) row.insert(row.end(), {column[0].x, column[0].y, column[0].z});
    t += LongReals(row) + crlf;
  }
  // The depths go on the line after the heading, which is where the reader looks for them.
  t += "z_grid: " + crlf;
  for (std::size_t k = 0; k < mesh.DepthList.size(); ++k) t += (k ? " " : "") + ExactFixed(mesh.DepthList[k]);
  t += crlf;
  // Only the first two enable flags are counted here, while the loop below walks all
  // kParameterCount parameters.
  const int count = static_cast<int>(state.ParameterEnabled[0]) + static_cast<int>(state.ParameterEnabled[1]);
  t += "paramnumb: " + std::to_string(count) + crlf;
  int n = 0;
  for (int p = 0; p < kParameterCount; ++p) {
    if (!state.ParameterEnabled[p]) continue;
    const std::string sn = std::to_string(++n);
    t += ParameterHeading(sn, ParameterShortName[p]);
    t += "paramvalues " + sn + " : " + crlf;
    for (const auto& plane : state.CellValues[p])
      for (const auto& column : plane) t += LongReals(column) + crlf;
    for (int bound = 0; bound < 2; ++bound) {
      t += (bound ? "parammax " : "parammin ") + sn + " : " + crlf;
      for (const auto& plane : state.CellLimits[p])
        for (const auto& column : plane) t += LimitReals(column, bound) + crlf;
    }
  }
  return WriteFileAtomically(WithExtension(fileName, ".mod3d"), t, error);
}

bool ImportMod3d(ModelState& state, mesh::MeshState& mesh, mesh::MeshOptions& options,
                 const arofdoubleM& obsSettings, ModelViews& views, const std::string& fileName,
                 std::string& error) {
  Mod3dContent c;
  if (!ReadMod3d(fileName, c, error)) return false;
  // A file without "paramnumb" also has a paramCount of 0 and is refused here.
  if (c.paramCount == 0) {
    error = "The model file holds no parameter blocks (\"paramnumb\").";
    return false;
  }
  const int nx = c.nx, ny = c.ny, nz = c.nz;
  const double T = DeepestSurface(c);
  const arofdoubleM& D = c.depths;

  // Mesh of the file: XY nodes, topography points, node depths and model nodes.
  ararofcomplexM xy(nx + 1, arofcomplexM(ny + 1));
  arararofdoubleM depths(nx + 1, ararofdoubleM(ny + 1, arofdoubleM(nz + 1)));
  aroffloat3dM topo;
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) {
      const float3d& s = c.surface[i][j];
      xy[i][j] = {s.x, s.y};
      topo.push_back({s.x, s.y, s.z, 0, 0});
      // Row 0 is the surface z itself, and rows 1..nz follow the topography-following rule.
      depths[i][j][0] = s.z;
      for (int k = 1; k <= nz; ++k) depths[i][j][k] = TopographyFollowingDepth(s.z, T, c.topoCoeff, D, D[k]);
    }

  // Options and directions of the file's grid, then the padded mesh over it.
  mesh::MeshState newMesh = mesh;
  mesh::MeshOptions newOptions = options;
  std::string ignored;
  // The settings error is dropped, and the mesh and options are changed only in these copies.
  mesh::ApplyMeshSettings(newMesh.MeshSettings, newOptions, newMesh, ignored);
  // Direction 1 runs along j from the first surface node and direction 2 runs along i.
  newMesh.BasicDirection1 = DirectionOf(c.surface[0][0], c.surface[0][ny]);
  newMesh.BasicDirection2 = DirectionOf(c.surface[0][0], c.surface[nx][0]);
  newOptions.zRows = std::clamp(nz, mesh::kZRowsMin, mesh::kZRowsMax);
  // The start height is the first layer's thickness: with D = {0, 10, 30, 60} it is "10.0".
  newOptions.startHeightText = FormatNumber(std::fabs(D[0] - D[1]), 1, 1);
  newOptions.topoCoeffText = FormatNumber(c.topoCoeff, 1, 1);
  ararofcomplexM padded;
  // With one padding row and growth 1.1 the padded grid is indexed up to (nx + 3) x (ny + 3), as
  // the loop below uses it.
  if (!mesh::BuildPaddedXYMesh(1, 1.1, xy, newMesh.BasicDirection1, newMesh.BasicDirection2, obsSettings, padded,
                               error))
    return false;
  newMesh.MeshSettings = mesh::GetMeshSettings(newOptions, newMesh);

  // Engine mesh: the padded nodes with one far row below the file's depths.
  arofdoubleM extended = D;
  // One far row is added below the file's depths. For D = {0, 10, 30, 60} it lies at 60 + 30 + 0.5
  // * 60 = 120.
  extended.push_back(D.back() + (D.size() >= 2 ? D[D.size() - 2] : 0.0) + 0.5 * std::fabs(D[0] - D.back()));
  arararoffloat3dM nodeMesh(nx + 3, araroffloat3dM(ny + 3, aroffloat3dM(nz + 2)));
  for (int i = 0; i < nx + 3; ++i)
    for (int j = 0; j < ny + 3; ++j) {
      // Padding nodes take the surface of the nearest edge node, because the index is shifted by
      // the padding row and clamped.
      const double t = c.surface[std::clamp(i - 1, 0, nx)][std::clamp(j - 1, 0, ny)].z;
      for (int k = 0; k < nz + 2; ++k)
        nodeMesh[i][j][k] = {padded[i][j].re, padded[i][j].im, TopographyFollowingDepth(t, T, c.topoCoeff, D, extended[k]), 0, 0};
    }

  // Model of the file: half-space, then the matching blocks.
  ModelState model = state;
  model.ModelNodes.clear();
  for (int p = 0; p < kParameterCount; ++p) model.CellValues[p].clear(), model.CellLimits[p].clear();
  BuildModelArrays(model, xy, depths);
  for (int p = 0; p < kParameterCount; ++p) FillHalfspace(model, p);
  for (const auto& [n, block] : c.blocks) {
    const auto name = c.names.find(n);
    if (name == c.names.end()) continue;
    for (int p = 0; p < kParameterCount; ++p)
      if (name->second.find(ParameterShortName[p]) != std::string::npos) model.CellValues[p] = block;
  }
  model.CutPlaneIndex = {0, 0, 0};
  model.SectionPlaneIndex = 0;
  model.LayerGrouping.resize(nz);
  for (int k = 0; k < nz; ++k) model.LayerGrouping[k] = {1, 1, k};
  model.ModelExtent = ComputeModelExtent(model.ModelNodes);

  // Everything checked and built: take it over.
  newMesh.MeshNodesXY = std::move(xy);
  newMesh.NodeDepths = std::move(depths);
  newMesh.TopoPoints = std::move(topo);
  newMesh.DepthList = D;
  newMesh.TopoCoeff = c.topoCoeff;
  newMesh.NodeMesh3D = std::move(nodeMesh);
  mesh = std::move(newMesh);
  options = std::move(newOptions);
  state = std::move(model);

  CallHook(views.hooks.FitDataToMesh);
  CallHook(views.hooks.FitAxesToMesh);
  CallHook(views.hooks.ResetCanvas);
  const int previous = state.ActiveParameter == 1 ? 1 : 0;
  // The active parameter is cleared before selecting, so SelectModelParameter sees no current
  // parameter.
  state.ActiveParameter = -1;
  SelectModelParameter(state, views, previous);
  CallHook(views.hooks.SetActiveField, state.ActiveParameter);
  CallHook(views.hooks.Refresh3DView);
  CallHook(views.hooks.ShowLineProfile);
  CallHook(views.hooks.ShowDataMap);
  return true;
}

bool ImportMod3dIntoMesh(ModelState& state, const std::string& fileName, aroffloat3dM& points, int p,
                         const AskYesNo& ask, std::string& error) {
  // A parameter index out of range returns false without setting error.
  if (p < 0 || p >= kParameterCount) return false;
  Mod3dContent c;
  if (!ReadMod3d(fileName, c, error)) return false;
  // Without a "paramnumb" line, only block 1 can match.
  const int count = c.hasParamCount ? c.paramCount : 1;
  const arararofdoubleM* block = nullptr;
  for (const auto& [n, values] : c.blocks) {
    const auto name = c.names.find(n);
    // The name must match exactly, and the highest-numbered matching block wins.
    if (n >= 1 && n <= count && name != c.names.end() && name->second == ParameterShortName[p]) block = &values;
  }
  if (!block) {
    error = std::string("The model file holds no block of \"") + ParameterShortName[p] + "\".";
    return false;
  }
  const auto& nodes = state.ModelNodes;
  bool builtIn = false;
  if (static_cast<int>(nodes.size()) == c.nx + 1 && !nodes.empty() && static_cast<int>(nodes[0].size()) == c.ny + 1 &&
      !nodes[0].empty() && nodes[0][0].size() == c.depths.size() && ask && ask("Dimensions fits, buid in as is?")) {
    state.CellValues[p] = *block;
    builtIn = true;
  }
  // The points are made whether or not the block was built in, so the return value reports only
  // the build-in.
  NodePoints(c, *block, DeepestSurface(c), points);
  return builtIn;
}

}  // namespace pelvanor::model

/*
 * Reads and writes the .mod2d section format and imports a section into 3D points. ParseMod2d
 * walks the lower-cased lines once and dispatches on keywords. ReadBlock sizes each value block
 * from x_grid and z_grid, so the grids must come first, and limit blocks are skipped. ParseMod2d
 * then checks grid shapes, block shapes and the declared parameter count. ExportMod2d writes one
 * vertical model plane with CRLF line ends in a single atomic write. ImportMod2d lets the caller
 * place the file's line on the plan and turns each grid node into a point carrying the mean of its
 * adjoining cells.
 */
#include "model/mod2d_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "mesh/plane_geometry.h"
#include "model/mod3d_file.h"
#include "model/model_arrays.h"
#include "model/model_planes.h"
#include "model/model_text.h"
#include "numerics/file_replace.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::model {

namespace {

bool ReadBlock(const TextLines& lines, std::size_t& l, Mod2dContent& c, std::string& error) {
  if (c.xGrid.size() < 2 || c.zGrid.size() < 2)
    return FailBecause(error, "\"paramvalues\" comes before \"x_grid\" and \"z_grid\".");
  arofdoubleM numbers;
  SplitNumbers(lines[l], 0, numbers, 1);
  long long n;
  // The block number must be a count from 0 to 2^30.
  if (numbers.empty() || !CountOf(numbers[0], 0, 1LL << 30, n)) return FailBecause(error, "\"paramvalues\" has no block number.");
  const std::size_t columns = c.xGrid.size() - 1, rows = c.zGrid.size() - 1;
  // Example: an x_grid of 4 positions and a z_grid of 3 need 3 following lines of 2 values each.
  if (!BlockLinesPresent(lines, l, static_cast<long long>(columns), "value block " + std::to_string(n), error))
    return false;
  ararofdoubleM block(columns);
  for (std::size_t i = 0; i < columns; ++i) {
    if (!HasValues(lines, l + 1 + i, rows, numbers))
      return FailBecause(error, ShortLine(l + 1 + i, "column " + std::to_string(i + 1) + " of value block " + std::to_string(n),
                                          numbers.size(), rows));
    block[i] = numbers;
  }
  // A repeated block number replaces the earlier block.
  c.blocks[static_cast<int>(n)] = std::move(block);
  // l ends on the last column line; the caller's ++l moves past it.
  l += columns;
  return true;
}

// The numbers of the line after a keyword line.
bool NextLineNumbers(const TextLines& lines, std::size_t& l, arofdoubleM& numbers, std::string& error) {
  if (l + 1 >= lines.size()) return FailBecause(error, "the file ends after \"" + std::string(lines[l]) + "\".");
  // l moves to the number line, so the main loop does not read it again as a keyword line.
  SplitNumbers(lines[++l], 0, numbers);
  return true;
}

// "islog n", "minmaxcs n lo hi" and "cutting": true when the line is one of them.
bool ReadPictureLine(std::string_view line, Mod2dContent& c) {
  arofdoubleM numbers;
  long long n = 0;
  const bool numbered = HasKeyword(line, "islog") || HasKeyword(line, "minmaxcs");
  if (numbered) {
    SplitNumbers(line, 0, numbers, 3);
    // A malformed islog or minmaxcs line is still consumed and changes nothing.
    if (numbers.empty() || !CountOf(numbers[0], 0, 1LL << 30, n)) return true;
    if (HasKeyword(line, "islog")) c.logFlags[static_cast<int>(n)] = HasKeyword(line, "yes");
    else if (numbers.size() >= 3) c.colourRanges[static_cast<int>(n)] = {numbers[1], numbers[2]};
    return true;
  }
  if (!HasKeyword(line, "cutting")) return false;
  SplitNumbers(line, 0, numbers);
  c.cutting.clear();
  // Numbers are taken in (x, y) pairs, and an odd last number is dropped.
  for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) c.cutting.push_back({numbers[k], numbers[k + 1]});
  return true;
}

// An empty profile gives 0.
double MaxOf(const arofdoubleM& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

bool ParseMod2d(const TextLines& lines, Mod2dContent& c, std::string& error) {
  c.unit = UnitOfLines(lines);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    bool ok = true;
    // Parameter and picture lines are tried before the other keywords, so their lines never reach
    // the chain below.
    if (ReadParameterLine(line, c.hasParamCount, c.paramCount, c.names)) continue;
    if (ReadPictureLine(line, c)) continue;
    if (HasKeyword(line, "paramvalues")) {
      ok = ReadBlock(lines, l, c, error);
    } else if (HasKeyword(line, "parammin") || HasKeyword(line, "parammax")) {
      // Without columns to count by the lines are left; a later value block is refused.
      ok = c.xGrid.size() < 2 || c.zGrid.size() < 2 ||
           SkipLimitBlock(lines, l, static_cast<long long>(c.xGrid.size()) - 1, c.zGrid.size() - 1, error);
    } else if (HasKeyword(line, "geocoord") || HasKeyword(line, "gcoord")) {
      SplitNumbers(line, 0, c.geocoord);
    } else if (HasKeyword(line, "topoc")) {
      ReadFirstNumber(line, c.topoCoeff);
    } else if (HasKeyword(line, "topo_shift")) {
      ReadFirstNumber(line, c.topoShift);
    } else if (HasKeyword(line, "x_grid")) {
      ok = NextLineNumbers(lines, l, c.xGrid, error);
    } else if (HasKeyword(line, "z_grid")) {
      ok = NextLineNumbers(lines, l, c.zGrid, error);
    } else if (HasKeyword(line, "topo_grid")) {
      ok = NextLineNumbers(lines, l, c.topoGrid, error);
    }
    if (!ok) return false;
  }
  if (c.xGrid.size() < 2 || !(c.xGrid.back() != c.xGrid.front()))
    return FailBecause(error, "\"x_grid\" needs at least two different positions.");
  // Written as !(> 0), so a NaN bottom is refused too.
  if (c.zGrid.size() < 2 || !(c.zGrid.back() > 0))
    return FailBecause(error, "\"z_grid\" needs depths down to a positive bottom.");
  // A missing profile means flat ground at 0.
  if (c.topoGrid.empty()) c.topoGrid.assign(c.xGrid.size(), 0.0);
  if (c.topoGrid.size() != c.xGrid.size())
    return FailBecause(error, "\"topo_grid\" and \"x_grid\" differ in length.");
  // A grid declared again after a block leaves that block in the old shape.
  for (const auto& [n, block] : c.blocks)
    if (block.size() != c.xGrid.size() - 1 || block.front().size() != c.zGrid.size() - 1)
      return FailBecause(error, "value block " + std::to_string(n) + " does not match \"x_grid\" and \"z_grid\".");
  if (c.blocks.empty()) return FailBecause(error, "it holds no value block (\"paramvalues\").");
  // Finally every block that the parameter count declares must be present.
  return EveryDeclaredBlockPresent(c.hasParamCount, c.paramCount, c.blocks, error);
}

}  // namespace

bool ReadMod2d(const std::string& fileName, Mod2dContent& content, std::string& error) {
  TextLines lines;
  if (!ReadLowerCaseLines(fileName, lines, error)) return false;
  Mod2dContent c;
  // On failure content keeps its old value, and the error names the file.
  if (!ParseMod2d(lines, c, error)) {
    error = DamagedFile(fileName, error);
    return false;
  }
  content = std::move(c);
  return true;
}

bool ExportMod2d(const ModelState& state, const mesh::MeshState& mesh, const ModelSectionView& section,
                 const std::string& fileName, const std::string& programFileName, std::string& error) {
  const int kind = state.SectionPlaneKind;
  // Kind 0 runs along x across nx columns at plane r of 0..ny; kind 1 runs along y.
  if (kind != 0 && kind != 1) {
    error = "Only a vertical plane (XZ or YZ) can be saved as a section.";
    return false;
  }
  const int nx = CellCountX(state), ny = CellCountY(state), nz = CellCountZ(state);
  // The mesh must have one depth per layer boundary: nz + 1.
  if (nx < 1 || static_cast<int>(mesh.DepthList.size()) != nz + 1) {
    error = "The depth list of the mesh does not match the model's layers.";
    return false;
  }
  const arofdoubleM& positions = section.ColumnPositions();
  const arofdoubleM& top = section.TopProfile();
  const std::size_t columns = kind == 0 ? nx : ny;
  if (positions.size() != columns + 1 || top.size() != columns + 1) {
    error = "The section does not show the plane to be saved.";
    return false;
  }
  const int r = std::clamp(state.SectionPlaneIndex, 0, kind == 0 ? ny : nx);
  const auto& nodes = state.ModelNodes;
  // geocoord holds the surface nodes at the two ends of the plane.
  const float3d a = kind == 0 ? nodes[0][r][0] : nodes[r][0][0];
  const float3d b = kind == 0 ? nodes[nx][r][0] : nodes[r][ny][0];
  // Example: top 102, 100, 105 gives topo_shift 100 and topo_grid 2, 0, 5.
  const double shift = *std::min_element(top.begin(), top.end());
  arofdoubleM relativeTop(top);
  for (double& t : relativeTop) t -= shift;

  const std::string crlf = "\r\n";
  std::string t = "software: " + SoftwareLine(programFileName) + crlf + "units: m" + crlf;
  t += JoinNumbers({a.x, a.y, b.x, b.y}, "geocoord: ", 1, 1) + crlf;
  t += "topoc: " + LongReals({mesh.TopoCoeff}) + crlf;
  t += "x_grid: " + crlf + LongReals(positions) + crlf;
  t += "z_grid: " + crlf + LongReals(mesh.DepthList) + crlf;
  t += "topo_grid: " + crlf + LongReals(relativeTop) + crlf;
  t += "topo_shift: " + LongReals({shift}) + crlf;
  // Blocks are numbered 1.. among the enabled parameters only.
  t += "paramnumb: " + std::to_string(int(state.ParameterEnabled[0]) + int(state.ParameterEnabled[1])) + crlf;
  const complexM range = section.ColorRange();
  int n = 0;
  for (int p = 0; p < kParameterCount; ++p) {
    if (!state.ParameterEnabled[p]) continue;
    const std::string sn = std::to_string(++n);
    t += ParameterHeading(sn, ParameterShortName[p]);
    // Every parameter gets the same colour range, the section's current one.
    t += "minmaxCS " + sn + " : " + LongReals({range.re, range.im}) + crlf;
    ararofdoubleM values;
    ararofcomplexM limits;
    ExtractPlaneValues(kind, state.SectionPlaneIndex, state.CellValues[p], values);
    ExtractPlaneLimits(kind, state.SectionPlaneIndex, state.CellLimits[p], limits);
    t += "paramvalues " + sn + " : " + crlf;
    for (const auto& column : values) t += LongReals(column) + crlf;
    // bound 0 writes parammin, bound 1 parammax.
    for (int bound = 0; bound < 2; ++bound) {
      t += (bound ? "parammax " : "parammin ") + sn + " : " + crlf;
      for (const auto& column : limits) t += LimitReals(column, bound) + crlf;
    }
  }
  return WriteFileAtomically(WithExtension(fileName, ".mod2d"), t, error);
}

// t is a fraction of the total length.
bool PointAlongPolyline(const arofcomplexM& polyline, double t, complexM& point) {
  if (polyline.empty()) return false;
  double L = 0;
  for (std::size_t k = 1; k < polyline.size(); ++k)
    L += std::hypot(polyline[k].re - polyline[k - 1].re, polyline[k].im - polyline[k - 1].im);
  // A zero or NaN length places only t near 0, at the first vertex.
  if (!(L > 0)) {
    if (t > 1e-7) return false;
    point = polyline[0];
    return true;
  }
  double before = 0, f = 0;
  for (std::size_t k = 1; k < polyline.size(); ++k) {
    before = f;
    f += std::hypot(polyline[k].re - polyline[k - 1].re, polyline[k].im - polyline[k - 1].im) / L;
    // The 1e-7 slack lets t = 1 land on the last segment despite rounding in the running sum f.
    if (t <= f + 1e-7) {
      // Example: vertices (0,0), (3,0), (3,4), length 7, t = 0.5: the first f = 3/7 is too small;
      // then u = (0.5 - 3/7)/(4/7) = 0.125 gives (3, 0.5). A zero-length segment gives u = 0.
      const double u = f > before ? (t - before) / (f - before) : 0.0;
      point = {polyline[k - 1].re + u * (polyline[k].re - polyline[k - 1].re),
               polyline[k - 1].im + u * (polyline[k].im - polyline[k - 1].im)};
      return true;
    }
  }
  // t beyond 1 + 1e-7 finds no segment.
  return false;
}

bool ImportMod2d(const ModelState& state, const arararoffloat3dM& nodeMesh3D, const std::string& fileName,
                 aroffloat3dM& points, int p, const PlaceLine& place, std::string& error) {
  if (p < 0 || p >= kParameterCount) return false;
  Mod2dContent c;
  if (!ReadMod2d(fileName, c, error)) return false;
  const ararofdoubleM* block = nullptr;
  // When several blocks carry the parameter's name, the last one found is used.
  for (const auto& [n, values] : c.blocks) {
    const auto name = c.names.find(n);
    if (name != c.names.end() && name->second == ParameterShortName[p]) block = &values;
  }
  if (!block) {
    error = std::string("The section file holds no block of \"") + ParameterShortName[p] + "\".";
    return false;
  }
  arofcomplexM polyline;
  // Four or more geocoord numbers give the line's vertices; otherwise the x grid is laid along the
  // x axis at y = 0.
  if (c.geocoord.size() > 3)
    for (std::size_t k = 0; k + 1 < c.geocoord.size(); k += 2) polyline.push_back({c.geocoord[k], c.geocoord[k + 1]});
  else
    polyline = {{c.xGrid.front(), 0}, {c.xGrid.back(), 0}};
  LinePlacement offered{polyline.front().re, polyline.front().im, polyline.back().re, polyline.back().im, true, true};
  const std::optional<LinePlacement> placed =
      place ? place("Set line " + std::filesystem::path(fileName).filename().string(), offered) : offered;
  // A cancelled placement returns false with error untouched.
  if (!placed) return false;
  // Only the end points move; inner vertices stay where the file put them.
  polyline.front() = {placed->x0, placed->y0};
  polyline.back() = {placed->x1, placed->y1};

  const double factor = UnitFactor(c.unit);
  const std::size_t nI = c.xGrid.size(), nJ = c.zGrid.size();
  arofdoubleM topo = c.topoGrid;
  arofcomplexM plan(nI);
  for (std::size_t i = 0; i < nI; ++i) {
    // Preset to the end so a fraction past 1 falls back to the last vertex. Example: x_grid 0, 10,
    // 40 gives fractions 0, 0.25 and 1.
    plan[i] = polyline.back();
    PointAlongPolyline(polyline, (c.xGrid[i] - c.xGrid[0]) / (c.xGrid.back() - c.xGrid[0]), plan[i]);
    if (placed->insertTopography)
      topo[i] = mesh::InterpolateGridValue(nodeMesh3D, plan[i].re, plan[i].im) / factor;
  }
  const double T = MaxOf(topo);
  // The file's profile is relative to its shift; an inserted surface is absolute.
  const double shift = placed->insertTopography ? 0.0 : c.topoShift;
  const ModelExtentBox& e = state.ModelExtent;
  aroffloat3dM added;
  for (std::size_t i = 0; i < nI; ++i) {
    const bool inside = plan[i].re >= e.xMin && plan[i].re <= e.xMax && plan[i].im >= e.yMin && plan[i].im <= e.yMax;
    if (!placed->useAllPoints && !inside) continue;
    for (std::size_t j = 0; j < nJ; ++j) {
      double sum = 0;
      // Each node averages the up to four cells around it, and clamping repeats edge cells: node
      // (0, 0) adds cell (0, 0) four times.
      for (int a = int(i) - 1; a <= int(i); ++a)
        for (int b = int(j) - 1; b <= int(j); ++b)
          sum += (*block)[std::clamp(a, 0, int(nI) - 2)][std::clamp(b, 0, int(nJ) - 2)];
      // The shift is added after the topography-following depth, and only for the file's relative
      // profile.
      const double z = TopographyFollowingDepth(topo[i], T, c.topoCoeff, c.zGrid, c.zGrid[j]) + shift;
      added.push_back({plan[i].re * factor, plan[i].im * factor, z * factor, sum / 4, 0});
    }
  }
  // Points are appended only once every node is built; existing points are kept.
  points.insert(points.end(), added.begin(), added.end());
  return true;
}

}  // namespace pelvanor::model

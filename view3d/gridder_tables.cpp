/*
 * Writes two tab-separated text tables for an outside gridding step. The first has one row per
 * mesh node with its position and the active parameter's shown value. The second, the blanking
 * table, has points flagged 1 or 0. Each table is streamed by a lambda passed to
 * WriteFileAtomically. The blanking table is written only after the value table succeeds, and it
 * goes into the same folder. ExportGridderTables drives both. WriteBlankingNode adds, per node,
 * its cell centre, top-face points and outward side points, all derived with CellCentre and
 * ExtendPoint.
 */
#include "view3d/gridder_tables.h"

#include <filesystem>
#include <ostream>

#include "numerics/exponent_text.h"
#include "model/model_text.h"
#include "view3d/export_values.h"
#include "numerics/file_replace.h"

namespace pelvanor {

namespace {

constexpr const char* kLineEnd = "\r\n";

void WritePosition(std::ostream& out, const float3d& n) {
  // z is negated in every position written here; the trailing TAB leaves the next column (value or
  // blank flag) to the caller.
  out << FormatExponent23(n.x) << '\t' << FormatExponent23(n.y) << '\t'
      << FormatExponent23(-n.z) << '\t';
}

void WriteBlankingPoint(std::ostream& out, const float3d& n, int blank) {
  WritePosition(out, n);
  out << blank << kLineEnd;
}

// Callers pass only 4 or 8 points, so the divisions never divide by zero.
float3d Mean(const float3d* points, int n) {
  float3d m;
  for (int c = 0; c < n; ++c) {
    m.x += points[c].x;
    m.y += points[c].y;
    m.z += points[c].z;
  }
  m.x /= n;
  m.y /= n;
  m.z /= n;
  return m;
}

// WriteTopFacePoints: for a cell of the top layer, the centre of its top face T (blank f) and
// two points above it on the line from M, the mean of the cell's corners at k = 1.
void WriteTopFacePoints(std::ostream& out, const arararoffloat3dM& nodes, int i, int j, int k, int f) {
  // Only cells of the first layer get these points; the caller's k < nz check guarantees the k = 1
  // corners exist.
  if (k != 0) return;
  const float3d top[4] = {nodes[i][j][0], nodes[i + 1][j][0], nodes[i][j + 1][0], nodes[i + 1][j + 1][0]};
  const float3d below[4] = {nodes[i][j][1], nodes[i + 1][j][1], nodes[i][j + 1][1], nodes[i + 1][j + 1][1]};
  const float3d t = Mean(top, 4), m = Mean(below, 4);
  // With t the top-face centre and m the mean one layer down, t = 0 gives t itself; if t.z = 0 and
  // m.z = 10, the other two points get z = -2 and z = -10, beyond the top face away from m.
  WriteBlankingPoint(out, ExtendPoint(t, m, 0.0), f);
  WriteBlankingPoint(out, ExtendPoint(t, m, 0.2), 1);
  WriteBlankingPoint(out, ExtendPoint(t, m, 1.0), 1);
}

void WriteBlankingNode(std::ostream& out, const model::ModelState& model, const CellCounts& c, int i, int j, int k) {
  const arararoffloat3dM& n = model.ModelNodes;
  // The column's mask decides the flag for the node, its cell centre and its top-face points
  // alike.
  const bool masked = ColumnMasked(model, i, j);
  const int b = masked ? 1 : 0;
  WriteBlankingPoint(out, n[i][j][k], b);
  // Nodes with an index equal to a cell count lie on the far faces and start no cell, so they
  // write only their own point.
  if (i < c.nx && j < c.ny && k < c.nz) {
    WriteBlankingPoint(out, CellCentre(n, i, j, k), b);
    WriteTopFacePoints(out, n, i, j, k, b);
  }
  // Masked nodes get no outward side points.
  if (masked) return;
  // The sides in the order -x, +x, -y, +y, top, bottom: whether the side is open and the
  // neighbour the outward points are reflected from.
  struct Side {
    bool open;
    int ni, nj, nk;
  };
  // Each open test also demands that the reflected neighbour exists: the -x side needs i < nx so
  // node i+1 is there, the bottom needs k > 0 so node k-1 is there.
  const Side sides[] = {
      {(i == 0 || ColumnMasked(model, i - 1, j)) && i < c.nx, i + 1, j, k},
      {(i == c.nx || ColumnMasked(model, i + 1, j)) && i > 0, i - 1, j, k},
      {(j == 0 || ColumnMasked(model, i, j - 1)) && j < c.ny, i, j + 1, k},
      {(j == c.ny || ColumnMasked(model, i, j + 1)) && j > 0, i, j - 1, k},
      {k == 0 && k < c.nz, i, j, k + 1},
      {k == c.nz && k > 0, i, j, k - 1},
  };
  for (const Side& s : sides) {
    if (!s.open) continue;
    // The neighbour node is reflected through this node: node x = 100, neighbour x = 110 gives x =
    // 98 at 0.2 and x = 90 at 1.0.
    WriteBlankingPoint(out, ExtendPoint(n[i][j][k], n[s.ni][s.nj][s.nk], 0.2), 1);
    WriteBlankingPoint(out, ExtendPoint(n[i][j][k], n[s.ni][s.nj][s.nk], 1.0), 1);
  }
}

}  // namespace

float3d CellCentre(const arararoffloat3dM& nodes, int i, int j, int k) {
  // Corner indices run over the cell's i, i+1, j, j+1 and k, k+1 nodes, so every index must be
  // below the node count minus one.
  const float3d corners[8] = {nodes[i][j][k],         nodes[i + 1][j][k],         nodes[i][j + 1][k],
                              nodes[i + 1][j + 1][k], nodes[i][j][k + 1],         nodes[i + 1][j][k + 1],
                              nodes[i][j + 1][k + 1], nodes[i + 1][j + 1][k + 1]};
  return Mean(corners, 8);
}

float3d ExtendPoint(const float3d& a, const float3d& b, double t) {
  float3d p;
  p.x = a.x + t * (a.x - b.x);
  p.y = a.y + t * (a.y - b.y);
  p.z = a.z + t * (a.z - b.z);
  return p;
}

bool ExportGridderTables(const std::string& fileName, const model::ModelState& model, std::string& error) {
  const CellCounts c = ExportCellCounts(model);
  // An ActiveParameter of 1 picks slot 1; any other value falls back to slot 0.
  const int p = model.ActiveParameter == 1 ? 1 : 0;
  // Without values the table still gets its header, and the blanking table is still written.
  const bool withValues = c.nx > 0 && !model.CellValues[p].empty();
  const ExportedParameter parameter(model, p);
  const bool written = WriteFileAtomically(fileName, [&](std::ostream& out) {
    out << "#X\tY\tZ\t" << (parameter.IsLog() ? "log_" : "") << parameter.Name() << '\t' << kLineEnd;
    if (!withValues) return;
    for (int i = 0; i <= c.nx; ++i)
      for (int j = 0; j <= c.ny; ++j)
        for (int k = 0; k <= c.nz; ++k) {
          WritePosition(out, model.ModelNodes[i][j][k]);
          const double shown = parameter.Shown(i, j, k);
          // For a logarithmic parameter the column holds log10 of the shown value, matching the
          // "log_" header prefix.
          out << FormatExponent23(parameter.IsLog() ? parameter.Log10Shown(shown) : shown) << kLineEnd;
        }
  }, error);
  // A failed value table stops here, so no blanking table is written and error keeps the first
  // failure.
  if (!written) return false;
  // The blanking file goes into the folder of fileName; for a bare file name the parent path is
  // empty and the result is just kBlankingTableName.
  const std::string blanking = (std::filesystem::path(fileName).parent_path() / kBlankingTableName).string();
  return WriteFileAtomically(blanking, [&](std::ostream& out) {
    out << "#X\tY\tZ\tB" << kLineEnd;
    // An empty mesh gives a blanking table with only its header.
    if (c.nx == 0) return;
    for (int i = 0; i <= c.nx; ++i)
      for (int j = 0; j <= c.ny; ++j)
        for (int k = 0; k <= c.nz; ++k) WriteBlankingNode(out, model, c, i, j, k);
  }, error);
}

bool SaveSurveyPointsText(const std::string& fileName, const aroffloat3dM& points, std::string& error) {
  return WriteFileAtomically(fileName, [&](std::ostream& out) {
    // One row per point and no header line, unlike the gridder tables.
    for (const float3d& point : points) {
      out << FormatExponent23(point.x) << '\t' << FormatExponent23(point.y) << '\t'
          << FormatExponent23(-point.z) << kLineEnd;
    }
  }, error);
}

}  // namespace pelvanor

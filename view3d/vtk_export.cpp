/*
 * Writes the active parameter's model as an ASCII VTK structured grid through
 * WriteFileAtomically's stream callback: a header, the node coordinates, then one scalar per node.
 * Node counts are the cell counts from ExportCellCounts plus one per axis. ExportedParameter
 * supplies the scalar's name and each node's value.
 */
#include "view3d/vtk_export.h"

#include <ostream>

#include "numerics/number_text.h"
#include "view3d/export_values.h"
#include "numerics/file_replace.h"

namespace pelvanor {

bool ExportModelVtk(const std::string& fileName, const model::ModelState& model, std::string& error) {
  static constexpr const char* kLineEnd = "\r\n";
  const int p = model.ActiveParameter == 1 ? 1 : 0;
  CellCounts c = ExportCellCounts(model);
  // A parameter without cell values zeroes every count, so the header reads DIMENSIONS 0 0 0 with
  // 0 points and both loops are skipped.
  if (model.CellValues[p].empty()) c = {};
  // Node counts along x, y and z; 0 without a model.
  const int nx = c.nx > 0 ? c.nx + 1 : 0, ny = c.nx > 0 ? c.ny + 1 : 0, nz = c.nx > 0 ? c.nz + 1 : 0;
  // The product is taken in long long to avoid int overflow. Example: 100 × 100 × 50 cells give
  // 101 × 101 × 51 = 520251 points.
  const long long points = static_cast<long long>(nx) * ny * nz;
  const ExportedParameter parameter(model, p);
  return WriteFileAtomically(WithExtension(fileName, ".vtk"), [&](std::ostream& out) {
    out << "# vtk DataFile Version 3.0" << kLineEnd << "Imported " << parameter.Name() << " model " << kLineEnd
        << "ASCII" << kLineEnd << "DATASET STRUCTURED_GRID" << kLineEnd << "DIMENSIONS " << nx << ' ' << ny << ' '
        << nz << kLineEnd << "POINTS " << points << " float" << kLineEnd;
    // i is innermost, so x varies fastest as the structured grid expects. The scalar loop below
    // repeats the same order, so value n belongs to point n.
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          const float3d& n = model.ModelNodes[i][j][k];
          out << FormatNumberPlain(n.x, 2, 1) << ' ' << FormatNumberPlain(n.y, 2, 1) << ' '
              << FormatNumberPlain(n.z, 2, 1) << kLineEnd;
        }
    out << "POINT_DATA " << points << kLineEnd << "SCALARS " << parameter.Name() << " float 1" << kLineEnd
        << "LOOKUP_TABLE default" << kLineEnd;
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          const double v = parameter.IsLog() ? parameter.LnNode(i, j, k) : parameter.Shown(i, j, k);
          out << FormatNumberPlain(v, 3, 1) << kLineEnd;
        }
  }, error);
}

}  // namespace pelvanor

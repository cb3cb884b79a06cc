/*
 * Writes the model's node values as TAB-separated tables for spreadsheets, either the whole mesh
 * or one plane of it. Both exports first collect the exported parameters in index order, so header
 * columns and row values line up by position. Each logarithmic parameter adds a second log10
 * column. Rows are streamed through WriteFileAtomically, with numbers in the 23-character exponent
 * form.
 */
#include "view3d/model_tables.h"

#include <ostream>
#include <vector>

#include "numerics/exponent_text.h"
#include "model/model_planes.h"
#include "view3d/export_values.h"
#include "numerics/file_replace.h"

namespace pelvanor {

namespace {

// CR LF ends every header and row, whatever the platform's own line ends are.
constexpr const char* kLineEnd = "\r\n";

std::vector<ExportedParameter> ExportedParameters(const model::ModelState& model) {
  std::vector<ExportedParameter> parameters;
  for (int p = 0; p < model::kParameterCount; ++p)
    if (ExportsParameter(model, p)) parameters.emplace_back(model, p);
  return parameters;
}

// Every field is followed by a TAB, the last one of a row included.
void WriteReal(std::ostream& out, double v) { out << FormatExponent23(v) << '\t'; }

// The header's parameter columns; the caller has written the coordinate columns.
void WriteParameterHeader(std::ostream& out, const std::vector<ExportedParameter>& parameters) {
  for (const ExportedParameter& p : parameters) {
    out << p.Name() << '\t';
    if (p.IsLog()) out << "log_" << p.Name() << '\t';
  }
  out << kLineEnd;
}

void WriteShownValue(std::ostream& out, const ExportedParameter& p, double shown) {
  WriteReal(out, shown);
  if (p.IsLog()) WriteReal(out, p.Log10Shown(shown));
}

}  // namespace

bool ExportNodeTable(const std::string& fileName, const model::ModelState& model, std::string& error) {
  const std::vector<ExportedParameter> parameters = ExportedParameters(model);
  const CellCounts c = ExportCellCounts(model);
  return WriteFileAtomically(WithExtension(fileName, ".dat"), [&](std::ostream& out) {
    out << "#X\tY\tZ\t";
    WriteParameterHeader(out, parameters);
    // A model without cells writes the header only, and ModelNodes is then not read.
    if (c.nx == 0) return;
    for (int i = 0; i <= c.nx; ++i)
      for (int j = 0; j <= c.ny; ++j) {
        // A masked column is skipped for all k together, so it leaves no rows at all.
        if (ColumnMasked(model, i, j)) continue;
        for (int k = 0; k <= c.nz; ++k) {
          const float3d& n = model.ModelNodes[i][j][k];
          WriteReal(out, n.x);
          WriteReal(out, n.y);
          // Stored z is depth down; negated, it is written as elevation.
          WriteReal(out, -n.z);
          for (const ExportedParameter& p : parameters) WriteShownValue(out, p, p.Shown(i, j, k));
          out << kLineEnd;
        }
      }
  }, error);
}

bool ExportSectionTable(const std::string& fileName, const model::ModelState& model, int kind, int index,
                        std::string& error) {
  static constexpr const char* kHeaders[3] = {"#X\tZ\t", "#Y\tZ\t", "#X\tY\t"};
  if (kind < 0 || kind > 2) {
    error = "No model plane is shown";
    return false;
  }
  const std::vector<ExportedParameter> parameters = ExportedParameters(model);
  ararofcomplexM coords;
  std::vector<ararofdoubleM> planes;
  // Plane data is gathered only when the model has cells; otherwise coords stays empty and the
  // loops write no rows.
  if (ExportCellCounts(model).nx > 0) {
    model::ExtractPlaneCoords(kind, index, model.ModelNodes, coords);
    for (int p = 0; p < model::kParameterCount; ++p)
      if (ExportsParameter(model, p)) model::ExtractPlaneValues(kind, index, model.CellValues[p], planes.emplace_back());
  }
  // Kinds 0 and 1 hold depth as the second coordinate and negate it; kind 2 holds y there, which
  // is written as it is.
  const double secondSign = kind == 2 ? 1.0 : -1.0;
  return WriteFileAtomically(WithExtension(fileName, ".dat"), [&](std::ostream& out) {
    out << kHeaders[kind];
    WriteParameterHeader(out, parameters);
    for (std::size_t a = 0; a < coords.size(); ++a)
      for (std::size_t b = 0; b < coords[a].size(); ++b) {
        WriteReal(out, coords[a][b].re);
        WriteReal(out, secondSign * coords[a][b].im);
        for (std::size_t p = 0; p < parameters.size(); ++p)
          WriteShownValue(out, parameters[p],
                          parameters[p].ShownInPlane(planes[p], static_cast<int>(a), static_cast<int>(b)));
        out << kLineEnd;
      }
  }, error);
}

}  // namespace pelvanor

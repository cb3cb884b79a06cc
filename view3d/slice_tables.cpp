/*
 * Builds the slice-export tables from the model of the active parameter. SliceRows samples one
 * level in each node column, WriteRows writes a chosen third column, and ComputeSliceLevels with
 * SliceLevelFileText gives the level file.
 */
#include "view3d/slice_tables.h"

#include <cmath>
#include <ostream>

#include "numerics/exponent_text.h"
#include "numerics/number_text.h"
#include "view3d/export_values.h"
#include "view3d/node_values.h"
#include "views2d/level_file.h"
#include "numerics/file_replace.h"

namespace pelvanor {

namespace {

// Every ActiveParameter other than 1 maps to index 0.
int ActiveIndex(const model::ModelState& model) { return model.ActiveParameter == 1 ? 1 : 0; }

double Interpolate(double up, double down, double wUp, double wDown, bool logScale) {
  // Weights 0.5 and 0.5 between 10 and 1000 give 100 on the log path and 505 on the linear one; a
  // non-positive value falls back to linear.
  if (logScale && up > 0 && down > 0) return std::exp(std::log(up) * wUp + std::log(down) * wDown);
  return up * wUp + down * wDown;
}

// third is a member pointer that selects the third column, so the .dat1, .dat2 and box tables
// share one writer.
bool WriteRows(const std::string& fileName, const std::vector<SliceRow>& rows, double SliceRow::*third,
               std::string& error) {
  return WriteFileAtomically(fileName, [&](std::ostream& out) {
    for (const SliceRow& r : rows)
      out << FormatExponent23(r.x) << ' ' << FormatExponent23(r.y) << ' ' << FormatExponent23(r.*third) << "\r\n";
  }, error);
}

}  // namespace

std::vector<SliceRow> SliceRows(const model::ModelState& model, double depth, int elevationFlag) {
  std::vector<SliceRow> rows;
  if (ExportCellCounts(model).nx == 0) return rows;
  const int p = ActiveIndex(model);
  const bool logScale = model.ColorScaleLog[p];
  const arararofdoubleM& cells = model.CellValues[p];
  const arararoffloat3dM& nodes = model.ModelNodes;
  for (size_t i = 0; i < nodes.size(); ++i)
    for (size_t j = 0; j < nodes[i].size(); ++j) {
      const aroffloat3dM& column = nodes[i][j];
      if (column.empty()) continue;
      // Flag 0 with a top node z of 2 and a depth of 5 gives zs = 7; any other flag gives zs =
      // -depth.
      const double zs = elevationFlag == 0 ? column[0].z + depth : -depth;
      for (size_t k = 0; k + 1 < column.size(); ++k) {
        // Only an interval with column[k].z <= zs <= column[k+1].z matches. The break keeps the
        // first match, so a level on a shared node gives one row.
        if (!(column[k].z <= zs && zs <= column[k + 1].z)) continue;
        const double dz = std::fabs(column[k + 1].z - column[k].z);
        // With nodes at z 0 and 10 and zs 2, wUp = 0.8 and wDown = 0.2, so the value lies nearer
        // node k. A zero-thickness interval takes node k's value.
        const double wUp = dz > 0 ? std::fabs(column[k + 1].z - zs) / dz : 1.0;
        const double wDown = dz > 0 ? std::fabs(column[k].z - zs) / dz : 0.0;
        const double up = NodeMean(cells, int(i), int(j), int(k), logScale);
        const double down = NodeMean(cells, int(i), int(j), int(k) + 1, logScale);
        const double v = Interpolate(up, down, wUp, wDown, logScale);
        SliceRow row{column[k].x, column[k].y, 0.0 - zs, v * model.ParameterUnitFactor[p]};  // no "-0"
        if (rows.empty()) {
          row.elevation = zs == 0 ? -0.001 : -1.001 * zs;
          row.value += 0.00001;
        }
        rows.push_back(row);
        break;
      }
    }
  return rows;
}

bool WriteSliceTables(const std::string& baseName, const std::vector<SliceRow>& rows, std::string& error) {
  // The && skips the .dat2 file when .dat1 fails, and error then describes the .dat1 failure.
  return WriteRows(WithExtension(baseName, ".dat1"), rows, &SliceRow::elevation, error) &&
         WriteRows(WithExtension(baseName, ".dat2"), rows, &SliceRow::value, error);
}

std::vector<SliceRow> BoxRows(const model::ModelState& model) {
  double xmin = 1e30, ymin = 1e30, emin = 1e30, xmax = -1e30, ymax = -1e30, emax = -1e30;
  for (const auto& plane : model.ModelNodes)
    for (const auto& column : plane)
      for (const float3d& n : column) {
        xmin = std::min(xmin, n.x);
        xmax = std::max(xmax, n.x);
        ymin = std::min(ymin, n.y);
        ymax = std::max(ymax, n.y);
        emin = std::min(emin, -n.z);
        emax = std::max(emax, -n.z);
      }
  // Rows are built by aggregate order, so each gets x, y and elevation while value stays 0.
  return {{xmin, ymin, emin}, {xmin, ymax, emin}, {xmax, ymin, emax}, {xmax, ymax, emax},
          {(xmin + xmax) / 2, (ymin + ymax) / 2, (emin + emax) / 2}};
}

bool WriteBoxTable(const std::string& fileName, const model::ModelState& model, std::string& error) {
  return WriteRows(fileName, BoxRows(model), &SliceRow::elevation, error);
}

SliceLevelSet ComputeSliceLevels(const model::ModelState& model, const views2d::TGradPalette& palette) {
  const int p = ActiveIndex(model);
  views2d::TGradPalette colours = palette;
  SliceLevelSet set;
  set.Stepped = palette.Stepped;
  // A stepped palette of 6 steps gives 5 levels; an unstepped one gives 100. With lo 1, hi 100 on
  // a log scale and n 1, the only level is 10.
  const int n = palette.Stepped ? palette.StepCount - 1 : 100;
  const double lo = model.ColorRange[p].re, hi = model.ColorRange[p].im;
  const bool logLevels = model.ColorScaleLog[p] && lo > 0 && hi > 0;
  // -100000 is the first level, ahead of all the computed ones.
  set.Levels.push_back(-100000);
  for (int m = 1; m <= n; ++m) {
    const double t = double(m) / (n + 1);
    const double level = logLevels ? std::exp(std::log(lo) + t * (std::log(hi) - std::log(lo))) : lo + t * (hi - lo);
    set.Levels.push_back(level * model.ParameterUnitFactor[p]);
  }
  set.Colors = colours.GetColors(n + 1);
  // Levels holds n + 1 entries, so Colors is sized to n + 2: a missing last entry repeats the
  // final colour, or 0 when GetColors returned none.
  set.Colors.resize(set.Levels.size() + 1, set.Colors.empty() ? 0 : set.Colors.back());
  return set;
}

std::string SliceLevelFileText(const SliceLevelSet& set) {
  std::vector<views2d::LevelFileEntry> entries;
  for (size_t m = 0; m < set.Levels.size(); ++m)
    entries.push_back({FormatNumber(set.Levels[m], 1, 1), 0, set.Stepped, set.Colors[m]});
  return views2d::LevelFileText(entries);
}

}  // namespace pelvanor

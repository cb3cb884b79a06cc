// Writes the sample project: a synthetic survey of both fields over a buried block, with a mesh and
// the block as the model, and optionally the survey as a table for the import ("Data (text/excel)":
// columns line, x, y, z (elevation), mag (nT), grav (mGal), one header row).
// Usage: make_sample_project <output.pvn> [<table.csv>]
//
// Survey: 10 lines 20 m apart (y 0..180 m), 21 stations each 10 m apart (x 0..200 m), on flat ground
// at 0 m, each sensor at the height the observation settings give (gravimeter 0.1 m, magnetometer
// 2 m). Block: x 80..120 m, y 80..120 m, depth 20..60 m, density contrast 0.5 g/cm^3 and
// susceptibility 0.01 SI, magnetised by the vertical field of 50000 nT (inclination 90 degrees).
// The mesh's cell faces run along the block's faces, so the stored model is the block itself and
// the stored data, observed and calculated, are its response: "Forward" reproduces them. The
// responses sum the block's 16 x 16 x 16 sub-cubes as point masses and vertical dipoles.

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/view3d_record.h"
#include "data/obs_settings.h"
#include "data/project_open.h"
#include "data/spreadsheet_reader.h"
#include "mesh/mesh_options.h"
#include "mesh/node_mesh_3d.h"
#include "mesh/plane_geometry.h"
#include "numerics/file_replace.h"
#include "survey/borehole_placement.h"
#include "survey/borehole_values.h"

namespace {

using namespace pelvanor;

constexpr double kG = 6.674e-11;        // m^3 / (kg s^2)
constexpr double kDensity = 500.0;      // kg/m^3
constexpr double kSusceptibility = 0.01;  // SI
constexpr double kField = 50000.0;      // nT
constexpr double kBlock[6] = {80, 120, 80, 120, 20, 60};  // x, y, depth ranges (m)
constexpr int kSub = 16;

// Vertical gravity (mGal) and vertical magnetic anomaly (nT) of the block at (x, y, z), z the depth
// of the sensor (negative above the ground).
double BlockResponse(int field, double x, double y, double z) {
  const double dx = (kBlock[1] - kBlock[0]) / kSub, dy = (kBlock[3] - kBlock[2]) / kSub,
               dz = (kBlock[5] - kBlock[4]) / kSub, volume = dx * dy * dz;
  double gravity = 0, magnetic = 0;
  for (int i = 0; i < kSub; ++i)
    for (int j = 0; j < kSub; ++j)
      for (int k = 0; k < kSub; ++k) {
        const double rx = kBlock[0] + (i + 0.5) * dx - x, ry = kBlock[2] + (j + 0.5) * dy - y,
                     rz = kBlock[4] + (k + 0.5) * dz - z;
        const double r2 = rx * rx + ry * ry + rz * rz, r = std::sqrt(r2);
        gravity += kG * kDensity * volume * rz / (r2 * r) * 1e5;
        magnetic += kSusceptibility * kField * volume / (4 * M_PI) * (3 * rz * rz / r2 - 1) / (r2 * r);
      }
  return field == data::kGravityField ? gravity : magnetic;
}

// Two borehole logs on the plane the section opens on (node row y): a lithology column west of the
// block and a density log through it.
data::arcar SampleBoreholes(double y) {
  data::carotagedata column;
  column.Name = column.Title = "BH-1";
  column.Kind = 2;
  column.X = 40, column.Y = y, column.WidthPercent = 3;
  column.Bottoms = {12, 30, 55, 90};
  column.LayerNames = {"sand", "clay", "limestone", "granite"};
  column.Colors = {0x0040C0F0, 0x00306090, 0x00C0C0C0, 0x004040C0};  // 0x00BBGGRR
  column.Patterns = {9, 2, 6, 0};
  survey::ThicknessesFromBottoms(column);
  survey::LayersToSamples(column);

  data::carotagedata curve;
  curve.Name = curve.Title = "Density";
  curve.Kind = 0;
  curve.DataIndex = 1;
  curve.X = 100, curve.Y = y, curve.WidthPercent = 4;
  curve.Color = 0x000000C0;
  for (double d = 0; d <= 80; d += 2) {
    const double inBlock = d > kBlock[4] && d < kBlock[5] ? 0.5 : 0.0;
    curve.Samples.push_back({d, 2.3 + inBlock + 0.05 * std::sin(d / 3)});
  }
  data::arcar list{column, curve};
  survey::PrepareCarotageValues(list);
  return list;
}

}  // namespace

// The survey as a CSV table: one row per station, both fields' values side by side.
bool WriteSurveyTable(const char* path, const data::DataState& data) {
  const auto& mag = data.ObsPoints[data::kMagneticField];
  const auto& grav = data.ObsPoints[data::kGravityField];
  std::string error;
  return WriteFileAtomically(path, [&](std::ostream& out) {
    out << "line,x,y,z,mag,grav\r\n";
    for (std::size_t i = 0; i < mag.size(); ++i) {
      out << mag[i].LineNumber();
      for (double v : {mag[i][data::kSlotX], mag[i][data::kSlotY], 0.0 - mag[i][data::kSlotZ],
                       mag[i][data::kSlotObserved], grav[i][data::kSlotObserved]})
        out << ',' << data::SpreadsheetNumberText(v);
      out << "\r\n";
    }
  }, error);
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_sample_project <output.pvn> [<table.csv>]\n");
    return 2;
  }
  data::DataState data;
  model::ModelState model;
  mesh::MeshState meshState;
  data::ProjectExtras extras;

  for (int line = 0; line < 10; ++line)
    for (int s = 0; s <= 20; ++s)
      for (int field = 0; field < 2; ++field) {
        data::obspoint p = data::NewObsPoint(10.0 * s, 20.0 * line);
        p[data::kSlotZ] = p[data::kSlotSurface] = 0;
        p[data::kSlotPosition] = p[data::kSlotX];
        p.SetLineNumber(line);
        data.ObsPoints[static_cast<std::size_t>(field)].push_back(p);
      }
  for (int f = 0; f < 2; ++f)
    for (int line = 0; line < 10; ++line) {
      extras.Window.LineNumbers[static_cast<std::size_t>(f)].push_back(line);
      extras.Window.LineNames[static_cast<std::size_t>(f)].push_back(std::to_string(line));
    }
  data::LoadObsSettings(data.ObsSettings, data.ObsPoints[data::kMagneticField]);
  data.ObsSettings[data::kObsInclination] = 90;
  data.ObsSettings[data::kObsDeclination] = 0;
  data.ObsSettings[data::kObsIncidentField] = kField;
  data.ObsSettings[data::kObsAddIncidentField] = 0;
  for (int field = 0; field < 2; ++field)
    for (data::obspoint& p : data.ObsPoints[static_cast<std::size_t>(field)])
      p[data::kSlotObserved] = p[data::kSlotFirstObserved] = p[data::kSlotCalculated] =
          BlockResponse(field, p[data::kSlotX], p[data::kSlotY], data::SensorDepth(p, field, data.ObsSettings));

  // XY mesh every 20 m over the survey; 16 depth rows 5 m apart.
  for (int i = 0; i <= 10; ++i) {
    meshState.MeshNodesXY.emplace_back();
    for (int j = 0; j <= 9; ++j) meshState.MeshNodesXY.back().push_back({20.0 * i, 20.0 * j});
  }
  // Flat ground: topography points at elevation 0 over the survey.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) meshState.TopoPoints.push_back({50.0 * i, 45.0 * j, 0.0, 0.0, 0});
  meshState.BasicDirection1 = 0;    // along x (tenths of a degree)
  meshState.BasicDirection2 = 900;  // along y
  mesh::MeshOptions options;
  options.startHeightText = "5";
  options.incrementText = "1";
  options.zRows = 16;
  LDLState solver;
  std::string error;
  if (!mesh::BuildNodeMesh3D(meshState, options, data.ObsSettings, solver, error)) {
    std::fprintf(stderr, "mesh: %s\n", error.c_str());
    return 1;
  }
  meshState.MeshFirstBuild = false;
  meshState.MeshSettings = mesh::GetMeshSettings(options, meshState);  // so the mesh can be rebuilt

  // The model's nodes are the padded mesh without its padding; the block's cells get its values.
  const auto& padded = meshState.NodeMesh3D;
  const std::size_t ni = padded.size() - 2, nj = padded[0].size() - 2, nk = padded[0][0].size() - 1;
  model.ModelNodes.assign(ni, araroffloat3dM(nj, aroffloat3dM(nk)));
  for (std::size_t i = 0; i < ni; ++i)
    for (std::size_t j = 0; j < nj; ++j)
      for (std::size_t k = 0; k < nk; ++k) model.ModelNodes[i][j][k] = padded[i + 1][j + 1][k];
  for (int p = 0; p < 2; ++p) {
    model.CellValues[static_cast<std::size_t>(p)].assign(ni - 1, ararofdoubleM(nj - 1, arofdoubleM(nk - 1, 0.0)));
    model.CellLimits[static_cast<std::size_t>(p)].assign(ni - 1, ararofcomplexM(nj - 1, arofcomplexM(nk - 1)));
  }
  for (std::size_t i = 0; i + 1 < ni; ++i)
    for (std::size_t j = 0; j + 1 < nj; ++j)
      for (std::size_t k = 0; k + 1 < nk; ++k) {
        const auto& a = model.ModelNodes[i][j][k];
        const auto& b = model.ModelNodes[i + 1][j + 1][k + 1];
        const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, cz = (a.z + b.z) / 2;
        if (cx > kBlock[0] && cx < kBlock[1] && cy > kBlock[2] && cy < kBlock[3] && cz > kBlock[4] && cz < kBlock[5]) {
          model.CellValues[0][i][j][k] = kSusceptibility / (4 * M_PI) * 1e4;  // SGS x 10^-4
          model.CellValues[1][i][j][k] = kDensity / 1000.0;                  // g/cm^3
        }
      }
  model.ActiveParameter = 1;
  model.ParameterEnabled = {true, true};
  model.ModelExtent = {0, 200, 0, 180, 0, model.ModelNodes[0][0][nk - 1].z};
  model.ColorRange = {complexM{0, 8}, complexM{0, 0.5}};
  // The section opens on the XZ plane through the block (cell row 5 along y).
  model.SectionPlaneKind = 0;
  model.SectionPlaneIndex = 4;
  model.CutPlaneIndex = {4, 0, 0};
  extras.CarotageList = SampleBoreholes(model.ModelNodes[0][model.SectionPlaneIndex][0].y);
  survey::LocateCarotageColumns(extras.CarotageList, model.ModelNodes);
  survey::SelectCarotageOnSection(extras.CarotageList, model.SectionPlaneKind, model.SectionPlaneIndex);
  for (auto& log : extras.CarotageList) log.SurfaceZ = mesh::InterpolateGridValue(meshState.NodeMesh3D, log.X, log.Y);
  // A grey section picture behind the plane shown, kept beside the project (found there on opening).
  data::bckg picture;
  picture.PlaneKind = model.SectionPlaneKind;
  picture.PlaneIndex = model.SectionPlaneIndex;
  picture.FileName = "buried_block_section.png";
  picture.Rect = {0, 0, 200, 60};
  extras.SectionBackgrounds.push_back(picture);
  extras.Window.HasObservedData = true;
  extras.Window.ViewsReady = true;
  extras.Window.DataMapKind = 1;  // the contour map
  View3DState view;  // the 3D view as the program starts it
  Init3DView(view);
  view.IsosurfaceSmoothness = 1;  // the block is one cell wide: more smoothing would melt its isosurface away
  StoreView3DRecord(view, extras.View3D);

  const auto written =
      data::SaveProjectFile(argv[1], {data, model, meshState, extras}, false, false, error);
  if (written.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (argc == 3 && !WriteSurveyTable(argv[2], data)) {
    std::fprintf(stderr, "%s cannot be written\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu stations per field, %zu x %zu x %zu cells\n", written.string().c_str(),
              data.ObsPoints[0].size(), ni - 1, nj - 1, nk - 1);
  return 0;
}

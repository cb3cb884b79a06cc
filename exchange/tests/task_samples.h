/*
 * Builds the sample tasks from small generators. Model and Mesh give cells and nodes values from
 * their indices, Rows gives point runs sharing one tag, Settings gives rising values, and
 * Inversion gives inversion items shaped to the model. TaskVariants combines these at 2 x 3 x 2
 * cells into five tasks, and the second variant is a copy of the first with a few changes. Tests
 * pick variants by position, so reordering the table changes which task they get.
 */
#pragma once
// Small sample tasks for tests: a table of variants covering forward and inversion tasks, joint or
// not, with or without mesh, with derivative rows and component tags.

#include <string>
#include <vector>

#include "exchange/task_file.h"

namespace exchange::samples {

// Cell values are base + 100 i + 10 j + k + 0.25, so cell (1, 2, 1) with base 1.0 gives 122.25.
// While every index stays below 10 each cell differs, and bases 0.0 and 1.0 tell the two fields'
// models apart.
inline Array3<double> Model(std::size_t nx, std::size_t ny, std::size_t nz, double base) {
  Array3<double> m(nx, std::vector<std::vector<double>>(ny, std::vector<double>(nz)));
  for (std::size_t i = 0; i < nx; ++i)
    for (std::size_t j = 0; j < ny; ++j)
      for (std::size_t k = 0; k < nz; ++k) m[i][j][k] = base + 100.0 * i + 10.0 * j + k + 0.25;
  return m;
}

// A node mesh for an nx x ny x nz model: (nx + 3) x (ny + 3) x (nz + 2) nodes on a 50 m grid
// starting at (originX, originY).
inline Array3<float3d> Mesh(std::size_t nx, std::size_t ny, std::size_t nz, double originX, double originY) {
  // For the 2 x 3 x 2 model this gives 5 x 6 x 4 = 120 nodes. Node (i, j, k) sits at z = -10 + 20
  // k, with 0 as its fourth value and k as its fifth.
  Array3<float3d> mesh(nx + 3, std::vector<std::vector<float3d>>(ny + 3, std::vector<float3d>(nz + 2)));
  for (std::size_t i = 0; i < mesh.size(); ++i)
    for (std::size_t j = 0; j < mesh[i].size(); ++j)
      for (std::size_t k = 0; k < mesh[i][j].size(); ++k)
        mesh[i][j][k] = float3d{originX + 50.0 * i, originY + 50.0 * j, -10.0 + 20.0 * k, 0.0, static_cast<int>(k)};
  return mesh;
}

inline std::vector<TaskRow> Rows(int count, int tag, double offset) {
  std::vector<TaskRow> rows;
  // Row i is (1000 + 10 i + offset, 2000 - 7 i, -1.5, 10 i - offset, tag, 1.0). For i = 2 and
  // offset 0.5 that is (1020.5, 1986, -1.5, 19.5, tag, 1.0).
  for (int i = 0; i < count; ++i) rows.push_back({1000.0 + 10 * i + offset, 2000.0 - 7 * i, -1.5, 10.0 * i - offset, tag, 1.0});
  return rows;
}

inline std::vector<double> Settings() {
  std::vector<double> s(kSettingsCount);
  // Setting i is 0.5 i, so every position holds a distinct value and a shifted or dropped setting
  // shows up after a round trip.
  for (int i = 0; i < kSettingsCount; ++i) s[static_cast<std::size_t>(i)] = 0.5 * i;
  return s;
}

template <class T>
Array3<T> Filled(std::size_t n1, std::size_t n2, std::size_t n3, T value) {
  return Array3<T>(n1, std::vector<std::vector<T>>(n2, std::vector<T>(n3, value)));
}

inline TaskInversionItems Inversion(std::size_t nx, std::size_t ny, std::size_t nz, int f, bool joint) {
  TaskInversionItems v;
  v.LayeredTermOn = true;
  v.RobustOn = true;
  v.LayeredTermWeight = 2.5;
  v.LayeredTermSkipLayers = 1;
  v.LayeredTermWindowSize = 4;
  v.LimitBased = true;
  v.Method = 4;
  v.ReferenceKind = 2;
  v.ResolutionMode = 3;
  v.NormType = 1;
  v.NormedWeights = true;
  v.LogNormOn = true;
  v.DiagonalOn = true;
  v.IterationLimit = 12;
  v.StartFromOther = 1;
  v.StopAtLimit = true;
  v.ParamLower = {-0.1, -1.0};
  v.ParamUpper = {0.2, 1.5};
  v.SmoothingStart = 0.03;
  v.Sharpness = 0.7;
  v.SmoothRatio = 2.0;
  v.FocusThreshold = {0.01, 0.5};
  // The mask has nz + 1 layers. Only layer 1 is filled, with nx x ny ones, and the first and last
  // layers stay empty.
  v.AprioriMask = Array3<std::uint8_t>(nz + 1);
  v.AprioriMask[1] = Filled<std::uint8_t>(1, nx, ny, 1)[0];
  // Limits are always given for field f. The other field gets all-zero limits only in a joint task
  // and stays empty otherwise.
  v.ModelLimits[f] = Filled(nx, ny, nz, CellLimit{-1.0, 2.0});
  if (joint) v.ModelLimits[1 - f] = Filled(nx, ny, nz, CellLimit{0.0, 0.0});
  v.UseLineSearch = false;
  v.LinLogFactor = {3.0, 4.0};
  v.CellGroupIds = Filled<std::int32_t>(nx, ny, nz, 7);
  // Putting one cell in group -1 keeps the group ids from being uniform.
  v.CellGroupIds[0][0][0] = -1;
  return v;
}

struct TaskVariant {
  std::string name;
  TaskFileData task;
};

// The table of variants. Every task is consistent: items a task does not carry are empty.
inline std::vector<TaskVariant> TaskVariants() {
  std::vector<TaskVariant> variants;
  // Every variant uses these 2 x 3 x 2 cells, and the malformed-task tests shape their edits to
  // them.
  const std::size_t nx = 2, ny = 3, nz = 2;
  {
    TaskFileData t;
    t.TaskMode = 0;
    t.ActiveField = 1;
    t.MatrixState = {-1, -1};
    t.ModelValues = {Model(nx, ny, nz, 0.0), Model(nx, ny, nz, 1.0)};
    t.FieldPoints[1] = Rows(4, 0, 0.0);
    t.MeshNodes = Mesh(nx, ny, nz, 500000.0, 6000000.0);
    t.TaskSettings = Settings();
    variants.push_back({"forward with mesh", t});
    // This variant is a copy of the first, keeping its models, rows and settings. Only the matrix
    // state, the mesh and the infinite borders change.
    t.MatrixState = {0, 0};
    t.MeshNodes.clear();
    t.InfiniteBorders = true;
    variants.push_back({"forward without mesh", t});
  }
  {
    TaskFileData t;
    t.TaskMode = 0;
    t.ActiveField = 0;
    t.MatrixState = {-1, 5};
    t.ModelValues = {Model(nx, ny, nz, 0.0), Model(nx, ny, nz, 1.0)};
    t.JointActive = true;  // joint setting on, but a forward task carries only the active field
    t.FieldPoints[0] = Rows(3, 7, 0.0);  // "Tz" components
    t.MeshNodes = Mesh(nx, ny, nz, 10.0, 20.0);
    t.TaskSettings = Settings();
    variants.push_back({"forward of magnetic components", t});
  }
  {
    TaskFileData t;
    t.TaskMode = 1;
    t.ActiveField = 0;
    t.MatrixState = {-1, -1};
    t.ModelValues = {Model(nx, ny, nz, 0.0), Model(nx, ny, nz, 1.0)};
    t.CrossGradientWeight = 0.3;
    t.CrossGradientSkipLayers = 2;
    t.CCCriterion = true;
    t.FieldPoints[0] = Rows(3, 0, 0.0);
    const std::vector<TaskRow> dx = Rows(2, 1, 0.5), dy = Rows(3, 2, 0.5);
    // The active field ends up with eight rows in this order: three with tag 0, then two with tag
    // 1 and three with tag 2, both offset by 0.5.
    t.FieldPoints[0].insert(t.FieldPoints[0].end(), dx.begin(), dx.end());
    t.FieldPoints[0].insert(t.FieldPoints[0].end(), dy.begin(), dy.end());
    t.MeshNodes = Mesh(nx, ny, nz, 100.0, 200.0);
    t.TaskSettings = Settings();
    t.Inversion = Inversion(nx, ny, nz, 0, false);
    variants.push_back({"inversion with xy derivative rows", t});
  }
  {
    TaskFileData t;
    t.TaskMode = 1;
    t.ActiveField = 1;
    t.MatrixState = {0, 0};
    t.ModelValues = {Model(nx, ny, nz, 0.0), Model(nx, ny, nz, 1.0)};
    t.JointActive = true;
    t.FieldPoints[0] = Rows(2, 5, 0.0);
    // Both fields carry rows here: two tag 5 rows on field 0 and six rows on active field 1, of
    // which three have tag 0 and three have tag 3.
    t.FieldPoints[1] = Rows(3, 0, 1.0);
    const std::vector<TaskRow> dz = Rows(3, 3, 0.0);
    t.FieldPoints[1].insert(t.FieldPoints[1].end(), dz.begin(), dz.end());
    t.TaskSettings = Settings();
    // These are the joint items for field 1. Method is then set to 10 and the mask emptied, so
    // this variant also covers an inversion with no mask.
    t.Inversion = Inversion(nx, ny, nz, 1, true);
    t.Inversion.Method = 10;
    t.Inversion.AprioriMask.clear();
    variants.push_back({"joint inversion without mesh, vertical derivative rows", t});
  }
  // Tests depend on this order: index 3 is the inversion with mesh and back() is the joint
  // inversion.
  return variants;
}

}  // namespace exchange::samples

#pragma once
// Test helper: a small synthetic inversion scene. A compact block (2 x 2 x 2 cells of 10 m) in a
// half-space model of 8 x 8 x 4 cells, 100 points 1 m above it, the block's gravity or magnetic
// response computed by the engine's forward calculation plus 1 % Gaussian noise (fixed seed) as
// observed data, and the inversion settings of a plain run. The rig's exchange folder is a fresh
// temporary folder. TwoFieldScene adds magnetic data of the same block for joint runs.

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/sensitivity_matrix.h"
#include "engine/tests/forward_fixture.h"
#include "engine/tests/inversion_fixture.h"

namespace engine::testing_support {

inline constexpr int kSceneNx = 8, kSceneNy = 8, kSceneNz = 4;
// The block: cells 3..4 in x and y, 1..2 in depth; its centre in cell-index units.
inline constexpr double kBlockCentre[3] = {3.5, 3.5, 1.5};

class InversionScene {
 public:
  explicit InversionScene(int field, double noiseFraction = 0.01, int workers = 2) : rig(workers), field_(field) {
    EngineState& s = rig.state;
    folder_ = std::filesystem::temp_directory_path() /
              ("pelvanor_inversion_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    s.ExchangeFolder = folder_;
    s.TaskMode = 1;
    s.ActiveField = field;
    s.OtherField = 1 - field;
    std::vector<double> xs{-1000}, zs;
    for (int i = 0; i <= kSceneNx; ++i) xs.push_back(10.0 * i);
    xs.push_back(1080);
    for (int k = 0; k <= kSceneNz; ++k) zs.push_back(10.0 * k);
    zs.push_back(100);
    s.MeshNodes = MeshFromAxes(xs, xs, zs);
    if (field == kFieldMagnetic) {
      s.TaskSettings[2] = 50000;  // nT
      s.TaskSettings[5] = 90;     // vertical inducing field
    }
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) s.FieldPoints[field].push_back(Point(4 + 8 * i, 4 + 8 * j, -1));

    // Observed data: the block's response plus noise.
    s.ModelValues[field] = ConstantModel(kSceneNx, kSceneNy, kSceneNz, 0.0);
    for (int ix = 3; ix <= 4; ++ix)
      for (int iy = 3; iy <= 4; ++iy)
        for (int iz = 1; iz <= 2; ++iz) s.ModelValues[field][ix][iy][iz] = 1.0;
    ComputeResponse(rig.context, false);
    double peak = 0;
    for (const datapoint& p : s.FieldPoints[field]) peak = std::max(peak, std::fabs(p.response));
    std::mt19937 rng(1234);
    std::normal_distribution<double> noise(0.0, noiseFraction * peak);
    for (datapoint& p : s.FieldPoints[field]) {
      p.value = p.response + noise(rng);
      noiseSquares += (p.value - p.response) * (p.value - p.response);
    }
    s.MatrixState[field] = 0;  // the matrix is held from now on

    s.ModelValues[field] = ConstantModel(kSceneNx, kSceneNy, kSceneNz, 0.0);
    s.CellGroupIds = CellPerGroup(kSceneNx, kSceneNy, kSceneNz);
    s.Method = 0;
    s.NormType = 1;
    s.TermEpsilon = 0.1;
    s.ReferenceKind = 0;
    s.IterationLimit = 10;
    s.StopAtLimit = true;
    s.UseLineSearch = true;
    s.ParamLower = {-10, -10};
    s.ParamUpper = {10, 10};
    s.SmoothingStart = 0.001;
    s.Sharpness = 0.0;
    s.SmoothRatio = 1.0;
    s.FocusThresholdSq = {0.01, 0.01};
    s.LinLogThreshold = {1.0, 1.0};
    s.NormedWeights = true;
    s.ResolutionMode = 3;
  }
  ~InversionScene() { std::filesystem::remove_all(folder_); }

  // Sets the method and the epsilon the task reader derives from it.
  void SetMethod(int method) {
    rig.state.Method = method;
    rig.state.TermEpsilon = method == 4 ? 0.001 : 0.1;
  }

  // The mean squared scaled data residual of the current responses (the data part of the misfit).
  double DataMisfit() const {
    const EngineState& s = rig.state;
    const double scale = s.Inversion.DataScale[field_];
    double sum = 0;
    for (const datapoint& p : s.FieldPoints[field_]) sum += std::pow((p.value - p.response) * scale * p.weight, 2);
    return sum / (static_cast<double>(s.FieldPoints[field_].size()) + 1);
  }

  // The same for the noise alone (the true model's residual).
  double NoiseMisfit() const {
    const double scale = rig.state.Inversion.DataScale[field_];
    return noiseSquares * scale * scale / (static_cast<double>(rig.state.FieldPoints[field_].size()) + 1);
  }

  // Centre of the recovered anomaly in cell-index units: the centroid of the model's positive part.
  std::array<double, 3> AnomalyCentre() const {
    const auto& m = rig.state.ModelValues[field_];
    std::array<double, 3> sum{};
    double weight = 0;
    for (int ix = 0; ix < kSceneNx; ++ix)
      for (int iy = 0; iy < kSceneNy; ++iy)
        for (int iz = 0; iz < kSceneNz; ++iz) {
          const double v = m[ix][iy][iz];
          if (!(v > 0)) continue;
          sum[0] += v * ix;
          sum[1] += v * iy;
          sum[2] += v * iz;
          weight += v;
        }
    for (double& c : sum) c /= weight;
    return sum;
  }

  const std::filesystem::path& Folder() const { return folder_; }

  ForwardRig rig;
  double noiseSquares = 0;

 private:
  int field_;
  std::filesystem::path folder_;
  static inline int counter_ = 0;
};

// The gravity scene plus magnetic data of the same block (susceptibility 1, vertical field of
// 50000 nT, 1 % noise), both matrices held; gravity is the active field. noiseMisfitSquares gets
// each field's sum of squared noise.
inline std::unique_ptr<InversionScene> TwoFieldScene(std::array<double, 2>& noiseMisfitSquares, int workers = 2) {
  auto scene = std::make_unique<InversionScene>(kFieldGravity, 0.01, workers);
  EngineState& s = scene->rig.state;
  noiseMisfitSquares[kFieldGravity] = scene->noiseSquares;
  s.TaskSettings[2] = 50000;
  s.TaskSettings[5] = 90;
  s.ActiveField = kFieldMagnetic;
  s.OtherField = kFieldGravity;
  for (const datapoint& p : s.FieldPoints[kFieldGravity]) s.FieldPoints[kFieldMagnetic].push_back(p);
  s.ModelValues[kFieldMagnetic] = ConstantModel(kSceneNx, kSceneNy, kSceneNz, 0.0);
  for (int ix = 3; ix <= 4; ++ix)
    for (int iy = 3; iy <= 4; ++iy)
      for (int iz = 1; iz <= 2; ++iz) s.ModelValues[kFieldMagnetic][ix][iy][iz] = 1.0;
  s.MatrixState[kFieldMagnetic] = -1;
  ComputeResponse(scene->rig.context, false);
  s.MatrixState[kFieldMagnetic] = 0;
  double peak = 0;
  for (const datapoint& p : s.FieldPoints[kFieldMagnetic]) peak = std::max(peak, std::fabs(p.response));
  std::mt19937 rng(4321);
  std::normal_distribution<double> noise(0.0, 0.01 * peak);
  noiseMisfitSquares[kFieldMagnetic] = 0;
  for (datapoint& p : s.FieldPoints[kFieldMagnetic]) {
    p.value = p.response + noise(rng);
    noiseMisfitSquares[kFieldMagnetic] += (p.value - p.response) * (p.value - p.response);
  }
  s.ModelValues[kFieldMagnetic] = ConstantModel(kSceneNx, kSceneNy, kSceneNz, 0.0);
  s.ActiveField = kFieldGravity;
  s.OtherField = kFieldMagnetic;
  scene->rig.TakeLines();
  return scene;
}

}  // namespace engine::testing_support

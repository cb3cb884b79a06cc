#pragma once
// The engine's state: the task globals that every task fills and that keep their values between
// tasks, the sensitivity matrices, and the process settings. One instance lives as long as the
// engine process; it is passed by reference and touched only by the main thread, except that pool
// jobs may read it (and write disjoint parts of the matrices) while the main thread waits for them.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/aligned_array.h"
#include "engine/inversion_run_state.h"
#include "engine/inversion_state.h"
#include "engine/field_direction.h"
#include "engine/forward_points.h"
#include "exchange/double_record.h"

namespace engine {

using exchange::Array3;
using exchange::CellLimit;
using exchange::float3d;

inline constexpr double MissingValue = 123456789.0;
inline constexpr int kFieldMagnetic = 0;
inline constexpr int kFieldGravity = 1;

// The engine's observation point. tag: 0 the field itself, 1/2 x/y derivative, 3 vertical
// derivative, 4 reduced to the pole, 5-7 magnetic components "Tx", "Ty", "Tz".
struct datapoint {
  double x = 0.0;         // metres east, after the mesh origin shift
  double y = 0.0;         // metres north, after the mesh origin shift
  double value = 0.0;     // observed value; MissingValue when missing (then weight 0)
  double response = 0.0;  // computed response, written by the forward calculation
  double z = 0.0;         // metres, positive downwards
  double spare = 0.0;
  double weight = 0.0;
  std::int32_t tag = 0;
};
using tdata = std::vector<datapoint>;

struct EngineState {
  // Process settings, fixed at start-up.
  std::filesystem::path ExchangeFolder;  // the folder of the engine's executable
  int WorkerCount = 1;
  // Longest wait of an inversion step for the main program to take its previous result away
  // before the newer one is put in its place (result_output.h); 0 replaces an unread result at
  // once, for a caller that reads only the last one.
  std::chrono::milliseconds ResultClaimLimit{0};

  // Task globals, in the order the task file fills them. Per-field arrays are indexed by field
  // number (0 magnetic, 1 gravity).
  int TaskMode = 0;  // 0 forward, 1 inversion
  int DerivedOutputRequest = -1;
  int ActiveField = 0;
  int OtherField = 1;
  std::array<int, 2> MatrixState{-1, -1};  // -1: this task carries the mesh, build the matrix
  std::array<Array3<double>, 2> ModelValues;  // [ix][iy][iz]
  bool InfiniteBorders = false;
  bool JointActive = false;
  double CrossGradientWeight = 1.0;
  int CrossGradientSkipLayers = 0;
  bool CCCriterion = false;
  std::array<tdata, 2> FieldPoints;
  Array3<float3d> MeshNodes;  // [ix][iy][iz], x and y relative to the mesh origin
  double MeshOriginX = 0.0;
  double MeshOriginY = 0.0;
  std::vector<double> TaskSettings;  // the observation settings vector

  // Inversion items, replaced only by inversion tasks.
  bool LayeredTermOn = false;
  bool RobustOn = false;
  double LayeredTermWeight = 1.0;
  int LayeredTermSkipLayers = 3;
  int LayeredTermWindowSize = 2;
  bool LimitBased = false;
  int Method = 0;  // 0 smoothness, 1 Occam, 2 Marquardt, 3 blocks, 4 focused, 10/11 fast transform
  double TermEpsilon = 0.0001;
  int ReferenceKind = 0;
  int ResolutionMode = 0;
  int NormType = 2;  // 0 L1, 1 L2, 2 L0
  bool NormedWeights = false;
  bool LogNormOn = false;
  bool DiagonalOn = false;
  int IterationLimit = 0;
  int StartFromOther = 0;
  bool StopAtLimit = false;
  std::array<double, 2> ParamLower{};
  std::array<double, 2> ParamUpper{};
  double SmoothingStart = 0.0;
  double Sharpness = 0.0;
  double SmoothRatio = 0.0;
  std::array<double, 2> FocusThresholdSq{};
  Array3<std::uint8_t> AprioriMask;  // [iz][ix][iy]; empty, or a layer may be empty
  std::array<Array3<CellLimit>, 2> ModelLimits;
  bool UseLineSearch = true;
  std::array<double, 2> LinLogThreshold{};  // slot 0 receives the active field's factor
  double OtherLinLogThreshold = 0.0;
  Array3<std::int32_t> CellGroupIds;  // any negative number = cell not inverted

  // Sensitivity matrices, one per field, kept between tasks until a task asks for a new build.
  std::array<kernel, 2> SensitivityMatrix;
  // What the last matrix build (of either field) used: the field, the inducing field's direction
  // and magnetisation (`FieldDirection`, `MagnetisingVector`) and the point arrays.
  bool IsGravity = false;
  FieldVectors MagneticField;
  ForwardPoints MatrixPoints;
  bool UsePool = true;  // whether matrix products go to the worker pool

  // The running inversion's groups, factors, links and regularisation state.
  InversionState Inversion;
  // The running inversion's iteration counters and start models.
  InversionRunState InversionRun;
};

}  // namespace engine

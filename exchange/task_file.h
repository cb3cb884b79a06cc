#pragma once
// The task file "calc64.bin": one forward or inversion task from the main program to the engine.
// This header is the one definition of its layout; the main program writes it with WriteTaskFile
// (to "calc64.bi1", then renames it) and the engine reads it with LoadTaskFile.
//
// Layout, every value one double record, in this order (f = ActiveField, o = the other field):
//   TaskMode, DerivedOutputRequest, ActiveField, MatrixState[f], MatrixState[o],
//   ModelValues[f], ModelValues[o] (3-level double arrays [ix][iy][iz]),
//   InfiniteBorders, JointActive, CrossGradientWeight, CrossGradientSkipLayers, CCCriterion,
//   points: field 0 then field 1 when the task is an inversion with JointActive, else field f;
//     per field a row count, then rows of kTaskRowRecords records (x, y, z, value, tag, weight),
//   MeshNodes (3-level array of kNodeRecords-record nodes), only when MatrixState[f] == -1,
//   TaskSettings (count, then values),
//   inversion block (TaskInversionItems, in field order), only when TaskMode is 1 or -1.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "exchange/double_record.h"

namespace exchange {

inline constexpr const char* kTaskFileName = "calc64.bin";
inline constexpr const char* kTaskTempFileName = "calc64.bi1";

inline constexpr int kFieldCount = 2;     // 0 magnetic, 1 gravity
inline constexpr int kTaskRowRecords = 6;  // x, y, z, value, tag, weight
inline constexpr int kNodeRecords = 5;     // x, y, z, value, integer
inline constexpr int kLimitRecords = 2;    // min, max
inline constexpr int kMatrixStateBuild = -1;  // MatrixState value: mesh follows, build the matrix
inline constexpr int kTaskModeForward = 0;
inline constexpr int kTaskModeInversion = 1;
inline constexpr int kSettingsCount = 25;  // ObsSettings entries the engine relies on
inline constexpr int kHighestPointTag = 7;
// The ranges the inversion settings allow for the layered term's window and the iteration limit;
// both programs clamp values from files to them (a larger window or limit makes the engine's
// loops run without bound).
inline constexpr int kLayeredWindowMin = 1;
inline constexpr int kLayeredWindowMax = 5;
inline constexpr int kIterationLimitMin = 1;
inline constexpr int kIterationLimitMax = 150;
// The largest task the programs exchange: a model of kMaxModelCells cells (the largest a model
// file may describe) and kMaxFieldRows observation rows per field (derivative rows included).
// Readers of task and result files refuse larger files before reading them.
inline constexpr std::uint64_t kMaxModelCells = 10'000'000;
inline constexpr std::uint64_t kMaxFieldRows = 4'000'000;
// Records of a 3-level array of c cells whose innermost rows hold two cells or more: the values
// (recordsPerCell each) and at most c + 1 counts.
constexpr std::uint64_t Array3Records(std::uint64_t cells, std::uint64_t recordsPerCell) {
  return cells * recordsPerCell + cells + 1;
}
// Records of the largest task: values and limits of both fields, the a-priori mask, the group ids,
// the mesh (a node per cell and a fifth more for its padding ring and bottom row), the points of
// both fields, and a margin for the single items and the settings.
inline constexpr std::uint64_t kMaxTaskRecords =
    kFieldCount * (Array3Records(kMaxModelCells, 1) + Array3Records(kMaxModelCells, kLimitRecords)) +
    2 * Array3Records(kMaxModelCells, 1) + Array3Records(kMaxModelCells + kMaxModelCells / 5, kNodeRecords) +
    kFieldCount * (1 + kMaxFieldRows * kTaskRowRecords) + 4096;
inline constexpr std::uint64_t kMaxTaskFileBytes = kMaxTaskRecords * 8;

// Node counts of the mesh beyond the model's cell counts: one padding ring around x and y (plus
// the closing node) and one extra bottom row.
inline constexpr Dims3 kMeshExtraNodes{3, 3, 2};

// One observation row of a task: position (metres, z positive downwards), value, tag (0 the field,
// 1/2 x/y derivative, 3 vertical derivative, 5-7 magnetic components "Tx", "Ty", "Tz") and weight.
struct TaskRow {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double value = 0.0;
  std::int32_t tag = 0;
  double weight = 0.0;
  bool operator==(const TaskRow&) const = default;
};

// The inversion block, present only in inversion tasks. Per-field arrays are indexed by field
// number (0 magnetic, 1 gravity); the file holds them in the order active field, other field.
// Trailing comments name the main program's setting each item carries.
struct TaskInversionItems {
  bool LayeredTermOn = false;             // LayeredTermEnabled
  bool RobustOn = false;                  // RobustNorm
  double LayeredTermWeight = 1.0;         // LayeredTermPushing
  std::int32_t LayeredTermSkipLayers = 3;  // LayeredTermOffLayers
  std::int32_t LayeredTermWindowSize = 2;  // LayeredTermWindow
  bool LimitBased = false;                // "Lim based inv"
  std::int32_t Method = 0;  // InversionMethod: 0 smoothness, 1 Occam, 2 Marquardt, 3 blocks, 4 focused, 10/11 fast transform
  std::int32_t ReferenceKind = 0;   // SmoothnessReference
  std::int32_t ResolutionMode = 0;  // ResolutionLevel
  std::int32_t NormType = 2;        // NormKind: 0 L1, 1 L2, 2 L0
  bool NormedWeights = false;       // "normed"
  bool LogNormOn = false;           // LogNorm
  bool DiagonalOn = false;          // DiagonalFilter
  double ReservedDouble = 0.1;  // carried, not used
  bool ReservedFlagA = true;    // carried, not used
  std::int32_t IterationLimit = 0;  // MaxIterations
  std::int32_t StartFromOther = 0;  // StartModelFrom
  bool StopAtLimit = false;         // StopByIterations
  bool ReservedFlagB = true;  // carried, not used
  std::array<double, kFieldCount> ParamLower{};  // susceptibility, density
  std::array<double, kFieldCount> ParamUpper{};
  double SmoothingStart = 0.0;  // SmoothingFactor
  double Sharpness = 0.0;       // FocusingSharpness
  double SmoothRatio = 0.0;     // SmoothnessRatio
  std::array<double, kFieldCount> FocusThreshold{};  // FocusingThreshold, as sent (the engine squares them)
  Array3<std::uint8_t> AprioriMask;  // AprioriBoundaryMasks [iz][ix][iy]: empty, or nz + 1 levels, each empty or nx x ny
  std::array<Array3<CellLimit>, kFieldCount> ModelLimits;  // CellLimits; [o] only with JointActive
  bool UseLineSearch = true;                                // LineSearch
  std::array<double, kFieldCount> LinLogFactor{};
  Array3<std::int32_t> CellGroupIds;  // CellGroups; -1 = cell not inverted
  bool operator==(const TaskInversionItems&) const = default;
};

// Every item of one task. Fields that a task does not carry stay empty: the points of the other
// field unless the task is a joint inversion, MeshNodes unless MatrixState[ActiveField] == -1, the
// inversion block (and ModelLimits[o] without JointActive) in forward tasks.
struct TaskFileData {
  std::int32_t TaskMode = kTaskModeForward;  // as written; the engine takes its absolute value
  std::int32_t DerivedOutputRequest = -1;     // the main program always sends -1
  std::int32_t ActiveField = 0;               // ActiveParameter
  // Highest index of SensitivityCache[field]; kMatrixStateBuild when empty (the mesh follows).
  std::array<std::int32_t, kFieldCount> MatrixState{kMatrixStateBuild, kMatrixStateBuild};
  std::array<Array3<double>, kFieldCount> ModelValues;  // CellValues [ix][iy][iz]
  bool InfiniteBorders = false;                         // "Infinite borders"
  bool JointActive = false;                             // JointInEffect
  double CrossGradientWeight = 1.0;                     // CrossGradientPushing / 10
  std::int32_t CrossGradientSkipLayers = 0;             // CrossGradientOffLayers
  bool CCCriterion = false;                             // "CC criteria"
  std::array<std::vector<TaskRow>, kFieldCount> FieldPoints;  // data rows first, derivative rows after
  Array3<float3d> MeshNodes;         // NodeMesh3D [ix][iy][iz], first level model nx + 3
  std::vector<double> TaskSettings;  // ObsSettings
  TaskInversionItems Inversion;

  int OtherField() const { return ActiveField == 0 ? 1 : 0; }
  bool IsInversion() const { return TaskMode == 1 || TaskMode == -1; }
  bool CarriesBothFields() const { return IsInversion() && JointActive; }
  bool HasValidField() const { return ActiveField == 0 || ActiveField == 1; }
  bool CarriesMesh() const { return HasValidField() && MatrixState[ActiveField] == kMatrixStateBuild; }
  bool operator==(const TaskFileData&) const = default;
};

// The records of a task in file order; items the task does not carry (see TaskFileData) are not
// written whatever they hold. Returns no records when ActiveField is not 0 or 1.
std::vector<double> EncodeTask(const TaskFileData& task);

// Writes the task to path (normally the folder's kTaskTempFileName). False with error set when
// ActiveField is not 0 or 1 or the file cannot be written; no partial file is left.
bool WriteTaskFile(const std::filesystem::path& path, const TaskFileData& task, std::string& error);

// Decodes a task. Every count, integer and dimension is checked before anything is allocated:
// counts against the records remaining, integers against their range, ActiveField in {0, 1}, tags
// in 0..7, every 3-level array rectangular, ModelValues[o] empty or shaped like ModelValues[f]
// (same shape in a joint inversion), the mesh shaped like the model plus kMeshExtraNodes when both
// are non-empty, limits and group ids shaped like their model, each AprioriMask level empty or
// nx x ny with at most nz + 1 levels, TaskSettings at least kSettingsCount long, and no records
// left over. An item that needs more memory than the program can have fails the decoding with
// kNotEnoughMemoryText + ", reading the " + the item (control_files.h). On failure returns false
// with error set and leaves task unchanged.
bool DecodeTask(std::span<const double> records, TaskFileData& task, std::string& error);

// Reads and decodes the task file at path (the file stays), a block at a time, so that counts are
// checked against the records left in the file and nothing but the decoded items is held. As
// DecodeTask on failure; a file larger than kMaxTaskFileBytes is refused before it is read.
bool LoadTaskFile(const std::filesystem::path& path, TaskFileData& task, std::string& error);

}  // namespace exchange

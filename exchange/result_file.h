#pragma once
// The result file "resp64.bin": computed responses and, after inversion steps, the model, from the
// engine to the main program. This header is the one definition of its layout; the engine writes
// it with WriteResultFile (to "resp64.bi1", then renames it), the main program takes it away
// (renames it), reads it with LoadResultFile and deletes it. An inversion renames its next result
// into place only once the last one has been taken, so the main program sees every iteration.
//
// Layout, every value one double record, in this order (f = ActiveField, o = the other field):
//   TaskMode, ActiveField,
//   per data point of f: tag, value                         (always; no count: the reader knows it)
//   per data point of o: value                              (inversion with JointActive)
//   model of f as a 3-level array [ix][iy][iz]              (inversion)
//   model of o as a 3-level array                           (inversion with JointActive)

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "exchange/double_record.h"

namespace exchange {

inline constexpr const char* kResultFileName = "resp64.bin";
inline constexpr const char* kResultTempFileName = "resp64.bi1";
inline constexpr int kResultPairRecords = 2;  // tag, value

// One value of the active field with its tag (0 and 5-7 the field value, 3 the vertical
// derivative, 4 the field reduced to the pole).
struct ResultValue {
  std::int32_t tag = 0;
  double value = 0.0;
  bool operator==(const ResultValue&) const = default;
};

struct ResultFileData {
  std::int32_t TaskMode = 0;  // 0 forward, 1 inversion
  std::int32_t ActiveField = 0;
  // Not stored in the file: whether the blocks of the other field are present (inversion only).
  bool JointActive = false;
  std::vector<ResultValue> ActiveValues;
  std::vector<double> OtherValues;
  Array3<double> ActiveModel;
  Array3<double> OtherModel;

  bool CarriesModels() const { return TaskMode == 1; }
  bool CarriesOtherField() const { return TaskMode == 1 && JointActive; }
  bool operator==(const ResultFileData&) const = default;
};

// The records of a result in file order; blocks the mode does not carry are not written.
std::vector<double> EncodeResult(const ResultFileData& result);

// Writes the result to path (normally the folder's kResultTempFileName). False with error set when
// the file cannot be written; no partial file is left.
bool WriteResultFile(const std::filesystem::path& path, const ResultFileData& result, std::string& error);

// Decodes a result. The file holds no point counts: dataPoints[field] is the number of data points
// (rows without derivative rows) the reader holds for each field, and jointActive says whether a
// joint inversion is in effect. Fails (false, error set, result unchanged) on a mode other than
// 0/1, a field other than 0/1, a count or integer that does not fit, a ragged model, or a length
// that does not match exactly.
bool DecodeResult(std::span<const double> records, const std::array<std::size_t, 2>& dataPoints,
                  bool jointActive, ResultFileData& result, std::string& error);

// The largest result file for dataPoints and jointActive (see DecodeResult): its points and the
// models of the largest task (kMaxModelCells cells each).
std::uint64_t ResultFileBound(const std::array<std::size_t, 2>& dataPoints, bool jointActive);

// Reads and decodes the result file at path (the file stays). As DecodeResult on failure; a file
// larger than ResultFileBound is refused before it is read.
bool LoadResultFile(const std::filesystem::path& path, const std::array<std::size_t, 2>& dataPoints,
                    bool jointActive, ResultFileData& result, std::string& error);

}  // namespace exchange

/*
 * Encodes and decodes the result file as a flat run of double records and bounds its size before
 * reading. EncodeResult writes mode and field, the tag/value pairs, then the blocks that
 * CarriesOtherField and CarriesModels select, and WriteResultFile hands those records to
 * WriteRecordFile. LoadResultFile reads the whole file, capped at ResultFileBound, and passes it
 * to DecodeResult. The file holds no point counts or block markers, so DecodeResult must read the
 * items in the same order and under the same conditions as EncodeResult.
 */
#include "exchange/result_file.h"

#include "exchange/record_file.h"
#include "exchange/task_file.h"

namespace exchange {
namespace {

void WriteDoubles3(DoubleRecordWriter& w, const Array3<double>& a) {
  w.Array3Of(a, [](DoubleRecordWriter& out, double v) { out.Double(v); });
}

Array3<double> ReadDoubles3(DoubleRecordReader& r) {
  Array3<double> a = r.Array3Of<double>(1, [](DoubleRecordReader& in) { return in.Double(); });
  Dims3 dims;
  // The shape is checked only after a read that succeeded, so a truncated array is reported as a
  // short file rather than as ragged.
  if (!r.Failed() && !RectangularDims(a, dims)) r.Fail("model is not rectangular");
  return a;
}

}  // namespace

std::vector<double> EncodeResult(const ResultFileData& result) {
  DoubleRecordWriter w;
  w.Int(result.TaskMode);
  w.Int(result.ActiveField);
  for (const ResultValue& v : result.ActiveValues) {
    w.Int(v.tag);
    w.Double(v.value);
  }
  // The other field's values come before both models, as in the header layout; DecodeResult reads
  // them in this same order.
  if (result.CarriesOtherField())
    for (double v : result.OtherValues) w.Double(v);
  if (result.CarriesModels()) WriteDoubles3(w, result.ActiveModel);
  if (result.CarriesOtherField()) WriteDoubles3(w, result.OtherModel);
  return w.Records();
}

bool WriteResultFile(const std::filesystem::path& path, const ResultFileData& result, std::string& error) {
  const std::vector<double> records = EncodeResult(result);
  return WriteRecordFile(path, records, error);
}

bool DecodeResult(std::span<const double> records, const std::array<std::size_t, 2>& dataPoints,
                  bool jointActive, ResultFileData& result, std::string& error) {
  DoubleRecordReader r(records);
  ResultFileData out;
  out.JointActive = jointActive;
  out.TaskMode = r.Int();
  out.ActiveField = r.Int();
  // The mode is checked before CarriesModels and CarriesOtherField use it to pick blocks.
  if (!r.Failed() && out.TaskMode != 0 && out.TaskMode != 1) r.Fail("unknown task mode");
  if (!r.Failed() && out.ActiveField != 0 && out.ActiveField != 1) r.Fail("active field is neither 0 nor 1");
  // On failure f falls back to 0, so dataPoints is still indexed only with 0 or 1.
  const int f = r.Failed() ? 0 : out.ActiveField;
  const std::size_t activeCount = dataPoints[f], otherCount = dataPoints[1 - f];
  // Dividing the remaining records avoids an overflowing product. For example, 3 active points
  // with 5 records left gives 5 / 2 = 2, which is less than 3, so the read fails before anything
  // is allocated.
  if (!r.Failed() && activeCount > r.Remaining() / kResultPairRecords) r.Fail("file ends early");
  // On failure ActiveValues stays empty, so the loop below reads nothing.
  if (!r.Failed()) out.ActiveValues.resize(activeCount);
  for (ResultValue& v : out.ActiveValues) {
    v.tag = r.Int();
    v.value = r.Double();
  }
  if (!r.Failed() && out.CarriesOtherField()) {
    if (otherCount > r.Remaining()) r.Fail("file ends early");
    if (!r.Failed()) out.OtherValues.resize(otherCount);
    for (double& v : out.OtherValues) v = r.Double();
  }
  if (!r.Failed() && out.CarriesModels()) out.ActiveModel = ReadDoubles3(r);
  if (!r.Failed() && out.CarriesOtherField()) out.OtherModel = ReadDoubles3(r);
  // The length must match exactly, so trailing records are an error.
  if (!r.Failed() && r.Remaining() != 0) r.Fail("records left after the last item");
  if (r.Failed()) {
    error = "result file: " + r.Error();
    return false;
  }
  // The caller's result is replaced only when every check has passed.
  result = std::move(out);
  return true;
}

std::uint64_t ResultFileBound(const std::array<std::size_t, 2>& dataPoints, bool jointActive) {
  // Mode and field, a tag and a value per active point (either field may be the active one), a
  // value per other point, and two models.
  const std::uint64_t points = std::uint64_t{dataPoints[0]} + dataPoints[1];
  // For example, dataPoints {100, 50} with joint gives 2 + 2 * 150 + 2 * 20,000,001 = 40,000,304
  // records, which is 320,002,432 bytes.
  const std::uint64_t records = 2 + kResultPairRecords * points + (jointActive ? 2 : 1) * Array3Records(kMaxModelCells, 1);
  return records * sizeof(double);
}

bool LoadResultFile(const std::filesystem::path& path, const std::array<std::size_t, 2>& dataPoints,
                    bool jointActive, ResultFileData& result, std::string& error) {
  std::vector<double> records;
  // Decoding runs only when the read succeeded, and either step reports through the same error
  // string.
  return ReadRecordFile(path, ResultFileBound(dataPoints, jointActive), records, error) &&
         DecodeResult(records, dataPoints, jointActive, result, error);
}

}  // namespace exchange

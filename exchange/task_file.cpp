/*
 * Encodes and decodes the task file as a flat run of double records. EncodeTask writes the items
 * in a fixed order and leaves out the other field's points, the mesh and the inversion block under
 * CarriesBothFields, CarriesMesh and IsInversion. Decode tests the same conditions as it reads, so
 * the two sides must change together. Decode fills a local TaskFileData, cross-checks the array
 * shapes with CheckShapes once everything is read, and moves the result into the caller's object
 * only on success. DecodeTask decodes a span already in memory, while LoadTaskFile feeds Decode
 * block by block from a RecordFile limited to kMaxTaskFileBytes.
 */
#include "exchange/task_file.h"

#include <new>

#include "exchange/control_files.h"
#include "exchange/record_file.h"

namespace exchange {
namespace {

// Runs read, which reads the named item; an item larger than the memory the program can have fails
// the read, naming the item, instead of ending the reader.
template <class Read>
void ReadItem(DoubleRecordReader& r, const char* item, Read read) {
  // Only allocation failure is turned into a reader failure; any other exception passes through.
  try {
    read();
  } catch (const std::bad_alloc&) {
    r.Fail(std::string(kNotEnoughMemoryText) + ", reading the " + item);
  }
}

void WriteDoubles3(DoubleRecordWriter& w, const Array3<double>& a) {
  w.Array3Of(a, [](DoubleRecordWriter& out, double v) { out.Double(v); });
}

// The count comes first, then kTaskRowRecords records per row in the order ReadPoints expects.
void WritePoints(DoubleRecordWriter& w, const std::vector<TaskRow>& rows) {
  w.Count(rows.size());
  for (const TaskRow& r : rows) {
    w.Double(r.x);
    w.Double(r.y);
    w.Double(r.z);
    w.Double(r.value);
    w.Int(r.tag);
    w.Double(r.weight);
  }
}

// The order here must match ReadInversion item for item. ModelLimits of the other field is written
// only when joint is set, but LinLogFactor is always written for both fields, active field first.
void WriteInversion(DoubleRecordWriter& w, const TaskInversionItems& v, int f, int o, bool joint) {
  w.Bool(v.LayeredTermOn);
  w.Bool(v.RobustOn);
  w.Double(v.LayeredTermWeight);
  w.Int(v.LayeredTermSkipLayers);
  w.Int(v.LayeredTermWindowSize);
  w.Bool(v.LimitBased);
  w.Int(v.Method);
  w.Int(v.ReferenceKind);
  w.Int(v.ResolutionMode);
  w.Int(v.NormType);
  w.Bool(v.NormedWeights);
  w.Bool(v.LogNormOn);
  w.Bool(v.DiagonalOn);
  w.Double(v.ReservedDouble);
  w.Bool(v.ReservedFlagA);
  w.Int(v.IterationLimit);
  w.Int(v.StartFromOther);
  w.Bool(v.StopAtLimit);
  w.Bool(v.ReservedFlagB);
  for (int field = 0; field < kFieldCount; ++field) {
    w.Double(v.ParamLower[field]);
    w.Double(v.ParamUpper[field]);
  }
  w.Double(v.SmoothingStart);
  w.Double(v.Sharpness);
  w.Double(v.SmoothRatio);
  w.Double(v.FocusThreshold[0]);
  w.Double(v.FocusThreshold[1]);
  // Each mask byte is stored as an integer record; ReadInversion reads it back with Byte.
  w.Array3Of(v.AprioriMask, [](DoubleRecordWriter& out, std::uint8_t b) { out.Int(b); });
  const auto limit = [](DoubleRecordWriter& out, const CellLimit& l) { out.Limit(l); };
  w.Array3Of(v.ModelLimits[f], limit);
  if (joint) w.Array3Of(v.ModelLimits[o], limit);
  w.Bool(v.UseLineSearch);
  w.Double(v.LinLogFactor[f]);
  w.Double(v.LinLogFactor[o]);
  w.Array3Of(v.CellGroupIds, [](DoubleRecordWriter& out, std::int32_t g) { out.Int(g); });
}

Array3<double> ReadDoubles3(DoubleRecordReader& r) {
  return r.Array3Of<double>(1, [](DoubleRecordReader& in) { return in.Double(); });
}

std::vector<TaskRow> ReadPoints(DoubleRecordReader& r) {
  // kTaskRowRecords tells Count how many records each row takes.
  std::vector<TaskRow> rows(r.Count(kTaskRowRecords));
  for (TaskRow& row : rows) {
    row.x = r.Double();
    row.y = r.Double();
    row.z = r.Double();
    row.value = r.Double();
    row.tag = r.Int();
    row.weight = r.Double();
    // The tag is checked row by row against 0..kHighestPointTag.
    if (!r.Failed() && (row.tag < 0 || row.tag > kHighestPointTag)) r.Fail("unknown point tag");
  }
  return rows;
}

void ReadInversion(DoubleRecordReader& r, TaskInversionItems& v, int f, int o, bool joint) {
  v.LayeredTermOn = r.Bool();
  v.RobustOn = r.Bool();
  v.LayeredTermWeight = r.Double();
  v.LayeredTermSkipLayers = r.Int();
  v.LayeredTermWindowSize = r.Int();
  v.LimitBased = r.Bool();
  v.Method = r.Int();
  v.ReferenceKind = r.Int();
  v.ResolutionMode = r.Int();
  v.NormType = r.Int();
  v.NormedWeights = r.Bool();
  v.LogNormOn = r.Bool();
  v.DiagonalOn = r.Bool();
  v.ReservedDouble = r.Double();
  v.ReservedFlagA = r.Bool();
  v.IterationLimit = r.Int();
  v.StartFromOther = r.Int();
  v.StopAtLimit = r.Bool();
  v.ReservedFlagB = r.Bool();
  for (int field = 0; field < kFieldCount; ++field) {
    v.ParamLower[field] = r.Double();
    v.ParamUpper[field] = r.Double();
  }
  v.SmoothingStart = r.Double();
  v.Sharpness = r.Double();
  v.SmoothRatio = r.Double();
  v.FocusThreshold[0] = r.Double();
  v.FocusThreshold[1] = r.Double();
  // Only the 3-level arrays are wrapped in ReadItem, because only they allocate in proportion to
  // counts taken from the file.
  ReadItem(r, "a-priori mask",
           [&] { v.AprioriMask = r.Array3Of<std::uint8_t>(1, [](DoubleRecordReader& in) { return in.Byte(); }); });
  const auto limit = [](DoubleRecordReader& in) { return in.Limit(); };
  ReadItem(r, "model limits", [&] {
    // The active field's limits come first, matching WriteInversion.
    v.ModelLimits[f] = r.Array3Of<CellLimit>(kLimitRecords, limit);
    if (joint) v.ModelLimits[o] = r.Array3Of<CellLimit>(kLimitRecords, limit);
  });
  v.UseLineSearch = r.Bool();
  v.LinLogFactor[f] = r.Double();
  v.LinLogFactor[o] = r.Double();
  ReadItem(r, "cell groups", [&] {
    v.CellGroupIds = r.Array3Of<std::int32_t>(1, [](DoubleRecordReader& in) { return in.Int(); });
  });
}

// Checks that a carried array has the expected shape; an empty expected shape accepts any shape.
template <class T>
void RequireShape(DoubleRecordReader& r, const Array3<T>& a, const Dims3& expected, bool allowEmpty,
                  const char* what) {
  Dims3 dims;
  if (!RectangularDims(a, dims))
    r.Fail(std::string(what) + " is not rectangular");
  else if (!(allowEmpty && a.empty()) && dims != expected)
    r.Fail(std::string(what) + " does not match the model's dimensions");
}

// For a model of 10 x 8 x 4 cells, the mask may hold up to 5 levels, each empty or 10 rows of 8.
// An empty mask passes.
void CheckAprioriMask(DoubleRecordReader& r, const Array3<std::uint8_t>& mask, const Dims3& model) {
  if (mask.size() > model.n3 + 1) r.Fail("a-priori mask has too many layers");
  for (const auto& level : mask) {
    if (level.empty()) continue;
    bool matches = level.size() == model.n1;
    for (const auto& row : level) matches = matches && row.size() == model.n2;
    if (!matches) r.Fail("a-priori mask layer does not match the model's dimensions");
  }
}

void CheckShapes(DoubleRecordReader& r, const TaskFileData& t) {
  const int f = t.ActiveField, o = t.OtherField();
  Dims3 model;
  // Every other shape is compared against the active model's, so checking stops early when that
  // model is ragged.
  if (!RectangularDims(t.ModelValues[f], model)) {
    r.Fail("model is not rectangular");
    return;
  }
  // The other model may be empty unless the task carries both fields.
  RequireShape(r, t.ModelValues[o], model, !t.CarriesBothFields(), "model of the other field");
  if (t.CarriesMesh() && !t.ModelValues[f].empty()) {
    // For example, a model of 10 x 8 x 4 cells needs a mesh of 13 x 11 x 6 nodes.
    const Dims3 mesh{model.n1 + kMeshExtraNodes.n1, model.n2 + kMeshExtraNodes.n2, model.n3 + kMeshExtraNodes.n3};
    RequireShape(r, t.MeshNodes, mesh, false, "mesh");
  } else if (t.CarriesMesh()) {
    Dims3 ignored;
    if (!RectangularDims(t.MeshNodes, ignored)) r.Fail("mesh is not rectangular");
  }
  // The settings length is checked for forward tasks too, before the inversion-only checks below.
  if (t.TaskSettings.size() < static_cast<std::size_t>(kSettingsCount)) r.Fail("observation settings too short");
  if (!t.IsInversion()) return;
  const TaskInversionItems& v = t.Inversion;
  RequireShape(r, v.ModelLimits[f], model, false, "cell limits");
  if (t.JointActive) RequireShape(r, v.ModelLimits[o], model, false, "cell limits of the other field");
  RequireShape(r, v.CellGroupIds, model, false, "cell groups");
  CheckAprioriMask(r, v.AprioriMask, model);
}

// DecodeTask on the records of r.
bool Decode(DoubleRecordReader& r, TaskFileData& task, std::string& error) {
  TaskFileData t;
  t.TaskMode = r.Int();
  t.DerivedOutputRequest = r.Int();
  t.ActiveField = r.Int();
  if (!r.Failed() && t.ActiveField != 0 && t.ActiveField != 1) r.Fail("active field is neither 0 nor 1");
  // Falling back to 0 keeps f and o valid indices even after a failed read.
  const int f = r.Failed() ? 0 : t.ActiveField, o = 1 - f;
  t.MatrixState[f] = r.Int();
  t.MatrixState[o] = r.Int();
  ReadItem(r, "model values", [&] {
    t.ModelValues[f] = ReadDoubles3(r);
    t.ModelValues[o] = ReadDoubles3(r);
  });
  t.InfiniteBorders = r.Bool();
  t.JointActive = r.Bool();
  t.CrossGradientWeight = r.Double();
  t.CrossGradientSkipLayers = r.Int();
  t.CCCriterion = r.Bool();
  ReadItem(r, "points", [&] {
    // CarriesBothFields depends on TaskMode and JointActive, so both must be read before the
    // points.
    if (t.CarriesBothFields()) {
      t.FieldPoints[0] = ReadPoints(r);
      t.FieldPoints[1] = ReadPoints(r);
    } else {
      t.FieldPoints[f] = ReadPoints(r);
    }
  });
  // CarriesMesh tests MatrixState[f], which was read earlier.
  if (!r.Failed() && t.CarriesMesh())
    ReadItem(r, "mesh nodes", [&] {
      t.MeshNodes = r.Array3Of<float3d>(kNodeRecords, [](DoubleRecordReader& in) { return in.Node(); });
    });
  ReadItem(r, "settings", [&] { t.TaskSettings = r.DoubleArray(); });
  if (!r.Failed() && t.IsInversion()) ReadInversion(r, t.Inversion, f, o, t.JointActive);
  // Trailing records fail the decode, so the file length must match exactly.
  if (!r.Failed() && r.Remaining() != 0) r.Fail("records left after the last item");
  // Shapes are compared only once every item has been read without failure.
  if (!r.Failed()) CheckShapes(r, t);
  if (r.Failed()) {
    error = r.Error();
    return false;
  }
  task = std::move(t);
  return true;
}

}  // namespace

std::vector<double> EncodeTask(const TaskFileData& t) {
  // An invalid field yields no records; WriteTaskFile checks this first so that it can report an
  // error.
  if (!t.HasValidField()) return {};
  DoubleRecordWriter w;
  const int f = t.ActiveField, o = t.OtherField();
  w.Int(t.TaskMode);
  w.Int(t.DerivedOutputRequest);
  w.Int(f);
  w.Int(t.MatrixState[f]);
  w.Int(t.MatrixState[o]);
  WriteDoubles3(w, t.ModelValues[f]);
  WriteDoubles3(w, t.ModelValues[o]);
  w.Bool(t.InfiniteBorders);
  w.Bool(t.JointActive);
  w.Double(t.CrossGradientWeight);
  w.Int(t.CrossGradientSkipLayers);
  w.Bool(t.CCCriterion);
  // In a joint inversion the points go in field order 0 then 1, not active field first.
  if (t.CarriesBothFields()) {
    WritePoints(w, t.FieldPoints[0]);
    WritePoints(w, t.FieldPoints[1]);
  } else {
    WritePoints(w, t.FieldPoints[f]);
  }
  if (t.CarriesMesh()) w.Array3Of(t.MeshNodes, [](DoubleRecordWriter& out, const float3d& n) { out.Node(n); });
  w.DoubleArray(t.TaskSettings);
  if (t.IsInversion()) WriteInversion(w, t.Inversion, f, o, t.JointActive);
  return w.Records();
}

bool WriteTaskFile(const std::filesystem::path& path, const TaskFileData& task, std::string& error) {
  if (!task.HasValidField()) {
    error = "active field is neither 0 nor 1";
    return false;
  }
  const std::vector<double> records = EncodeTask(task);
  return WriteRecordFile(path, records, error);
}

bool DecodeTask(std::span<const double> records, TaskFileData& task, std::string& error) {
  DoubleRecordReader r(records);
  return Decode(r, task, error);
}

bool LoadTaskFile(const std::filesystem::path& path, TaskFileData& task, std::string& error) {
  // The file is declared before the reader, so it outlives the reader that reads from it.
  RecordFile file;
  if (!file.Open(path, kMaxTaskFileBytes, error)) return false;
  DoubleRecordReader r(file);
  return Decode(r, task, error);
}

}  // namespace exchange

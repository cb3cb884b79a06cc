#include "data/project_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "data/obs_settings.h"
#include "data/project_zip.h"
#include "exchange/double_record.h"
#include "exchange/memory_charge.h"
#include "numerics/bounded_file.h"
#include "numerics/forked_read.h"
#include "numerics/text_lines.h"
#include "numerics/utf8_text.h"
#include "survey/utm.h"

namespace pelvanor::data {
namespace {

static_assert(std::endian::native == std::endian::little, "project files are little-endian doubles");

using exchange::Charged;
using exchange::CountRule;
constexpr std::size_t kAnyCount = CountRule{}.most;

// The most points a field holds, each from a line of a data file: a field has at most as many
// survey lines (their numbers, their names), a line as many stations, and the project as many
// mesh stations without data.
constexpr std::size_t kMostFieldPoints = kMaxTextLines;

// The points, the survey lines, the mesh stations, the topography, the model and the mesh are the
// content the user asked for: charged to the content's memory limit, which grants what the
// program's largest content takes however well the file compresses. Texts and settings are
// charged to the rule of the file's own size.
constexpr CountRule Content(std::size_t recordsPerElement, std::size_t most = kAnyCount) {
  return {recordsPerElement, most, Charged::kContent};
}

// Strings are held as UTF-8 and stored as one record per code point. Bytes that are not valid
// UTF-8 are taken as Latin-1 code points, so 8-bit files read unchanged.
std::u32string ToCodePoints(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : 0;
    bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < s.size();
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; valid && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (valid && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    if (valid) {
      out.push_back(cp);
      i += static_cast<std::size_t>(extra) + 1;
    } else {
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

// Bytes of text as UTF-8.
std::size_t Utf8Bytes(const std::u32string& text) {
  std::size_t n = 0;
  for (char32_t c : text) n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  return n;
}

std::string FromCodePoints(const std::u32string& text) {
  std::string out;
  out.reserve(Utf8Bytes(text));
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// The two directions of the file share one description of the layout (Transfer below): an
// archive either writes a value or reads into it.
class RecordOut {
 public:
  static constexpr bool kReading = false;
  void D(double& v) { w_.Double(v); }
  void I(int32_t& v) { w_.Int(v); }
  void B(bool& v) { w_.Bool(v); }
  void S(std::string& s) { w_.String(ToCodePoints(s)); }
  void P(complexM& c) { w_.Double(c.re), w_.Double(c.im); }
  void N(float3d& n) { w_.Double(n.x), w_.Double(n.y), w_.Double(n.z), w_.Double(n.value), w_.Int(n.tag); }
  template <class T, class F>
  void Vec(std::vector<T>& v, const CountRule& /*rule*/, F element) {
    w_.Count(v.size());
    for (T& e : v) element(*this, e);
  }
  std::vector<double> Take() { return w_.Records(); }

 private:
  exchange::DoubleRecordWriter w_;
};

class RecordIn {
 public:
  static constexpr bool kReading = true;
  explicit RecordIn(exchange::DoubleRecordReader& r) : r_(r) {}
  void D(double& v) { v = Held(r_.Double()); }
  void I(int32_t& v) { v = Held(r_.Int()); }
  void B(bool& v) { v = Held(r_.Bool()); }
  void S(std::string& s) {
    const std::u32string text = r_.String();
    // The string's record is charged with its array; its text takes a heap block beyond that.
    if (r_.Charge(exchange::StringHeapBytes(Utf8Bytes(text)))) s = Held(FromCodePoints(text));
  }
  void P(complexM& c) { D(c.re), D(c.im); }
  void N(float3d& n) { D(n.x), D(n.y), D(n.z), D(n.value), I(n.tag); }
  // The count is checked against the records left and the rule before the array is reserved. The
  // value the copy held goes first, so that an item the file stores twice is held once.
  template <class T, class F>
  void Vec(std::vector<T>& v, const CountRule& rule, F element) {
    v = std::vector<T>();
    v = Held(r_.Elements<T>(rule, [&](exchange::DoubleRecordReader&) {
      T e{};
      element(*this, e);
      return e;
    }));
  }
  // False while every value read was zero, empty or false.
  bool HeldSomething() const { return heldSomething_; }

 private:
  template <class T>
  T Held(T v) {
    heldSomething_ = heldSomething_ || v != T{};
    return v;
  }

  exchange::DoubleRecordReader& r_;
  bool heldSomething_ = false;
};

template <class A> void Ints(A& a, arofintM& v, const CountRule& rule = {}) {
  a.Vec(v, rule, [](A& x, int32_t& e) { x.I(e); });
}
template <class A> void Doubles(A& a, arofdoubleM& v, const CountRule& rule = {}) {
  a.Vec(v, rule, [](A& x, double& e) { x.D(e); });
}
template <class A> void Pairs(A& a, arofcomplexM& v, const CountRule& rule = {2}) {
  a.Vec(v, rule, [](A& x, complexM& e) { x.P(e); });
}
template <class A> void Strings(A& a, arofstrM& v, std::size_t most = kAnyCount) {
  a.Vec(v, {1, most}, [](A& x, std::string& e) { x.S(e); });
}
template <class A> void Nodes(A& a, aroffloat3dM& v, std::size_t most = kAnyCount) {
  a.Vec(v, Content(5, most), [](A& x, float3d& e) { x.N(e); });
}

template <class T> struct IsArray : std::false_type {};
template <class T> struct IsArray<std::vector<T>> : std::true_type {};

// Records an element of type T takes at least when no array in it is empty, its innermost
// elements taking records each.
template <class T> constexpr std::size_t LeastRecords(std::size_t records) {
  if constexpr (IsArray<T>::value) {
    return 1 + LeastRecords<typename T::value_type>(records);
  } else {
    return records;
  }
}

// A level of a nested array of the model or the mesh whose innermost elements element reads
// (records each). Its count is at most what the array may still hold, left: each of its elements
// holds an innermost element at least, as an inner level of a non-empty array is never empty. An
// outer level grows as its rows are read (a row found empty is damage); the innermost level is
// reserved at its count and takes its elements from left.
template <class A, class T, class F>
void Level(A& a, std::vector<T>& v, std::size_t& left, bool inner, std::size_t records, F element) {
  const std::size_t least = inner ? 1 : 0;
  if constexpr (IsArray<T>::value) {
    a.Vec(v, {LeastRecords<T>(records), left, Charged::kContent, least, false},
          [&](A& x, T& row) { Level(x, row, left, true, records, element); });
  } else {
    a.Vec(v, {records, left, Charged::kContent, least}, element);
    left -= std::min(left, v.size());
  }
}

// A nested array of the model or the mesh of innermost elements of records each: at most as many
// as the largest project holds, since the mesh constructor makes models larger than the engine takes.
template <class A, class T, class F>
void Nested(A& a, std::vector<T>& v, std::size_t records, F element) {
  std::size_t left = kMaxInflatedProjectBytes / (8 * records);
  Level(a, v, left, false, records, element);
}

template <class A> void Pairs2(A& a, ararofcomplexM& v) {
  Nested(a, v, 2, [](A& x, complexM& e) { x.P(e); });
}
template <class A> void Doubles3(A& a, arararofdoubleM& v) {
  Nested(a, v, 1, [](A& x, double& e) { x.D(e); });
}
template <class A> void Pairs3(A& a, arararofcomplexM& v) {
  Nested(a, v, 2, [](A& x, complexM& e) { x.P(e); });
}
template <class A> void Nodes3(A& a, arararoffloat3dM& v) {
  Nested(a, v, 5, [](A& x, float3d& e) { x.N(e); });
}

template <class A> void SurveyLine(A& a, tlines3d& l) {
  Ints(a, l.Stations, Content(1, kMostFieldPoints));
  Doubles(a, l.Distances, Content(1, l.Stations.size()));  // a distance per station, or none
  Pairs(a, l.Polyline, Content(2));
  a.S(l.Name);
  a.I(l.Number);
}

template <class A> void SectionBackground(A& a, bckg& b) {
  a.I(b.PlaneKind), a.I(b.PlaneIndex), a.S(b.FileName), a.B(b.InsertTopography);
  for (double& v : b.Rect) a.D(v);
  a.B(b.Hidden), a.I(b.Reserved);
}

template <class A> void Background3DRecord(A& a, bckg& b, int32_t version) {
  a.I(b.PlaneKind), a.I(b.PlaneIndex), a.S(b.FileName), a.B(b.InsertTopography);
  for (float3d& c : b.Corners) a.N(c);
  a.B(b.Hidden), a.I(b.Reserved);
  if (version >= kGateBackgroundExtras) a.B(b.Draped), a.I(b.TransparentColor);
}

// Records of a borehole with all its arrays and strings empty.
constexpr std::size_t kBoreholeMinRecords = 35;

template <class A> void Borehole(A& a, carotagedata& c) {
  a.S(c.Name), a.I(c.Kind), a.B(c.LogScale);
  a.D(c.Position), a.D(c.X), a.D(c.Y), a.D(c.SurfaceZ);
  a.I(c.NodeRow), a.I(c.NodeColumn);
  a.D(c.Spare1), a.D(c.Spare2), a.D(c.AngleXZ), a.D(c.AngleYZ);
  a.B(c.OnSection);
  a.D(c.LeftEdge), a.D(c.RightEdge), a.D(c.WidthPercent);
  Pairs(a, c.Samples), Pairs(a, c.ShownSamples);
  Ints(a, c.Colors), Ints(a, c.Patterns);
  a.D(c.ShownMin), a.D(c.ShownMax), a.D(c.Angle);
  a.S(c.Title);
  a.I(c.Norming), a.I(c.DataIndex), a.I(c.Color);
  a.D(c.Reference);
  a.I(c.HintLayer);
  Strings(a, c.LayerNames);
  Doubles(a, c.Thicknesses), Doubles(a, c.Bottoms);
  a.D(c.Spare3);
  if constexpr (!A::kReading) {
    std::string style = c.Kind == 0 ? c.SeriesStyle : std::string();
    a.S(style);
  } else {
    a.S(c.SeriesStyle);
  }
}

int PointRecords(int32_t version) {
  return 9 + (version >= kGatePointDerivatives ? 3 : 0) + 1 + (version >= kGatePointSensorHeight ? 1 : 0);
}

template <class A> void Point(A& a, obspoint& p, int32_t version) {
  double x = p[kSlotX] * (version >= kGateScaledX ? kProjectXScale : 1.0);
  a.D(x);
  if constexpr (A::kReading) p[kSlotX] = version >= kGateScaledX ? x / kProjectXScale : x;
  for (int slot : {kSlotY, kSlotZ, kSlotSurface, kSlotPosition, kSlotFirstObserved, kSlotObserved,
                   kSlotCalculated, kSlotWeight})
    a.D(p[slot]);
  if (version >= kGatePointDerivatives) {
    for (int slot : {kSlotDerivativeX, kSlotDerivativeY, kSlotDerivativeZ}) a.D(p[slot]);
  } else if constexpr (A::kReading) {
    p[kSlotDerivativeX] = p[kSlotDerivativeY] = p[kSlotDerivativeZ] = MissingValue;
  }
  int32_t line = p.LineNumber();
  a.I(line);
  if constexpr (A::kReading) p.SetLineNumber(line);
  if (version >= kGatePointSensorHeight) {
    a.D(p[kSlotOwnHeight]);
  } else if constexpr (A::kReading) {
    p[kSlotOwnHeight] = MissingValue;
  }
}

// What the writer stores for a point of a "Project with calculated" file.
obspoint CalculatedAsData(obspoint p) {
  p[kSlotFirstObserved] = p[kSlotObserved] = p[kSlotCalculated];
  p[kSlotWeight] = 1;
  p[kSlotDerivativeX] = p[kSlotDerivativeY] = p[kSlotDerivativeZ] = MissingValue;
  return p;
}

// The misfit a field of a "Project with calculated" file gives: each point's observed value is its
// calculated one, so every point with a calculated value fits exactly (0 %); without one, none is
// computed (MissingValue). The misfit of the data it replaced would be a stale figure.
double MisfitOfCalculatedAsData(const tdata& points) {
  const bool calculated =
      std::any_of(points.begin(), points.end(), [](const obspoint& p) { return !IsMissing(p[kSlotCalculated]); });
  return calculated ? 0.0 : MissingValue;
}

template <class A> void Points(A& a, tdata& points, int32_t version, bool withCalculated) {
  a.Vec(points, Content(static_cast<std::size_t>(PointRecords(version)), kMostFieldPoints), [&](A& x, obspoint& p) {
    if constexpr (A::kReading) {
      Point(x, p, version);
    } else {
      obspoint stored = withCalculated ? CalculatedAsData(p) : p;
      Point(x, stored, version);
    }
  });
}

// The whole layout after the version record, record by record in file order (numbers as in the
// record table).
template <class A>
void Transfer(A& a, const ProjectRefs& s, int32_t version, bool withCalculated) {
  ProjectExtras& e = s.Extras;
  ProjectWindowValues& w = e.Window;
  ProjectInversionValues& inv = e.Inversion;
  View3DValues& v3 = e.View3D;
  model::ModelState& m = s.Model;
  mesh::MeshState& mesh = s.Mesh;
  DataState& d = s.Data;

  for (int f = 0; f < kFieldCount; ++f)                                   // 2
    Ints(a, w.LineNumbers[f], Content(1, kMostFieldPoints)), Strings(a, w.LineNames[f], kMostFieldPoints);
  if (version >= kGateBlankingPolygon) Pairs(a, m.BlankingPolygon);       // 3
  else if constexpr (A::kReading) m.BlankingPolygon.clear();
  if (version >= kGateView3D) {                                           // 4-15
    a.B(m.BlankingPolygonChecked), a.B(m.BlankCells), a.B(v3.EqualAxisScales), a.B(v3.CutByPlanes);
    a.B(inv.LayeredTermEnabled), a.B(inv.RobustNorm), a.D(inv.LayeredTermPushing);
    a.I(inv.LayeredTermOffLayers), a.I(inv.LayeredTermWindow);
    a.I(v3.Zoom), a.D(v3.Rotation), a.D(v3.Elevation);
  } else if constexpr (A::kReading) {
    v3.Zoom = kDefaultView3DZoom;
  }
  for (auto& lines : e.SurveyLineSets)                                    // 16
    a.Vec(lines, Content(5, kMostFieldPoints), [](A& x, tlines3d& l) { SurveyLine(x, l); });
  Doubles(a, d.ObsSettings);                                              // 17
  for (auto& points : d.ObsPoints) Points(a, points, version, withCalculated);  // 18
  a.B(w.HasCalculatedData);                                               // 19
  bool observed = w.HasObservedData || withCalculated;
  a.B(observed);                                                          // 20
  if constexpr (A::kReading) w.HasObservedData = observed;
  a.B(w.ViewsReady);                                                      // 21
  a.I(inv.InversionMethod), a.I(inv.SmoothnessReference), a.I(inv.ResolutionLevel);  // 22-24
  a.B(inv.LogNorm), a.B(inv.DiagonalFilter), a.D(inv.ReservedDouble), a.B(inv.ReservedFlagA);  // 25-28
  a.I(inv.MaxIterations), a.I(inv.StartModelFrom), a.B(inv.StopByIterations), a.B(inv.ReservedFlagB);  // 29-32
  a.D(inv.SusceptibilityMin), a.D(inv.SusceptibilityMax), a.D(inv.DensityMin), a.D(inv.DensityMax);  // 33
  a.D(inv.SmoothingFactor), a.D(inv.FocusingSharpness), a.D(inv.SmoothnessRatio);
  a.I(w.DataMapKind), a.I(w.DataViewKind);                                // 34, 35
  a.D(inv.FocusingThreshold[0]), a.D(inv.FocusingThreshold[1]);           // 36
  a.Vec(m.LayerGrouping, {3}, [](A& x, model::apoint3& g) { x.I(g.x), x.I(g.y), x.I(g.group); });  // 37
  a.Vec(e.SectionBackgrounds, {10}, [](A& x, bckg& b) { SectionBackground(x, b); });  // 38
  Background3DRecord(a, e.Background3D, version);                         // 39
  if (version >= kGateBackgroundExtras) {                                 // 40-42
    SectionBackground(a, e.DataMapBackground);
    a.B(w.TwoDMode);
    Strings(a, w.ProjectInfoTexts);
  }
  auto& x = m.ModelExtent;                                                // 43
  a.D(x.xMin), a.D(x.xMax), a.D(x.yMin), a.D(x.yMax), a.D(x.zMin), a.D(x.zMax);
  a.B(v3.VolumeFogEnabled), a.B(v3.SmoothCutImages);                      // 44
  a.P(v3.IsosurfaceRange);                                                // 45
  a.I(m.SectionPlaneKind), a.I(m.SectionPlaneIndex);                      // 46
  a.B(m.SectionAutosize);                                                 // 47
  for (int p = 0; p < model::kParameterCount; ++p) {                      // 48
    Doubles3(a, m.CellValues[p]);
    Pairs3(a, m.CellLimits[p]);
    a.P(m.HalfspaceValues[p]);
    a.D(m.ParameterUnitFactor[p]);
    Pairs(a, v3.OpacityTable[p]);
    a.B(m.ColorScaleLog[p]);
    a.B(m.ParameterEnabled[p]);
    a.P(m.ColorRange[p]);
    a.D(m.CursorValue[p]);
  }
  Nodes3(a, m.ModelNodes);                                                // 49
  Nodes(a, d.ExternalPoints, kMostFieldPoints);                           // 50
  a.I(m.ActiveParameter), a.I(v3.View3DMode), a.I(v3.View3DRenderState), a.I(v3.DefaultOpacity);  // 51
  a.B(v3.HideHalfSpace);                                                  // 52
  a.D(v3.InsideCellSizePercent);                                          // 53
  a.B(v3.AutomaticSlideDirection);                                        // 54
  a.I(v3.IsosurfaceSmoothness);                                           // 55
  a.B(m.SynchronousCut), a.B(v3.ShowCuttingPlane), a.B(v3.ShowSurveyPoints);  // 56
  for (int i = 0; i < 3; ++i) {                                           // 57
    a.D(v3.IsosurfaceValues[i]), a.D(v3.IsosurfacePercent[i]);
    a.B(v3.IsosurfaceEnabled[i]), a.I(m.CutPlaneIndex[i]);
  }
  for (auto& slot : m.StoredModels) {                                     // 58
    a.S(slot.Name);
    for (int p = 0; p < model::kParameterCount; ++p) Doubles3(a, slot.Values[p]), Pairs3(a, slot.Limits[p]);
    Doubles(a, slot.Filled);
  }
  for (auto& set : m.SavedViewSettings)                                   // 59
    for (std::string& text : set) a.S(text);
  Pairs2(a, mesh.MeshNodesXY);                                            // 60
  Nodes3(a, m.ModelNodes);                                                // 61 (the second wins)
  a.B(mesh.MeshFirstBuild);                                               // 62
  a.D(mesh.SurveyRotation), a.D(e.SurveyRotationUndo);                    // 63
  Nodes3(a, mesh.NodeMesh3D);                                             // 64
  Nodes(a, mesh.TopoPoints);                                              // 65
  Doubles(a, mesh.DepthList);                                             // 66
  Doubles(a, mesh.MeshSettings);                                          // 67
  a.Vec(e.CarotageList, {kBoreholeMinRecords}, [](A& y, carotagedata& c) { Borehole(y, c); });  // 68
  a.I(e.UtmZone);                                                         // 69
  a.B(inv.InfiniteBorders);                                               // 70
  a.B(m.SynchronousCut), a.B(v3.EqualAxisScales);                         // 71
  a.B(v3.ShowBoreholes), a.B(v3.ShowBackground);                          // 72
  a.B(v3.ShowCuttingPlane), a.B(v3.ShowSurveyPoints);                     // 73
  a.B(w.SmoothSectionImage);                                              // 74
  for (std::string& text : w.AxisTexts) a.S(text);                        // 75
  for (std::string& text : w.SeriesTexts) a.S(text);                      // 76
  a.I(w.SectionLeftEqualScale);                                           // 77
  a.B(w.DataMapEqualScale);                                               // 78
  a.I(w.DataMapAxisEqualScale[0]), a.I(w.DataMapAxisEqualScale[1]);       // 79
  Nodes(a, d.ExternalPoints, kMostFieldPoints);                           // 80 (the second wins)
  a.I(inv.ExactKernel);                                                   // 81
  if (version >= kGateMisfitAndLineSearch) {                              // 82-84
    std::array<double, kFieldCount> misfit = w.MisfitPercent;
    if (withCalculated)
      for (int f = 0; f < kFieldCount; ++f) misfit[f] = MisfitOfCalculatedAsData(d.ObsPoints[f]);
    a.D(misfit[0]), a.D(misfit[1]);
    if constexpr (A::kReading) w.MisfitPercent = misfit;
    a.B(inv.LineSearch);
    a.D(inv.LinLogFactor[0]), a.D(inv.LinLogFactor[1]);
  }
  if (version >= kGateGroupingBox) a.B(w.CellGroupingBox);                // 85
}

// The records of a project file, read a block at a time as the decoder takes them. Bytes after the
// last whole record are a record cut short: asked for, they make the file damaged.
class FileRecords final : public exchange::RecordSource {
 public:
  explicit FileRecords(BoundedFile& file) : file_(file), block_(8 * 1024) {}
  bool Next(std::span<const double>& block, std::string& error) override {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(MostLeft(), block_.size()));
    if (n == 0 && offset_ < file_.Size()) {
      error = "the file ends inside a record";
      return false;
    }
    if (n > 0 && !file_.ReadAt(offset_, block_.data(), n * sizeof(double), error)) return false;
    offset_ += n * sizeof(double);
    block = {block_.data(), n};
    return true;
  }
  std::uint64_t MostLeft() const override { return (file_.Size() - offset_) / sizeof(double); }
  bool BacksCounts() const override { return true; }

 private:
  BoundedFile& file_;
  std::uint64_t offset_ = 0;
  std::vector<double> block_;
};

ProjectReadResult Decode(exchange::DoubleRecordReader& r, std::uint64_t inputBytes, const ProjectRefs& target,
                         std::string& error) {
  const std::uint64_t rule = ReaderMemoryBytes(inputBytes, 0);
  r.LimitMemory(rule, std::max(rule, kMaxProjectContentBytes));
  const double first = r.Double();
  if (r.Failed() || !IsProjectVersion(first)) {
    error = "not a project file";
    return ProjectReadResult::kNotProject;
  }
  const auto version = static_cast<int32_t>(std::nearbyint(first));
  DataState data = target.Data;
  model::ModelState model = target.Model;
  mesh::MeshState mesh = target.Mesh;
  ProjectExtras extras = target.Extras;
  const ProjectRefs copy{data, model, mesh, extras};
  RecordIn in(r);
  // Points are read by the layout of their version; a newer version is read as the current one.
  Transfer(in, copy, std::min(version, kProjectVersion), false);
  // Every project this program writes holds values that are not zero (its view settings at least).
  if (!r.Failed() && !in.HeldSomething()) {
    error = "not a project file (only zeros follow its version)";
    return ProjectReadResult::kNotProject;
  }
  if (!r.Failed() && version <= kProjectVersion && !r.AtEnd()) r.Fail("records follow the project's last item");
  if (r.Failed()) {
    error = r.Error();
    return ProjectReadResult::kCorrupt;
  }
  for (auto& points : data.ObsPoints)
    for (obspoint& p : points) {
      if (p[kSlotOwnHeight] != MissingValue) p[kSlotOwnHeight] = std::fabs(p[kSlotOwnHeight]);
    }
  if (data.ObsSettings.empty()) LoadObsSettings(data.ObsSettings, data.ObsPoints[kMagneticField]);
  else NormaliseObsSettings(data.ObsSettings);
  // A stored value that names no zone (a damaged or foreign file) leaves the zone to be asked.
  if (!IsUtmZone(extras.UtmZone)) extras.UtmZone = kZoneNotFixed;
  target.Data = std::move(data);
  target.Model = std::move(model);
  target.Mesh = std::move(mesh);
  target.Extras = std::move(extras);
  return ProjectReadResult::kRead;
}

}  // namespace

std::vector<double> EncodeProject(const ProjectRefs& project, bool withCalculated, int32_t version) {
  RecordOut out;
  out.I(version);
  // Transfer only reads the states when writing.
  Transfer(out, project, version, withCalculated);
  return out.Take();
}

bool IsProjectVersion(double first) { return first >= kProjectVersionBase && first <= kProjectVersionLast; }

ProjectReadResult DecodeProject(exchange::RecordSource& source, std::uint64_t inputBytes, const ProjectRefs& target,
                                std::string& error) {
  exchange::DoubleRecordReader r(source);
  return Decode(r, inputBytes, target, error);
}

ProjectReadResult DecodeProject(std::span<const double> records, const ProjectRefs& target, std::string& error) {
  exchange::DoubleRecordReader r(records);
  return Decode(r, records.size_bytes(), target, error);
}

bool StartsAsProject(const std::filesystem::path& path) {
  BoundedFile file;
  std::string error;
  double first = 0;
  return file.Open(path.string(), kMaxInflatedProjectBytes, error) && file.ReadAt(0, &first, sizeof first, error) &&
         IsProjectVersion(first);
}

ProjectReadResult ReadProjectFile(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                                  std::string* damage) {
  BoundedFile file;
  if (!file.Open(path.string(), kMaxInflatedProjectBytes, error)) return ProjectReadResult::kNotProject;
  FileRecords records(file);
  std::string why;
  const ProjectReadResult result = DecodeProject(records, file.Size(), target, why);
  if (result == ProjectReadResult::kNotProject) error = why + ": " + path.string();
  if (result == ProjectReadResult::kCorrupt) {
    error = path.string() + " is damaged: " + why;
    if (damage) *damage = why;
  }
  return result;
}

std::string ProjectBytes(std::span<const double> records) {
  std::string bytes(records.size() * sizeof(double), '\0');
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

}  // namespace pelvanor::data

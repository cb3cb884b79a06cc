/*
 * Converts between MeshOptions and the flat settings vector. GetMeshSettings writes each option
 * into its position from Entry, parsing texts and clamping spin values. ApplyMeshSettings reads
 * the same positions back, formatting numbers as texts and clamping again. NearestWithin is the
 * clamp both directions share; WithinRanges applies it to a whole options struct, and
 * AnalysisOptionsOf copies the subset the survey analysis reads. The basic directions travel with
 * the vector but live in MeshState.
 */
#include "mesh/mesh_options.h"

#include <cmath>

#include "numerics/number_text.h"

namespace pelvanor::mesh {
namespace {

// Entries of the settings vector.
enum Entry {
  // The values are positions in the stored vector, so renumbering them changes what every saved
  // vector means.
  kMeshTypeEntry = 0,
  kDivideTypeEntry = 1,
  kSeparateDirectionsEntry = 2,
  kDirection1Entry = 3,
  kDirection2Entry = 4,
  kUseDivisions1Entry = 5,
  kUseDivisions2Entry = 6,
  kDivisions1Entry = 7,
  kDivisions2Entry = 8,
  kInsertExtraNodesEntry = 9,
  kSmoothMeshEntry = 10,
  kKrigingTopoEntry = 11,
  kManualRangesEntry = 12,
  kRangeMinXEntry = 13,
  kRangeMinYEntry = 14,
  kRangeMaxXEntry = 15,
  kRangeMaxYEntry = 16,
  kExtraDivisions1Entry = 17,
  kExtraDivisions2Entry = 18,
  kStartHeightEntry = 19,
  kIncrementEntry = 20,
  kZRowsEntry = 21,
  kBasicDirection1Entry = 22,
  kBasicDirection2Entry = 23,
  kOrthogonalEntry = 24,
  kTopoCoeffEntry = 25,
  kTopoSmoothnessEntry = 26,
  kCenteredEntry = 27,
};

// A stored combo value is clamped to 0 .. count - 1 before it is cast to the enumeration.
inline constexpr int kMeshTypeCount = 3;
inline constexpr int kDivideTypeCount = 2;

double Flag(bool checked) { return checked ? 1.0 : 0.0; }

// A check box is checked when the value rounds to a non-zero whole number; MissingValue (and
// not-a-number) rounds to a non-zero number.
bool Checked(double value) { return IsMissing(value) || std::nearbyint(value) != 0.0; }

std::string Text(double value) { return FormatNumber(value, 1, 1); }

// Nearest whole number for an integer that is not a control (the basic directions): kept in a
// range where any direction arithmetic stays inside int.
int Whole(double value) {
  // NaN is treated as MissingValue; the clamp to ±1e9 keeps the cast to int defined.
  if (std::isnan(value)) value = MissingValue;
  return static_cast<int>(std::nearbyint(std::fmin(std::fmax(value, -1e9), 1e9)));
}

}  // namespace

int NearestWithin(double value, int lo, int hi) {
  // Without this, NaN would fail both comparisons below and reach the cast. Example, within 2 ..
  // 500: 1.7 gives 2, 2.5 gives 2, 3.5 gives 4 and 700 gives 500.
  if (std::isnan(value)) value = MissingValue;
  if (value <= lo) return lo;
  if (value >= hi) return hi;
  return static_cast<int>(std::nearbyint(value));
}

MeshOptions WithinRanges(const MeshOptions& options) {
  MeshOptions o = options;
  // Values already in range come back unchanged.
  o.divisions1 = NearestWithin(o.divisions1, kDivisionsMin, kDivisionsMax);
  o.divisions2 = NearestWithin(o.divisions2, kDivisionsMin, kDivisionsMax);
  o.extraDivisions1 = NearestWithin(o.extraDivisions1, kExtraDivisionsMin, kExtraDivisionsMax);
  o.extraDivisions2 = NearestWithin(o.extraDivisions2, kExtraDivisionsMin, kExtraDivisionsMax);
  o.zRows = NearestWithin(o.zRows, kZRowsMin, kZRowsMax);
  o.topoSmoothness = NearestWithin(o.topoSmoothness, kTopoSmoothnessMin, kTopoSmoothnessMax);
  o.edgeRows = NearestWithin(o.edgeRows, kEdgeRowsMin, kEdgeRowsMax);
  return o;
}

SurveyAnalysisOptions AnalysisOptionsOf(const MeshOptions& options) {
  SurveyAnalysisOptions a;
  a.separateDirections = options.separateDirections;
  a.direction1Text = options.direction1Text;
  a.direction2Text = options.direction2Text;
  a.orthogonal = options.orthogonal;
  a.meshType = options.meshType;
  a.divideType = options.divideType;
  a.useDivisions1 = options.useDivisions1;
  a.useDivisions2 = options.useDivisions2;
  a.divisions1 = options.divisions1;
  a.divisions2 = options.divisions2;
  return a;
}

arofdoubleM GetMeshSettings(const MeshOptions& o, const MeshState& state) {
  // Entries not written below, including 28 .. 99, stay MissingValue.
  arofdoubleM v(kMeshSettingsLength, MissingValue);
  // Combo boxes are stored as the enumeration's integer value.
  v[kMeshTypeEntry] = static_cast<int>(o.meshType);
  v[kDivideTypeEntry] = static_cast<int>(o.divideType);
  v[kSeparateDirectionsEntry] = Flag(o.separateDirections);
  v[kDirection1Entry] = ParseNumber(o.direction1Text);
  v[kDirection2Entry] = ParseNumber(o.direction2Text);
  v[kUseDivisions1Entry] = Flag(o.useDivisions1);
  v[kUseDivisions2Entry] = Flag(o.useDivisions2);
  // Clamped on the way out too, so a stored count is always one the spin edit can show.
  v[kDivisions1Entry] = NearestWithin(o.divisions1, kDivisionsMin, kDivisionsMax);
  v[kDivisions2Entry] = NearestWithin(o.divisions2, kDivisionsMin, kDivisionsMax);
  v[kInsertExtraNodesEntry] = Flag(o.insertExtraNodes);
  v[kSmoothMeshEntry] = Flag(o.smoothMesh);
  v[kKrigingTopoEntry] = Flag(o.krigingTopo);
  v[kManualRangesEntry] = Flag(o.manualRanges);
  v[kRangeMinXEntry] = ParseNumber(o.rangeMinXText);
  v[kRangeMinYEntry] = ParseNumber(o.rangeMinYText);
  v[kRangeMaxXEntry] = ParseNumber(o.rangeMaxXText);
  v[kRangeMaxYEntry] = ParseNumber(o.rangeMaxYText);
  v[kExtraDivisions1Entry] = NearestWithin(o.extraDivisions1, kExtraDivisionsMin, kExtraDivisionsMax);
  v[kExtraDivisions2Entry] = NearestWithin(o.extraDivisions2, kExtraDivisionsMin, kExtraDivisionsMax);
  v[kStartHeightEntry] = ParseNumber(o.startHeightText);
  v[kIncrementEntry] = ParseNumber(o.incrementText);
  v[kZRowsEntry] = NearestWithin(o.zRows, kZRowsMin, kZRowsMax);
  // The basic directions come from the state, not from the options.
  v[kBasicDirection1Entry] = state.BasicDirection1;
  v[kBasicDirection2Entry] = state.BasicDirection2;
  v[kOrthogonalEntry] = Flag(o.orthogonal);
  v[kTopoCoeffEntry] = ParseNumber(o.topoCoeffText);
  v[kTopoSmoothnessEntry] = NearestWithin(o.topoSmoothness, kTopoSmoothnessMin, kTopoSmoothnessMax);
  v[kCenteredEntry] = Flag(o.centered);
  return v;
}

bool ApplyMeshSettings(const arofdoubleM& v, MeshOptions& options, MeshState& state,
                       std::string& error) {
  // An empty vector means nothing was stored; the options keep their current values.
  if (v.empty()) return true;
  if (v.size() < static_cast<std::size_t>(kMeshSettingsUsed)) {
    error = "The mesh settings hold " + std::to_string(v.size()) + " values; at least " +
            std::to_string(kMeshSettingsUsed) + " are needed.";
    return false;
  }
  // Every entry is read into a copy; options and state are written only after all of them have
  // been read.
  MeshOptions o = options;
  // Example: a stored 2.6 rounds to 3 but lies above the top index 2, so it becomes 2;
  // MissingValue also lands on the top item.
  o.meshType = static_cast<MeshType>(NearestWithin(v[kMeshTypeEntry], 0, kMeshTypeCount - 1));
  o.divideType = static_cast<DivideType>(NearestWithin(v[kDivideTypeEntry], 0, kDivideTypeCount - 1));
  // Checked treats MissingValue as checked, so an absent entry turns the box on.
  o.separateDirections = Checked(v[kSeparateDirectionsEntry]);
  o.direction1Text = Text(v[kDirection1Entry]);
  o.direction2Text = Text(v[kDirection2Entry]);
  o.useDivisions1 = Checked(v[kUseDivisions1Entry]);
  o.useDivisions2 = Checked(v[kUseDivisions2Entry]);
  o.divisions1 = NearestWithin(v[kDivisions1Entry], kDivisionsMin, kDivisionsMax);
  o.divisions2 = NearestWithin(v[kDivisions2Entry], kDivisionsMin, kDivisionsMax);
  o.insertExtraNodes = Checked(v[kInsertExtraNodesEntry]);
  o.smoothMesh = Checked(v[kSmoothMeshEntry]);
  o.krigingTopo = Checked(v[kKrigingTopoEntry]);
  o.manualRanges = Checked(v[kManualRangesEntry]);
  o.rangeMinXText = Text(v[kRangeMinXEntry]);
  o.rangeMinYText = Text(v[kRangeMinYEntry]);
  o.rangeMaxXText = Text(v[kRangeMaxXEntry]);
  o.rangeMaxYText = Text(v[kRangeMaxYEntry]);
  o.extraDivisions1 = NearestWithin(v[kExtraDivisions1Entry], kExtraDivisionsMin, kExtraDivisionsMax);
  o.extraDivisions2 = NearestWithin(v[kExtraDivisions2Entry], kExtraDivisionsMin, kExtraDivisionsMax);
  o.startHeightText = Text(v[kStartHeightEntry]);
  o.incrementText = Text(v[kIncrementEntry]);
  o.zRows = NearestWithin(v[kZRowsEntry], kZRowsMin, kZRowsMax);
  o.orthogonal = Checked(v[kOrthogonalEntry]);
  o.topoCoeffText = Text(v[kTopoCoeffEntry]);
  o.topoSmoothness = NearestWithin(v[kTopoSmoothnessEntry], kTopoSmoothnessMin, kTopoSmoothnessMax);
  // IsMissing is tested first, so a missing entry leaves Centered off, unlike the other check
  // boxes.
  o.centered = !IsMissing(v[kCenteredEntry]) && std::nearbyint(v[kCenteredEntry]) != 0.0;
  options = o;
  // Example: a stored 1234.6 becomes 1235, with no control range applied.
  state.BasicDirection1 = Whole(v[kBasicDirection1Entry]);
  state.BasicDirection2 = Whole(v[kBasicDirection2Entry]);
  return true;
}

}  // namespace pelvanor::mesh

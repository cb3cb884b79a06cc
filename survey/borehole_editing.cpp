/*
 * Edits borehole logs held as parallel per-layer arrays, and steps through the logs shown on the
 * section. Each layer edit first lengthens the other arrays to match Thicknesses. It then changes
 * one side of the thickness/bottom pair and recomputes the other side from it, so the two stay
 * consistent. The refusal functions give text for the same bounds the setters check, expressed in
 * display units.
 */
#include "survey/borehole_editing.h"

#include <algorithm>

#include "numerics/missing_value.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"

namespace pelvanor::survey {
namespace {

int LayerCount(const carotagedata& log) {
  return static_cast<int>(log.Thicknesses.size());
}

template <typename Array, typename Value>
void InsertAt(Array& values, int index, const Value& value) {
  values.insert(values.begin() + index, value);
}

template <typename Array>
void EraseAt(Array& values, int index) {
  // An index past the end of a short array is skipped.
  if (index < static_cast<int>(values.size())) values.erase(values.begin() + index);
}

// Every per-layer array as long as Thicknesses, so a column read from a file with short arrays
// can be edited safely.
void FitLayerArrays(carotagedata& log) {
  const std::size_t n = log.Thicknesses.size();
  log.Bottoms.resize(n, 0.0);
  log.Colors.resize(n, 0);
  log.Patterns.resize(n, 0);
  log.LayerNames.resize(n);
}

}  // namespace

std::optional<double> ParseLayerEntry(std::string_view text) {
  const double value = ParseNumber(text, true, 0.0, MaxLayerEntry);
  if (value == MissingValue || value < 0) return std::nullopt;
  return value;
}

std::string LayerEntryRefusal(std::string_view caption, std::string_view text) {
  const std::string high = FormatNumberExact(MaxLayerEntry);
  return FieldRefusal({caption, text, 0, MaxLayerEntry, "0", high});
}

// An out-of-range layer gets no order check. Otherwise the neighbouring bottoms, times
// displayFactor, bound the entry: with bottoms 5, 10, 20 and factor 1, layer 1 must lie between 5
// and 20. The first layer's lower bound is 0, the last layer's upper bound is MaxLayerEntry, and
// the above/below flags tell FieldRefusal which bounds come from neighbours.
std::string LayerBottomRefusal(std::string_view caption, std::string_view text, const carotagedata& log, int layer,
                               double displayFactor) {
  if (std::string refusal = LayerEntryRefusal(caption, text); !refusal.empty()) return refusal;
  const auto r = static_cast<std::size_t>(layer);
  if (layer < 0 || r >= log.Bottoms.size()) return {};
  const bool above = r > 0, below = r + 1 < log.Bottoms.size();
  const double low = above ? log.Bottoms[r - 1] * displayFactor : 0;
  const double high = below ? log.Bottoms[r + 1] * displayFactor : MaxLayerEntry;
  return FieldRefusal({caption, text, low, high, FormatNumberExact(low), FormatNumberExact(high), above, below});
}

void MakeEmptyLithologyColumn(carotagedata& log) {
  log.Kind = 2;
  log.Samples.clear();
  log.ShownSamples.clear();
  log.Thicknesses = {0.0};
  log.Bottoms = {0.0};
  log.Colors = {0};
  log.Patterns = {0};
  log.LayerNames = {""};
}

carotagedata NewBoreholeColumn(double position) {
  carotagedata log;
  MakeEmptyLithologyColumn(log);
  log.Position = position;
  log.Angle = 0;
  log.OnSection = true;
  log.NodeRow = log.NodeColumn = -1;  // located nowhere yet: placed in plan from its position
  return log;
}

void InsertLayerAfter(carotagedata& log, int layer) {
  FitLayerArrays(log);
  if (LayerCount(log) == 0) {
    MakeEmptyLithologyColumn(log);
    return;
  }
  // An out-of-range layer is clamped: with three layers, 7 inserts at the end (index 3) and -1
  // inserts at index 1.
  const int from = std::clamp(layer, 0, LayerCount(log) - 1);
  const int at = from + 1;
  InsertAt(log.Thicknesses, at, 0.0);
  InsertAt(log.Bottoms, at, 0.0);
  // FitLayerArrays above makes from a valid index into Colors, Patterns and LayerNames.
  InsertAt(log.Colors, at, log.Colors[static_cast<std::size_t>(from)]);
  InsertAt(log.Patterns, at, log.Patterns[static_cast<std::size_t>(from)]);
  InsertAt(log.LayerNames, at, log.LayerNames[static_cast<std::size_t>(from)]);
  BottomsFromThicknesses(log);
}

bool DeleteLayer(carotagedata& log, int layer) {
  FitLayerArrays(log);
  // The last remaining layer is never deleted.
  if (LayerCount(log) < 2 || layer < 0 || layer >= LayerCount(log)) return false;
  EraseAt(log.Thicknesses, layer);
  EraseAt(log.Bottoms, layer);
  EraseAt(log.Colors, layer);
  EraseAt(log.Patterns, layer);
  EraseAt(log.LayerNames, layer);
  BottomsFromThicknesses(log);
  return true;
}

bool SetLayerThickness(carotagedata& log, int layer, double thickness) {
  FitLayerArrays(log);
  if (layer < 0 || layer >= LayerCount(log)) return false;
  log.Thicknesses[static_cast<std::size_t>(layer)] = thickness;
  BottomsFromThicknesses(log);
  return true;
}

bool SetLayerBottom(carotagedata& log, int layer, double depth) {
  FitLayerArrays(log);
  const int n = LayerCount(log);
  if (layer < 0 || layer >= n || depth < 0) return false;
  const auto r = static_cast<std::size_t>(layer);
  // Writing the test as !(depth > ...) refuses a not-a-number depth too. Equal bottoms are
  // refused, so this setter never creates a layer of thickness 0.
  if (layer > 0 && !(depth > log.Bottoms[r - 1])) return false;
  if (layer < n - 1 && !(depth < log.Bottoms[r + 1])) return false;
  log.Bottoms[r] = depth;
  ThicknessesFromBottoms(log);
  return true;
}

int ShownCount(const arcar& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const carotagedata& l) { return l.OnSection; }));
}

int FirstShown(const arcar& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].OnSection) return static_cast<int>(i);
  return -1;
}

int NextShown(const arcar& list, int current) {
  // Starting at max(current + 1, 0) lets a current of -1 search from the first log.
  for (int i = std::max(current + 1, 0); i < static_cast<int>(list.size()); ++i)
    if (list[static_cast<std::size_t>(i)].OnSection) return i;
  return current;
}

int PrevShown(const arcar& list, int current) {
  // Taking min(current, size) lets a current past the end search from the last log.
  for (int i = std::min(current, static_cast<int>(list.size())) - 1; i >= 0; --i)
    if (list[static_cast<std::size_t>(i)].OnSection) return i;
  return current;
}

int RemoveBorehole(arcar& list, int current) {
  if (list.size() < 2 || current < 0 || current >= static_cast<int>(list.size())) return current;
  // The next log is chosen before erasing, and indices after current then drop by one. With
  // current 1, nothing shown before it and the next shown log at 3, the result is 2.
  int next = PrevShown(list, current);
  if (next == current) next = NextShown(list, current);
  if (next == current) next = -1;
  list.erase(list.begin() + current);
  return next > current ? next - 1 : next;
}

void SortByPosition(arcar& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const carotagedata& a, const carotagedata& b) { return a.Position < b.Position; });
}

}  // namespace pelvanor::survey

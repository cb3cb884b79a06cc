/*
 * Moves the inversion setup between InversionSettings and the dialog's SetupView, where field f =
 * 1 selects the gravity densities and other values the susceptibilities. BoundedValues holds each
 * bounded field's label, limits and target in one table, so StoreSetup and SetupRefusal check the
 * same bounds. The layer-grouping helpers keep group numbers starting at 0 and rising by at most
 * one from each layer to the next, and they give every layer of a group the same x and y sizes.
 */
#include "app/program_setup.h"

#include <unistd.h>

#include "numerics/number_field.h"
#include "numerics/number_text.h"

using pelvanor::FormatNumber;
using pelvanor::FormatNumberPlain;

namespace {

// A value that "Apply" stores only within the bounds of its field, and the setting it goes to.
struct BoundedValue {
  pelvanor::NumberField field;
  // This refers into the settings passed to BoundedValues, so the table is valid only while those
  // settings live.
  double& setting;
};

std::vector<BoundedValue> BoundedValues(const SetupView& v, InversionSettings& s, int f) {
  // Only f == 1 means gravity. The threshold is indexed by f, while sharpness, smoothing and
  // smoothness ratio are shared by both fields.
  const bool gravity = f == 1;
  return {
      {{"Threshold", v.Threshold, 1e-10, 5000, "1e-10", "5000"}, s.FocusingThreshold[f]},
      {{"Sharpness", v.Sharpness, 0, 1, "0", "1"}, s.FocusingSharpness},
      {{gravity ? "Min density" : "Min susceptiability", v.MinParameter, gravity ? -100.0 : -10000.0, 0,
        gravity ? "-100" : "-10000", "0"},
       gravity ? s.DensityMin : s.SusceptibilityMin},
      {{gravity ? "Max density" : "Max susceptiability", v.MaxParameter, 0, gravity ? 100.0 : 10000.0, "0",
        gravity ? "100" : "10000"},
       gravity ? s.DensityMax : s.SusceptibilityMax},
      {{"Smoothing factor", v.SmoothingFactor, 0.0001, 500, "0.0001", "500"}, s.SmoothingFactor},
      {{"Smoothness ratio", v.SmoothnessRatio, 0.1, 10, "0.1", "10"}, s.SmoothnessRatio},
  };
}

bool SetGroupSize(std::vector<LayerGroup>& grouping, std::size_t layer, int size, std::int32_t LayerGroup::*member) {
  // Sizes run from 1 to 19. The size is set on every layer sharing this layer's group, not on the
  // layer alone.
  if (layer >= grouping.size() || size < 1 || size > 19) return false;
  const int group = grouping[layer].group;
  for (LayerGroup& g : grouping)
    if (g.group == group) g.*member = size;
  return true;
}

}  // namespace

SetupView LoadSetup(const InversionSettings& s, int f) {
  SetupView v;
  v.Threshold = FormatNumberPlain(s.FocusingThreshold[f], 0, 1);
  v.Sharpness = FormatNumberPlain(s.FocusingSharpness, 0, 1);
  v.Iterations = s.MaxIterations;
  v.StartModelFrom = s.StartModelFrom;
  v.StopByIterations = s.StopByIterations;
  v.MinParameter = FormatNumberPlain(f == 1 ? s.DensityMin : s.SusceptibilityMin, 0, 1);
  v.MaxParameter = FormatNumberPlain(f == 1 ? s.DensityMax : s.SusceptibilityMax, 0, 1);
  v.SmoothingFactor = FormatNumberPlain(s.SmoothingFactor, 0, 1);
  v.Method = s.InversionMethod;
  v.SmoothnessRatio = FormatNumberPlain(s.SmoothnessRatio, 0, 1);
  return v;
}

void StoreSetup(const SetupView& v, InversionSettings& s, int f) {
  s.MaxIterations = v.Iterations;
  s.StartModelFrom = v.StartModelFrom;
  s.StopByIterations = v.StopByIterations;
  double& minimum = f == 1 ? s.DensityMin : s.SusceptibilityMin;
  double& maximum = f == 1 ? s.DensityMax : s.SusceptibilityMax;
  // Each bound is parsed on its own, so the old pair is kept to undo a result where the minimum
  // ends above the maximum.
  const double oldMin = minimum, oldMax = maximum;
  for (const BoundedValue& b : BoundedValues(v, s, f))
    pelvanor::ParseWithin(b.field.Text, b.field.Low, b.field.High, b.setting);
  // Both ends are restored, not only one, so the stored pair stays ordered.
  if (minimum > maximum) minimum = oldMin, maximum = oldMax;
}

std::string SetupRefusal(const SetupView& v, int f) {
  // The scratch settings only give the table's references a target; nothing is stored. The first
  // refusal in table order is returned.
  InversionSettings scratch;
  for (const BoundedValue& b : BoundedValues(v, scratch, f))
    if (std::string refusal = pelvanor::FieldRefusal(b.field); !refusal.empty()) return refusal;
  return {};
}

void ChooseMethod(int method, InversionSettings& s) {
  // Choosing the current method again returns here, so it does not reset SmoothnessReference.
  if (method == s.InversionMethod) return;
  s.InversionMethod = method;
  // Switching to the focused method sets SmoothnessReference to 1.
  if (method == kMethodFocused) s.SmoothnessReference = 1;
}

std::string MethodHint(int method) {
  switch (method) {
    case kMethodSmoothness: return "(J^J+@F)m = J^d";
    case kMethodOccam: return "(J^J+@F)m = J^d-@Fm";
    case kMethodMarquardt:
    case kMethodBlocks: return "(J^J+@I)m = J^d";
    case kMethodFocused: return "(J^J+@FR)m = J^d-@FRm";
    // An unknown method gets an empty hint.
    default: return "";
  }
}

std::string MemoryEstimateText(std::size_t magneticPoints, std::size_t gravityPoints, std::size_t nx, std::size_t ny,
                               std::size_t nz, double availableBytes) {
  // Any zero node count gives empty text and keeps nx - 1 and the like from wrapping around.
  if (nx == 0 || ny == 0 || nz == 0) return "";
  // Highest indices as the estimate counts them: points + 99 rows, nodes - 1 per axis.
  const double rows = static_cast<double>(magneticPoints) + static_cast<double>(gravityPoints) + 99;
  // For example, 100 magnetic and 50 gravity points give 249 rows. With 11 x 11 x 6 nodes this is
  // 249 x 10 x 10 x 5 x 4 / 1e9 = 0.000498 Gb.
  const double need = rows * static_cast<double>(nx - 1) * static_cast<double>(ny - 1) * static_cast<double>(nz - 1) *
                      4 / 1e9;
  std::string text = " ";
  text.append(FormatNumber(need, 0, 1)).append("Gb for needed, available ");
  return text.append(FormatNumber(availableBytes / 1e9, 0, 1)).append("Gb");
}

double AvailableMemoryBytes() {
  // sysconf returns -1 when a value is unavailable, and that case yields 0.
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<double>(pages) * static_cast<double>(size) : 0.0;
}

std::vector<LayerGroup> DefaultGrouping(std::size_t layers) {
  std::vector<LayerGroup> g(layers);
  // Each layer starts in its own group, numbered by its index.
  for (std::size_t i = 0; i < layers; ++i) g[i].group = static_cast<std::int32_t>(i);
  return g;
}

bool SetLayerGroup(std::vector<LayerGroup>& grouping, std::size_t layer, int group) {
  const std::size_t n = grouping.size();
  // Layer 0 cannot be regrouped, and a group number may not exceed n - 1.
  if (layer == 0 || layer >= n || group < 0 || static_cast<std::size_t>(group) > n - 1) return false;
  // A layer may not take a higher group than the layer below it, so group numbers never fall going
  // down.
  if (layer + 1 < n && group > grouping[layer + 1].group) return false;
  grouping[layer].group = group;
  // The groups are shifted so that layer 0 is in group 0.
  const int base = grouping[0].group;
  for (LayerGroup& g : grouping) g.group -= base;
  // Gaps are closed from the top down. For example, groups 0, 1, 3, 3 have a step of 2 at k = 2,
  // so 1 is taken off from there on, giving 0, 1, 2, 2.
  for (std::size_t k = 1; k < n; ++k) {
    const int step = grouping[k].group - grouping[k - 1].group;
    if (step > 1)
      for (std::size_t m = k; m < n; ++m) grouping[m].group -= step - 1;
  }
  // The moved layer's own x and y sizes now spread to every layer of its new group. A size outside
  // 1..19 is ignored here.
  SetGroupSize(grouping, layer, grouping[layer].x, &LayerGroup::x);
  SetGroupSize(grouping, layer, grouping[layer].y, &LayerGroup::y);
  return true;
}

bool SetGroupXSize(std::vector<LayerGroup>& grouping, std::size_t layer, int size) {
  return SetGroupSize(grouping, layer, size, &LayerGroup::x);
}

bool SetGroupYSize(std::vector<LayerGroup>& grouping, std::size_t layer, int size) {
  return SetGroupSize(grouping, layer, size, &LayerGroup::y);
}

bool SetWidthsDownFrom(std::vector<LayerGroup>& grouping, std::size_t layer, int size, bool xSize) {
  const auto member = xSize ? &LayerGroup::x : &LayerGroup::y;
  if (!SetGroupSize(grouping, layer, size, member)) return false;
  // After the group is set, every layer from this one down takes the size, whatever its group. A
  // refused size changes nothing.
  for (std::size_t k = layer; k < grouping.size(); ++k) grouping[k].*member = size;
  return true;
}

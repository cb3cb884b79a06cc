/*
 * Keeps the layered start model edited in the start-model dialog and turns it into one value and
 * one bound pair per mesh depth layer. SetParameter must run before the member
 * ComputeLayerStatistics, because the statistics, the offered bound and every later check clamp to
 * the range it sets. Tops, values, lower and upper limits hold one entry per layer, while
 * thicknesses hold one fewer. Each edit of tops is followed by RecalcThicknesses, and each edit of
 * a thickness by RecalcTops, so the two stay in step. Inserting or removing a layer leaves the
 * thicknesses to the RecalcThicknesses call in SetLayerCount.
 */
#include "model/start_model.h"

#include <algorithm>
#include <cmath>

#include "numerics/number_text.h"

namespace pelvanor::model {

namespace {

constexpr double kMinGap = 0.01;  // smallest distance of a boundary from its neighbours

// MissingValue marks an absent bound, so a bound of exactly 0 still counts as set.
bool IsSet(double v) { return v != MissingValue; }

template <class T>
void EraseAt(std::vector<T>& v, int i) {
  v.erase(v.begin() + i);
}

template <class T>
void InsertAt(std::vector<T>& v, int i, T x) {
  v.insert(v.begin() + i, x);
}

}  // namespace

// Scans every column [i][j] at each depth index k and assumes all columns have as many entries as
// source[0][0].
LayerStatistics ComputeLayerStatistics(const arararofdoubleM& source, double lower, double upper) {
  LayerStatistics s;
  if (source.empty() || source[0].empty() || source[0][0].empty()) return s;
  const std::size_t nz = source[0][0].size();
  auto clamp = [&](double v) { return std::min(std::max(v, lower), upper); };
  double meanSum = 0, boundSum = 0;
  for (std::size_t k = 0; k < nz; ++k) {
    double sum = 0, lo = 1e300, hi = -1e300;
    std::size_t n = 0;
    for (const auto& plane : source)
      for (const auto& column : plane) {
        sum += column[k];
        lo = std::min(lo, column[k]);
        hi = std::max(hi, column[k]);
        ++n;
      }
    // The mean is clamped before the deviation is taken. For example, with the range [-10, 10],
    // the values 0 and 20 give a mean of 10 and a deviation of 10, so the band is (0, 10).
    const double mean = clamp(sum / n);
    double deviation = 0;
    for (const auto& plane : source)
      for (const auto& column : plane) deviation += std::abs(column[k] - mean);
    deviation /= n;
    s.LayerMeans.push_back(mean);
    s.LayerMinima.push_back(clamp(lo));
    s.LayerMaxima.push_back(clamp(hi));
    s.LayerLowBand.push_back(std::max(mean - deviation, lower));
    s.LayerHighBand.push_back(std::min(mean + deviation, upper));
    meanSum += mean;
    // This is the half width of the band after clipping, so it can be asymmetric: a mean of 9 with
    // a deviation of 3 and an upper limit of 10 gives (3 + 1) / 2 = 2.
    boundSum += (std::abs(mean - s.LayerLowBand.back()) + std::abs(mean - s.LayerHighBand.back())) / 2;
  }
  s.StartModelMean = meanSum / nz;
  s.OfferedBound = boundSum / nz;
  return s;
}

int LayerIndexAtDepth(const arofdoubleM& tops, double depth) {
  const int n = static_cast<int>(tops.size());
  int found = -1;
  for (int m = 0; m < n; ++m)
    if (tops[m] <= depth && (m == n - 1 || depth <= tops[m + 1])) found = m;
  return found;
}

double LayerValueAtDepth(const arofdoubleM& tops, const arofdoubleM& perLayer, double depth) {
  const int m = LayerIndexAtDepth(tops, depth);
  return m < 0 ? 0.0 : perLayer[m];
}

void StartModel::SetParameter(int p) {
  // Every p other than 1 gets the wide range.
  const bool density = p == 1;
  StartModelLowerBound = density ? -10 : -10000;
  StartModelUpperBound = density ? 10 : 10000;
  StartModelDefaultLimit = density ? 1.0 : 100.0;
}

void StartModel::ComputeLayerStatistics(const arararofdoubleM& source) {
  Statistics = model::ComputeLayerStatistics(source, StartModelLowerBound, StartModelUpperBound);
  const double s = Statistics.OfferedBound;
  // A uniform source has a deviation of 0, so it falls back to the default limit. BoundText must
  // be set before NewLayerBounds, which parses it.
  BoundText = FormatNumber(s < 1e-7 ? StartModelDefaultLimit : s, 1, 1);
  const double value = Statistics.StartModelMean;
  const complexM bounds = NewLayerBounds(value);
  // The table is reset to a single layer at the surface.
  StartModelTops = {0.0};
  StartModelThicknesses.clear();
  StartModelValues = {value};
  StartModelLowerLimits = {bounds.re};
  StartModelUpperLimits = {bounds.im};
}

complexM StartModel::NewLayerBounds(double value) const {
  if (!BoundsOn) return {MissingValue, MissingValue};
  const double b = ParseNumber(BoundText);  // not a number: the whole admissible range
  // The bounds are clipped to the admissible range: with a value of 9.5, a bound of 1 and the
  // range [-10, 10], this gives (8.5, 10).
  return {std::max(value - b, StartModelLowerBound), std::min(value + b, StartModelUpperBound)};
}

bool StartModel::HasBounds(int m) const {
  return IsSet(StartModelLowerLimits[m]) || IsSet(StartModelUpperLimits[m]);
}

void StartModel::RecalcTops() {
  for (std::size_t m = 0; m + 1 < StartModelTops.size(); ++m)
    StartModelTops[m + 1] = StartModelTops[m] + StartModelThicknesses[m];
}

void StartModel::RecalcThicknesses() {
  // Also restores the size to layer count - 1 after a layer is inserted or removed.
  StartModelThicknesses.assign(StartModelTops.size() - 1, 0.0);
  for (std::size_t m = 0; m + 1 < StartModelTops.size(); ++m)
    StartModelThicknesses[m] = StartModelTops[m + 1] - StartModelTops[m];
}

std::string StartModel::CellText(int column, int row) const {
  const int m = row - 1, n = StartModelLayerCount();
  if (m < 0 || m >= n) return "";
  switch (column) {
    case kLayerNumber:
      return std::to_string(row);
    case kLayerTop:
      return FormatNumber(StartModelTops[m], 1, 1);
    case kLayerThickness:
      // The last layer has no bottom, so it has no thickness.
      return m == n - 1 ? "*" : FormatNumber(StartModelThicknesses[m], 1, 1);
    case kLayerValue:
      return FormatNumber(StartModelValues[m], 1, 1);
    case kLayerMin:
      return FormatNumber(StartModelLowerLimits[m], 1, 1);
    case kLayerMax:
      return FormatNumber(StartModelUpperLimits[m], 1, 1);
    default:
      return "";
  }
}

bool StartModel::CanEditCell(int column, int row) const {
  const int m = row - 1, n = StartModelLayerCount();
  if (m < 0 || m >= n || column <= kLayerNumber || column >= kStartModelColumns) return false;
  // The first top is the surface and stays at 0.
  if (column == kLayerTop && m == 0) return false;
  if (column == kLayerThickness && m == n - 1) return false;
  return true;
}

// Accepted edits (the numbers compared directly, so that a bound of 0 is a bound):
//   "Z": strictly between the previous top + 0.01 and, unless last, the next top - 0.01;
//   "H": in [0.01, 10000]; "P": in the admissible range, bounds on its wrong side moved to it;
//   "min": in [lower, min(value, upper)]; "max": in [max(value, lower), upper];
//   "min" or "max" not a number: both bounds of the layer removed.
bool StartModel::ValidateCell(int column, int row, const std::string& text) {
  if (!CanEditCell(column, row)) return false;
  const int m = row - 1, n = StartModelLayerCount();
  double v = 0;
  const bool number = TryParseNumber(text, v);
  const double lower = StartModelLowerBound, upper = StartModelUpperBound;
  switch (column) {
    case kLayerTop:
      // CanEditCell rules out m == 0, so m - 1 is valid. With tops 0, 10, 20, setting the top of
      // layer 1 to 15 is accepted and the thicknesses become 15, 5; a value of 19.995 is rejected.
      if (!number || v <= StartModelTops[m - 1] + kMinGap || (m < n - 1 && v >= StartModelTops[m + 1] - kMinGap))
        return false;
      StartModelTops[m] = v;
      RecalcThicknesses();
      return true;
    case kLayerThickness:
      if (!number || v < 0.01 || v > 10000) return false;
      StartModelThicknesses[m] = v;
      // With tops 0, 10, 20, a thickness of 5 for layer 0 gives tops 0, 5, 15.
      RecalcTops();
      return true;
    case kLayerValue:
      if (!number || v < lower || v > upper) return false;
      StartModelValues[m] = v;
      // Bounds are pulled onto the new value so that lower <= value <= upper still holds: a lower
      // bound of 3 becomes 2 when the value is set to 2.
      if (IsSet(StartModelLowerLimits[m]) && StartModelLowerLimits[m] > v) StartModelLowerLimits[m] = v;
      if (IsSet(StartModelUpperLimits[m]) && StartModelUpperLimits[m] < v) StartModelUpperLimits[m] = v;
      return true;
    case kLayerMin:
    case kLayerMax:
      if (!number) {
        StartModelLowerLimits[m] = StartModelUpperLimits[m] = MissingValue;
        return true;
      }
      if (column == kLayerMin) {
        if (v < lower || v > std::min(StartModelValues[m], upper)) return false;
        StartModelLowerLimits[m] = v;
      } else {
        if (v < std::max(StartModelValues[m], lower) || v > upper) return false;
        StartModelUpperLimits[m] = v;
      }
      return true;
    default:
      return false;
  }
}

int StartModel::PasteColumn(int column, int firstRow, const std::vector<std::string>& lines) {
  int accepted = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = firstRow + static_cast<int>(i);
    if (row > StartModelLayerCount()) break;  // a paste adds no layers
    // Cells are validated one after another, so each line is checked against the table as the
    // earlier lines left it. A top, for example, must still lie below the old next top.
    if (CanEditCell(column, row) && ValidateCell(column, row, lines[i])) ++accepted;
  }
  return accepted;
}

void StartModel::InsertLayerBelow(int layer) {
  const int n = StartModelLayerCount();
  const double deepest = DeepestDepth();
  double top;
  if (n == 1) {
    // With a single layer, the new boundary lies halfway between the first mesh depth and the
    // deepest one: 50 for depths 0 to 100.
    top = ((StartModelDepths.empty() ? 0.0 : StartModelDepths.front()) + deepest) / 2;
  } else if (layer == n - 1) {
    const double largestTop = StartModelTops[layer];
    // When the last top lies below the mesh, the largest thickness is added below it instead.
    top = deepest >= largestTop
              ? (deepest + largestTop) / 2
              : *std::max_element(StartModelThicknesses.begin(), StartModelThicknesses.end()) + largestTop;
  } else {
    top = (StartModelTops[layer] + StartModelTops[layer + 1]) / 2;
  }
  const double value = StartModelValues[layer];
  // The new layer copies the value of the layer it splits. It keeps that layer's bounds unless
  // BoundsOn is set and BoundText parses as a number, in which case new bounds are built around
  // the value.
  complexM bounds{StartModelLowerLimits[layer], StartModelUpperLimits[layer]};
  double b = 0;
  if (BoundsOn && TryParseNumber(BoundText, b)) bounds = NewLayerBounds(value);
  InsertAt(StartModelTops, layer + 1, top);
  InsertAt(StartModelValues, layer + 1, value);
  InsertAt(StartModelLowerLimits, layer + 1, bounds.re);
  InsertAt(StartModelUpperLimits, layer + 1, bounds.im);
}

void StartModel::RemoveLayer(int layer) {
  const int n = StartModelLayerCount();
  // The boundary below the layer goes, so the next layer starts at the removed layer's top; the
  // last layer takes its own top with it.
  EraseAt(StartModelTops, layer == n - 1 ? layer : layer + 1);
  // The thicknesses are not touched here; SetLayerCount rebuilds them.
  EraseAt(StartModelValues, layer);
  EraseAt(StartModelLowerLimits, layer);
  EraseAt(StartModelUpperLimits, layer);
}

int StartModel::SetLayerCount(int count, int current) {
  const int n = StartModelLayerCount();
  // Any count other than n changes the table by exactly one layer per call: with n = 3, a count of
  // 6 gives 4. A count of 1 is ignored, and a count of 2 can only cut a table of three or more.
  if (count <= 1 || count == n) return n;
  const int layer = std::clamp(current, 0, n - 1);
  // At kMaxStartModelLayers no layer is added, and RecalcThicknesses still runs.
  if (count > n && n < kMaxStartModelLayers)
    InsertLayerBelow(layer);
  else if (count < n)
    RemoveLayer(layer);
  RecalcThicknesses();
  return StartModelLayerCount();
}

bool StartModel::DragValue(int curve, int layer, double value) {
  if (layer < 0 || layer >= StartModelLayerCount()) return false;
  const double lower = StartModelLowerBound, upper = StartModelUpperBound, v = StartModelValues[layer];
  double& lo = StartModelLowerLimits[layer];
  double& hi = StartModelUpperLimits[layer];
  switch (curve) {
    case 0:
      // All checks are strict: with bounds (2, 5), a value of 2 is rejected and 3 is taken.
      if (value <= (IsSet(lo) ? lo : lower) || value >= (IsSet(hi) ? hi : upper)) return false;
      StartModelValues[layer] = value;
      return true;
    case 1:
      if (value <= lower || value >= v) return false;
      lo = value;
      return true;
    case 2:
      if (value <= v || value >= upper) return false;
      hi = value;
      return true;
    default:
      return false;
  }
}

bool StartModel::DragBoundary(int boundary, double depth, double bottomLimit) {
  const int n = StartModelLayerCount();
  if (boundary < 1 || boundary >= n) return false;
  // Boundary 0 is the surface and cannot move.
  const double below = boundary + 1 < n ? StartModelTops[boundary + 1] : bottomLimit;
  if (depth <= StartModelTops[boundary - 1] || depth >= below) return false;
  StartModelTops[boundary] = depth;
  RecalcThicknesses();
  return true;
}

arofcomplexM StartModel::StepCurve(const arofdoubleM& perLayer) const {
  arofcomplexM points;
  const int n = StartModelLayerCount();
  for (int m = 0; m < n; ++m) {
    const double top = StartModelTops[m];
    // Reaching at least 0.1 below the top keeps the last segment visible when the mesh is
    // shallower than the top.
    const double bottom = m < n - 1 ? StartModelTops[m + 1] : std::max(top + 0.1, DeepestDepth());
    // An unset entry falls back to the layer value, so a layer without bounds coincides with the
    // value curve.
    const double x = IsSet(perLayer[m]) ? perLayer[m] : StartModelValues[m];
    points.push_back({x, top});
    points.push_back({x, bottom});
  }
  return points;
}

arofcomplexM StartModel::ValueCurve() const { return StepCurve(StartModelValues); }
arofcomplexM StartModel::LowerCurve() const { return StepCurve(StartModelLowerLimits); }
arofcomplexM StartModel::UpperCurve() const { return StepCurve(StartModelUpperLimits); }

std::pair<complexM, complexM> StartModel::ChartExtent() const {
  const auto& s = Statistics;
  auto least = [](const arofdoubleM& a) { return a.empty() ? 0.0 : *std::min_element(a.begin(), a.end()); };
  auto most = [](const arofdoubleM& a) { return a.empty() ? 0.0 : *std::max_element(a.begin(), a.end()); };
  // The x extent comes from the statistics alone and the y extent runs from 0 to the deepest
  // depth. Empty statistics give 0.
  return {{std::min(least(s.LayerMinima), least(s.LayerLowBand)), 0.0},
          {std::max(most(s.LayerMaxima), most(s.LayerHighBand)), DeepestDepth()}};
}

// Per mesh depth layer [d, d'], the layers are sampled at d + (d' - d) j / 4, j = 1, 2, 3: the value
// is the mean of the samples, the bounds the smallest lower and the largest upper bound of the
// samples that have bounds. Two or more samples without bounds give no bounds. A layer with one
// bound set takes the admissible limit for the other. With bounds, the value is limited to them
// and StartValueRange widened, also when a bound is exactly 0.
StartLayers StartModel::ComputeStartLayers() const {
  StartLayers out;
  for (std::size_t k = 0; k + 1 < StartModelDepths.size(); ++k) {
    // For a mesh layer [0, 8] the step is 2, so the samples lie at 2, 4 and 6. With tops 0 and 5,
    // these fall in layers 0, 0 and 1, and the value is (2 v0 + v1) / 3.
    const double d = StartModelDepths[k], step = (StartModelDepths[k + 1] - d) / 4;
    double sum = 0, lo = 1e30, hi = -1e30;
    int unbounded = 0;
    for (int j = 1; j <= 3; ++j) {
      const int m = LayerIndexAtDepth(StartModelTops, d + step * j);
      if (m < 0) {
        ++unbounded;
        continue;
      }
      sum += StartModelValues[m];
      if (!HasBounds(m)) {
        ++unbounded;
        continue;
      }
      lo = std::min(lo, IsSet(StartModelLowerLimits[m]) ? StartModelLowerLimits[m] : StartModelLowerBound);
      hi = std::max(hi, IsSet(StartModelUpperLimits[m]) ? StartModelUpperLimits[m] : StartModelUpperBound);
    }
    double value = sum / 3;
    complexM limits{0, 0};
    // At least two of the three samples have bounds. Otherwise the limits stay (0, 0) and the
    // value stays unclamped.
    if (unbounded < 2) {
      // With bounds (1, 3), a mean of 4 becomes 3.
      value = std::min(std::max(value, lo), hi);
      limits = {lo, hi};
      out.StartValueRange.re = std::min(out.StartValueRange.re, lo);
      out.StartValueRange.im = std::max(out.StartValueRange.im, hi);
    }
    out.MeshLayerStartValues.push_back(value);
    out.MeshLayerStartLimits.push_back(limits);
  }
  return out;
}

}  // namespace pelvanor::model

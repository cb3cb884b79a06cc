/*
 * Reads, defaults, shows and applies the observation settings array, and derives sensor depths and
 * the DC shift from it and the points. LoadObsSettings fills a new or short array, guessing the
 * incident field from the magnetic data. ShowObsSettings turns the array into view texts and
 * ticks. ObsSettingsRefusal checks the edited texts, and ApplyObsSettings writes them back,
 * reporting whether anything that affects the response changed. Changing a sensor elevation can
 * clear the own heights of that field's points.
 */
#include "data/obs_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/number_field.h"
#include "numerics/number_text.h"

namespace pelvanor::data {
namespace {

bool RoundsToOne(double v) { return !IsMissing(v) && std::nearbyint(v) == 1.0; }

int RoundedIndex(double v) { return IsMissing(v) ? 0 : static_cast<int>(std::nearbyint(v)); }

// Stores a changed sensor elevation and clears the field's own point heights when they do not vary
// or the user agrees. True when the elevation changed.
bool ApplyElevation(const std::string& text, double threshold, int index, tdata& points,
                    arofdoubleM& settings, const ConfirmQuestion& confirm) {
  const double v = ParseNumber(text);
  // An unreadable text, or a change no larger than threshold, leaves the settings and heights
  // alone and returns false.
  if (IsMissing(v) || !(std::fabs(v - settings[index]) > threshold)) return false;
  settings[index] = v;
  // Heights that are all equal, or fewer than two points, are cleared without asking; varying
  // heights are cleared only when confirm is set and answers yes.
  if (!PointHeightsVary(points) || (confirm && confirm(kRemoveHeightsQuestion)))
    for (obspoint& p : points) p[kSlotOwnHeight] = MissingValue;
  return true;
}

}  // namespace

double ObsSetting(const arofdoubleM& settings, int index) {
  // An index outside the array reads as MissingValue.
  return index >= 0 && static_cast<std::size_t>(index) < settings.size() ? settings[index] : MissingValue;
}

// Padding uses MissingValue, so later default filling can tell which entries are unset; a longer
// array is cut down.
void NormaliseObsSettings(arofdoubleM& settings) { settings.resize(kObsSettingsCount, MissingValue); }

TotalFieldGuess DetectTotalField(const tdata& magneticPoints) {
  double sum = 0, lo = 0, hi = 0;
  std::size_t n = 0;
  for (const obspoint& p : magneticPoints) {
    const double v = p[kSlotObserved];
    if (IsMissing(v)) continue;
    lo = n == 0 ? v : std::min(lo, v);
    hi = n == 0 ? v : std::max(hi, v);
    sum += v;
    ++n;
  }
  if (n == 0) return {};
  const double mean = sum / static_cast<double>(n);
  // A total field has a spread well below its mean: readings from 49900 to 50100 (mean 50000) give
  // 10 * 200 = 2000 < 50000, so the data count as a total field; anomaly data near 0 do not.
  return {mean, 10.0 * (hi - lo) < mean};
}

bool PointHeightsVary(const tdata& points) {
  // Fewer than two points never count as varying.
  if (points.size() < 2) return false;
  const double first = points[0][kSlotOwnHeight];
  return std::any_of(points.begin() + 1, points.end(),
                     [first](const obspoint& p) { return p[kSlotOwnHeight] != first; });
}

double SensorDepth(const obspoint& point, int field, const arofdoubleM& settings) {
  const bool magnetic = field == kMagneticField;
  const double elevation = ObsSetting(settings, magnetic ? kObsMagnetometerElevation : kObsGravimeterElevation);
  const double constantLevel = ObsSetting(settings, magnetic ? kObsMagConstantLevel : kObsGravConstantLevel);
  // z is positive downward, so an own height above the surface makes the depth smaller: surface 10
  // and height 2 give 8. The own height takes precedence over the settings.
  if (!IsMissing(point[kSlotOwnHeight])) return point[kSlotSurface] - point[kSlotOwnHeight];
  // With a constant level ticked the surface is ignored: an elevation of 2 gives a depth of -2
  // everywhere.
  if (RoundsToOne(constantLevel)) return -elevation;
  return point[kSlotSurface] - elevation;
}

void LoadObsSettings(arofdoubleM& settings, const tdata& magneticPoints) {
  // Only an empty array, a new project, gets the total-field guess.
  if (settings.empty()) {
    settings.assign(kObsSettingsCount, MissingValue);
    const TotalFieldGuess guess = DetectTotalField(magneticPoints);
    settings[kObsAddIncidentField] = guess.isTotalField ? 1.0 : 0.0;
    if (guess.isTotalField) settings[kObsIncidentField] = guess.mean;
  }
  NormaliseObsSettings(settings);
  static constexpr std::pair<int, double> kDefaults[] = {
      {kObsGravimeterElevation, 0.1}, {kObsMagnetometerElevation, 2.0}, {kObsAddIncidentField, 0.0},
      {kObsIncidentField, 50000.0},   {kObsInclination, 0.0},           {kObsDeclination, 0.0},
      {kObsAzimuthY, 0.0},            {kObsDcShift, 0.0},               {kObsMagConstantLevel, 0.0},
      {kObsGravConstantLevel, 0.0},   {kObsMagDataType, 0.0},           {kObsGravDataType, 0.0},
      {kObsMagGradientBase, 0.0},     {kObsGravGradientBase, 0.0}};
  // Defaults fill only entries that are still missing, so a guessed incident field is kept.
  for (const auto& [index, value] : kDefaults)
    if (IsMissing(settings[index])) settings[index] = value;
}

ObsSettingsView ShowObsSettings(const arofdoubleM& s) {
  const auto text = [&s](int index) { return FormatNumber(ObsSetting(s, index), 0, 1); };
  ObsSettingsView v;
  v.IncidentField = text(kObsIncidentField);
  v.Inclination = text(kObsInclination);
  v.Declination = text(kObsDeclination);
  v.AzimuthY = text(kObsAzimuthY);
  v.MagnetometerElevation = FormatNumber(ObsSetting(s, kObsMagnetometerElevation), 1, 1);
  v.MagGradientBase = text(kObsMagGradientBase);
  v.GravimeterElevation = text(kObsGravimeterElevation);
  v.GravGradientBase = text(kObsGravGradientBase);
  v.DcShift = text(kObsDcShift);
  v.AddIncidentField = RoundsToOne(ObsSetting(s, kObsAddIncidentField));
  v.MagConstantLevel = RoundsToOne(ObsSetting(s, kObsMagConstantLevel));
  v.GravConstantLevel = RoundsToOne(ObsSetting(s, kObsGravConstantLevel));
  // The tick is the reverse of the stored value: 1 means unticked.
  v.InvertTicked = !RoundsToOne(ObsSetting(s, kObsDcShiftInvert));
  v.MagDataType = RoundedIndex(ObsSetting(s, kObsMagDataType));
  v.GravDataType = RoundedIndex(ObsSetting(s, kObsGravDataType));
  return v;
}

std::string ObsSettingsRefusal(const ObsSettingsView& v, std::array<bool, 2> fieldsHeld) {
  std::string refusal;
  // Magnetic fields are checked first; the gravity fields are checked only when those pass, so one
  // refusal is returned at most.
  if (fieldsHeld[kMagneticField])
    refusal = FirstFieldRefusal({
        {"Incident field, nT", v.IncidentField, 0, 100000, "0", "100000"},
        {"Inclination, deg", v.Inclination, -90, 90, "-90", "90"},
        {"Declination, deg", v.Declination, -360, 360, "-360", "360"},
        {"Azimuth Y, deg", v.AzimuthY, -360, 360, "-360", "360"},
        {"Magnetometer elev, m", v.MagnetometerElevation},
        {"Gradient base,m (Magnetic survey)", v.MagGradientBase},
    });
  if (refusal.empty() && fieldsHeld[kGravityField])
    refusal = FirstFieldRefusal({
        {"Gravimeter elev, m", v.GravimeterElevation},
        {"Gradient base,m (Gravity survey)", v.GravGradientBase},
        {"DC shift, mG", v.DcShift},
    });
  return refusal;
}

bool ApplyObsSettings(const ObsSettingsView& view, arofdoubleM& s, ObsPointSets& points,
                      const ConfirmQuestion& confirm) {
  // Normalising first makes every index below valid.
  NormaliseObsSettings(s);
  bool changed = false;
  s[kObsDcShiftInvert] = view.InvertTicked ? 0.0 : 1.0;
  // A changed elevation moves every point without its own height, whatever the answer about the
  // own heights, so it always counts as a change of the forward response.
  changed |= ApplyElevation(view.GravimeterElevation, 0.01, kObsGravimeterElevation, points[kGravityField], s, confirm);
  // Each elevation may ask its own question about heights; the gravity elevation is asked first.
  changed |= ApplyElevation(view.MagnetometerElevation, 0.1, kObsMagnetometerElevation, points[kMagneticField], s,
                            confirm);
  s[kObsAddIncidentField] = view.AddIncidentField ? 1.0 : 0.0;
  const std::pair<const std::string*, int> edits[] = {
      {&view.IncidentField, kObsIncidentField}, {&view.Inclination, kObsInclination},
      {&view.Declination, kObsDeclination},     {&view.AzimuthY, kObsAzimuthY},
      {&view.DcShift, kObsDcShift},             {&view.MagGradientBase, kObsMagGradientBase},
      {&view.GravGradientBase, kObsGravGradientBase}};
  for (const auto& [text, index] : edits) {
    const double v = ParseNumber(*text);
    // A text that still shows the stored value as formatted is skipped, so display rounding never
    // overwrites the stored number.
    if (IsMissing(v) || *text == FormatNumber(s[index], 0, 1)) continue;
    s[index] = v;
    // A new DC shift is stored but does not set changed.
    if (index != kObsDcShift) changed = true;
  }
  const int choices[] = {kObsMagConstantLevel, kObsGravConstantLevel, kObsMagDataType, kObsGravDataType};
  // These choices are snapshotted so that only a real difference sets changed.
  double before[4];
  for (int i = 0; i < 4; ++i) before[i] = s[choices[i]];
  s[kObsMagConstantLevel] = view.MagConstantLevel ? 1.0 : 0.0;
  s[kObsGravConstantLevel] = view.GravConstantLevel ? 1.0 : 0.0;
  s[kObsMagDataType] = view.MagDataType;
  s[kObsGravDataType] = view.GravDataType;
  for (int i = 0; i < 4; ++i) changed |= s[choices[i]] != before[i];
  return changed;
}

bool MeanObservedValue(const tdata& points, double& mean) {
  double sum = 0;
  std::size_t n = 0;
  for (const obspoint& p : points)
    if (!IsMissing(p[kSlotObserved])) {
      sum += p[kSlotObserved];
      ++n;
    }
  // Fewer than two readable values return false and leave mean unchanged.
  if (n < 2) return false;
  mean = sum / static_cast<double>(n);
  return true;
}

double DcShiftFromBackground(double meanObserved, double backgroundResponse, double currentShift) {
  // A non-zero current shift is taken out of the background response first: mean 5, background 3
  // and current shift 1 give 5 - 2 = 3.
  const double response = currentShift != 0 && !IsMissing(currentShift) ? backgroundResponse - currentShift : backgroundResponse;
  return meanObserved - response;
}

}  // namespace pelvanor::data

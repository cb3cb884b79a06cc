/*
 * Applies the field operations point by point to observed values: EachObserved and ObservedValues
 * skip missing ones, Subtract shifts the rest, and NoIncidentFieldAdded clears the settings flag
 * at [9] after a whole-field subtraction.
 */
#include "data/field_operations.h"

#include <cmath>

#include "data/obs_settings.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/statistics.h"

namespace pelvanor::data {
namespace {

// A negative MissingValue or a NaN also counts as missing.
bool IsMissingMagnitude(double v) { return std::abs(v) == MissingValue || std::isnan(v); }

template <class F>
void EachObserved(tdata& points, F f) {
  for (obspoint& p : points)
    if (!IsMissingMagnitude(p[kSlotObserved])) f(p);
}

arofdoubleM ObservedValues(const tdata& points) {
  arofdoubleM values;
  for (const obspoint& p : points)
    if (!IsMissingMagnitude(p[kSlotObserved])) values.push_back(p[kSlotObserved]);
  return values;
}

void Subtract(tdata& points, double a) {
  EachObserved(points, [a](obspoint& p) { p[kSlotObserved] -= a; });
}

// Guarded by size, since settings shorter than 10 entries hold no flag to clear.
void NoIncidentFieldAdded(arofdoubleM& settings) {
  if (settings.size() > 9) settings[9] = 0;
}

}  // namespace

bool BouguerFreeAir(DataState& data, std::string_view densityText, int activeField) {
  const double density = ParseNumber(densityText);
  if (IsMissing(density)) return false;
  // A normalised copy supplies the sensor depths, so data.ObsSettings itself is not changed.
  arofdoubleM settings = data.ObsSettings;
  NormaliseObsSettings(settings);
  EachObserved(data.ObsPoints[kGravityField], [&](obspoint& p) {
    const double h = -SensorDepth(p, kGravityField, settings);
    // Example: rho 2670 and h 100 m add 30.86 - 11.20, about 19.66 mGal.
    p[kSlotObserved] += kFreeAirGradient * h - kBouguerSlabFactor * density * h;
  });
  // Clears the gravity points' derivatives when gravity is active, otherwise the magnetic points'.
  ClearDerivatives(data.ObsPoints[activeField == kGravityField ? kGravityField : kMagneticField]);
  return true;
}

bool SubtractIncidentField(DataState& data) {
  if (data.ObsSettings.size() <= 2 || IsMissingMagnitude(data.ObsSettings[2])) return false;
  Subtract(data.ObsPoints[kMagneticField], data.ObsSettings[2]);
  NoIncidentFieldAdded(data.ObsSettings);
  return true;
}

void SubtractMedianField(DataState& data, int field) {
  const double centre = RobustMean(ObservedValues(data.ObsPoints[field]));
  if (IsMissing(centre)) return;
  Subtract(data.ObsPoints[field], centre);
  NoIncidentFieldAdded(data.ObsSettings);
}

std::string UserValueProposal(const DataState& data, int field) {
  return FormatNumber(RobustMean(ObservedValues(data.ObsPoints[field])), 0, 1);
}

bool SubtractUserValue(DataState& data, int field, std::string_view text) {
  const double value = ParseNumber(text);
  if (IsMissing(value)) return false;
  Subtract(data.ObsPoints[field], value);
  return true;
}

// Points missing now stay missing even when slot 7 holds a value.
void ReturnToOriginalData(DataState& data, int field) {
  EachObserved(data.ObsPoints[field], [](obspoint& p) { p[kSlotObserved] = p[kSlotFirstObserved]; });
}

void ClearDerivatives(tdata& points) {
  for (obspoint& p : points) p[kSlotDerivativeX] = p[kSlotDerivativeY] = p[kSlotDerivativeZ] = MissingValue;
}

// Unlike the other operations this writes every point, missing values included.
void CopyCalcToMeasured(DataState& data) {
  for (tdata& points : data.ObsPoints)
    for (obspoint& p : points) p[kSlotObserved] = p[kSlotFirstObserved] = p[kSlotCalculated];
}

}  // namespace pelvanor::data

#pragma once
// The point-by-point operations on observed values (slot 2) of the Operations menu and "Copy calc
// to measured". Slot 7, the copy taken at loading, is the restore point. A value counts as missing
// when its magnitude is MissingValue; missing values stay missing under every operation. The
// operations accumulate (subtracting twice subtracts twice). GUI thread only.

#include <string>
#include <string_view>

#include "data/data_state.h"

namespace pelvanor::data {

// Bouguer slab term per kg/m^3 and metre in mGal: 2 pi G with G = 6.674e-11 m^3 kg^-1 s^-2.
inline constexpr double kBouguerSlabFactor = 2.0 * 3.14159265358979323846 * 6.674e-11 * 1e5;
// Free-air gradient in mGal per metre.
inline constexpr double kFreeAirGradient = 0.3086;

// Bouguer and free-air reduction of the gravity points: observed += 0.3086 h - 2 pi G rho h, with
// h = -(sensor depth) in metres and rho = densityText in kg/m^3; then the derivative slots 9-11 of
// the active field's points become MissingValue. False, nothing changed, when the density does not
// parse.
bool BouguerFreeAir(DataState& data, std::string_view densityText, int activeField);

// Subtracts the incident field (settings [2], nT) from the magnetic observed values and sets [9]
// (add the incident field to calculated data) to 0. False, nothing changed, when [2] is unset.
bool SubtractIncidentField(DataState& data);

// Subtracts the robust centre (RobustMean) of the field's observed values from them and sets
// settings [9] to 0 (when the settings hold it). Nothing without observed values.
void SubtractMedianField(DataState& data, int field);

// The proposed value of "Subtract user value": the robust centre, 0 decimals, adaptive ("*" when
// the field has no observed value).
std::string UserValueProposal(const DataState& data, int field);
// Subtracts the value read from text from the field's observed values; settings unchanged. False,
// nothing changed, when the text does not parse.
bool SubtractUserValue(DataState& data, int field, std::string_view text);

// Observed value := slot 7 for the field's points whose observed value is not missing.
void ReturnToOriginalData(DataState& data, int field);

// The derivative slots 9-11 of the points become MissingValue (the next task that needs them
// computes them again).
void ClearDerivatives(tdata& points);

// For both fields and every point: observed value and slot 7 := the calculated value.
void CopyCalcToMeasured(DataState& data);

}  // namespace pelvanor::data

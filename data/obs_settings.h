#pragma once
// The observation settings vector ObsSettings (25 doubles shared by both fields) and the logic of
// its "Observation settings" dialog: defaults, total-field detection, the apply rules and the
// sensor position that follows from the settings.

#include <array>
#include <functional>
#include <string>

#include "data/obs_point.h"

namespace pelvanor::data {

// Indices of ObsSettings. Unlisted indices are not used and stay MissingValue.
enum ObsSettingIndex : int {
  kObsInclinationLookup = 0,  // inclination delivered by the incident-field lookup, degrees
  kObsDeclination = 1,        // degrees, clockwise from north
  kObsIncidentField = 2,      // ambient field intensity, nT
  kObsAzimuthY = 3,           // azimuth of the Y axis, degrees clockwise from north
  kObsInclination = 5,        // degrees, downward from horizontal
  kObsDcShift = 8,            // constant added to calculated gravity, mGal
  kObsAddIncidentField = 9,   // 0/1: add the incident field to calculated magnetic data
  kObsMagConstantLevel = 10,  // 0/1: magnetic data measured at a constant level
  kObsGravConstantLevel = 11, // 0/1: gravity data measured at a constant level
  kObsMagDataType = 12,       // 0 "T", 1 "GrZ", 2 "Tx", 3 "Ty", 4 "Tz"
  kObsGravDataType = 13,      // 0 "Gz", 1 "Grz"
  kObsMagGradientBase = 14,   // metres
  kObsGravGradientBase = 15,  // metres
  kObsDcShiftInvert = 16,     // 1 when the "Invert" box is clear, 0 when ticked
  kObsHorizontalInfinity = 17,  // metres; MissingValue = automatic
  kObsGravimeterElevation = 18, // metres
  kObsMagnetometerElevation = 19,  // metres
  kObsVerticalInfinity = 22,  // fraction of the horizontal infinity
};
inline constexpr int kObsSettingsCount = 25;

// The setting's value, or MissingValue when the vector is too short to hold it.
double ObsSetting(const arofdoubleM& settings, int index);

// Gives settings kObsSettingsCount entries: a longer vector is cut, missing entries are added as
// MissingValue (files may carry fewer entries than the program indexes).
void NormaliseObsSettings(arofdoubleM& settings);

// Result of DetectTotalField.
struct TotalFieldGuess {
  double mean = MissingValue;  // mean observed magnetic value; MissingValue without observed points
  bool isTotalField = false;   // 10 x (max - min) < mean: readings that still hold the incident field
};

// Looks at the observed magnetic values (MissingValue ignored) and guesses whether they are
// total-field readings.
TotalFieldGuess DetectTotalField(const tdata& magneticPoints);

// True when the own sensor heights (slot 8) of the points differ; false for fewer than two points.
bool PointHeightsVary(const tdata& points);

// The sensor depth of a point (metres, positive down) of the given field: surface level minus the
// own height when that is set; for data at a constant level minus the field's elevation; else the
// surface level minus that elevation. settings must hold kObsSettingsCount entries.
double SensorDepth(const obspoint& point, int field, const arofdoubleM& settings);

// Creates ObsSettings when it is empty: 25 unset entries, then [9] and, for total-field data, [2]
// from DetectTotalField. A non-empty vector is normalised to 25 entries. Then fills every unset
// entry that has a default: [18] 0.1, [19] 2, [9] 0, [2] 50000, [5], [1], [3], [8], [10] to [15] 0.
void LoadObsSettings(arofdoubleM& settings, const tdata& magneticPoints);

// The dialog's controls as texts, check marks and indices.
struct ObsSettingsView {
  std::string IncidentField;         // Edit1, [2]
  std::string Inclination;           // Edit5, [5]
  std::string Declination;           // Edit6, [1]
  std::string AzimuthY;              // Edit7, [3]
  std::string MagnetometerElevation; // Edit8, [19]
  std::string MagGradientBase;       // Edit3, [14]
  std::string GravimeterElevation;   // Edit2, [18]
  std::string GravGradientBase;      // Edit4, [15]
  std::string DcShift;               // Edit9, [8]
  bool AddIncidentField = false;     // CheckBox5, [9]
  bool MagConstantLevel = false;     // CheckBox1, [10]
  bool GravConstantLevel = false;    // CheckBox2, [11]
  bool InvertTicked = true;          // CheckBox6, [16]
  int MagDataType = 0;               // ComboBox1, [12]
  int GravDataType = 0;              // ComboBox2, [13]
  bool operator==(const ObsSettingsView&) const = default;
};

// The dialog's view of loaded settings (after LoadObsSettings): numbers with FormatNumber, 0
// decimals adaptive, the magnetometer elevation with 1 decimal; check boxes and combo boxes by the
// rounded value; the "Invert" box ticked unless [16] rounds to 1.
ObsSettingsView ShowObsSettings(const arofdoubleM& settings);

// Why "Apply" refuses the view, naming the first field refused, in the dialog's order: of each
// field the project holds (fieldsHeld[0] magnetic, [1] gravity: the groups the dialog enables), a
// text that is no number, an incident field outside 0 to 100000 nT, an inclination outside -90 to
// 90 degrees, a declination or Y azimuth outside -360 to 360 degrees. Empty when every field is
// right.
std::string ObsSettingsRefusal(const ObsSettingsView& view, std::array<bool, 2> fieldsHeld);

// Asked before the own sensor heights of a field's points are removed ("Operation will remove all
// heights,continue?"); true for Yes.
using ConfirmQuestion = std::function<bool(const std::string& question)>;

inline constexpr const char* kRemoveHeightsQuestion = "Operation will remove all heights,continue?";

// Stores the dialog into settings (normalised to 25 entries first). Texts that do not parse keep
// the stored value. A changed sensor elevation (above 0.01 m for gravity, 0.1 m for magnetics) is
// stored; the field's own point heights are cleared when they do not vary or the user confirms.
// Returns true when the forward response may have changed: a changed elevation (whatever the
// answer, since points without own heights move), a changed [2], [5], [1], [3], [14], [15], or a
// changed [10] to [13]. A changed DC shift [8] or [9] alone gives false.
bool ApplyObsSettings(const ObsSettingsView& view, arofdoubleM& settings, ObsPointSets& points,
                      const ConfirmQuestion& confirm);

// Mean of the observed values (MissingValue ignored) of points; false with fewer than two.
bool MeanObservedValue(const tdata& points, double& mean);

// The gravity DC shift that makes a uniform background model fit the data on average: the mean
// observed value minus the model's mean calculated response (mGal). The engine adds the current
// shift [8] to calculated gravity, so a shift other than 0 is taken off the response first.
double DcShiftFromBackground(double meanObserved, double backgroundResponse, double currentShift);

}  // namespace pelvanor::data

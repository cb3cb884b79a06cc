#pragma once
// The mesh constructor's options as plain data, and the 100-value mesh settings vector that
// stores them in the project.
//
// The struct mirrors the constructor's controls one to one, so that the window only binds its
// controls to it: text fields stay texts (they are parsed with ParseNumber where a build reads
// them, and written back with FormatNumber as the window shows them), spin edits are whole
// numbers kept within their control's range, combo boxes are enumerations, check boxes Booleans.
// Pure data and pure functions; thread-safe on distinct objects.

#include <string>

#include "mesh/line_count_estimators.h"
#include "mesh/mesh_state.h"
#include "mesh/survey_analysis.h"
#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Ranges of the spin edits.
inline constexpr int kDivisionsMin = 2, kDivisionsMax = 500;            // SpinEdit1, SpinEdit2
inline constexpr int kExtraDivisionsMin = 0, kExtraDivisionsMax = 10;   // SpinEdit3, SpinEdit4
inline constexpr int kZRowsMin = 3, kZRowsMax = 500;                    // SpinEdit5
inline constexpr int kTopoSmoothnessMin = 0, kTopoSmoothnessMax = 5;    // SpinEdit6
inline constexpr int kEdgeRowsMin = 1, kEdgeRowsMax = 10;               // SpinEdit7

// Length of the settings vector, and the entries that carry options (0 .. 27).
inline constexpr int kMeshSettingsLength = 100;
inline constexpr int kMeshSettingsUsed = 28;

// Every option of the mesh constructor; the initial values are the window's defaults.
struct MeshOptions {
  MeshType meshType = MeshType::General;          // ComboBox1 "Mesh type"
  DivideType divideType = DivideType::Automatic;  // ComboBox2 "Divide type"
  bool separateDirections = false;                // CheckBox2 " Axes angles"
  std::string direction1Text = "0";               // Edit1 "X-axis, degree"
  std::string direction2Text = "90";              // Edit2 "Y-axis, degree"
  bool useDivisions1 = false;                     // CheckBox3: SpinEdit1 overrides the analysis
  bool useDivisions2 = false;                     // CheckBox4: SpinEdit2 overrides the analysis
  int divisions1 = 2;                             // SpinEdit1 " Div number" "X-axis", 2..500
  int divisions2 = 2;                             // SpinEdit2 "Y-axis", 2..500
  bool insertExtraNodes = false;                  // CheckBox5 "Insert extra nodes"
  bool smoothMesh = false;                        // CheckBox6 "Smooth mesh"
  bool krigingTopo = false;                       // CheckBox7 "Krigging topo"
  bool manualRanges = false;                      // CheckBox8 " Axes ranges"
  std::string rangeMinXText = "0";                // Edit3 "X-axis, min"
  std::string rangeMinYText = "0";                // Edit4 "Y-axis, min"
  std::string rangeMaxXText = "0";                // Edit5 "X-axis, max"
  std::string rangeMaxYText = "0";                // Edit6 "Y-axis, max"
  int extraDivisions1 = 0;                        // SpinEdit3 " Extra div", 0..10
  int extraDivisions2 = 0;                        // SpinEdit4, 0..10
  std::string startHeightText = "1";              // Edit7 "Start height"
  std::string incrementText = "1.1";              // Edit8 "Increment"
  int zRows = 10;                                 // SpinEdit5 "Z - axis" "Div number", 3..500
  bool orthogonal = false;                        // CheckBox1 "Orthogonal"
  std::string topoCoeffText = "1";                // Edit9 "Topo coeff "
  int topoSmoothness = 1;                         // SpinEdit6 "Topo smoothness", 0..5
  bool centered = false;                          // CheckBox9 "Centered"
  // Not stored in the settings vector:
  int edgeRows = 1;                   // SpinEdit7 "Add": extra rows on the model edges, 1..10
  std::string rotationText = "0";     // Edit10: survey rotation angle, degrees

  friend bool operator==(const MeshOptions&, const MeshOptions&) = default;
};

// Nearest whole number of value within lo..hi, as a spin edit or combo box takes it; a missing
// or not-a-number value counts as MissingValue (so it lands on hi).
int NearestWithin(double value, int lo, int hi);

// The options with every spin value brought into its control's range, as the window's controls
// would hold them.
MeshOptions WithinRanges(const MeshOptions& options);

// The survey-analysis controls within the options.
SurveyAnalysisOptions AnalysisOptionsOf(const MeshOptions& options);

// The settings vector of the options and the basic directions of the state: 100 entries, 0 to
// 27 as the table of the mesh settings layout, 28 to 99 MissingValue. Texts that do not parse
// give MissingValue; spin values are kept within their ranges.
arofdoubleM GetMeshSettings(const MeshOptions& options, const MeshState& state);

// Sets the options (and state.BasicDirection1/2 from entries 22, 23) from a settings vector.
// An empty vector changes nothing and succeeds. A vector with fewer than 28 entries is refused:
// returns false with error set, and nothing changes. Entries beyond 27 are ignored. Combo
// boxes take the nearest item, spin edits the nearest whole number within their range, check
// boxes are checked when the value rounds to a non-zero whole number (MissingValue checks them,
// except entry 27 "Centered", which MissingValue leaves unchecked), texts take
// FormatNumber(value, 1, 1) ("*" for MissingValue).
bool ApplyMeshSettings(const arofdoubleM& settings, MeshOptions& options, MeshState& state,
                       std::string& error);

}  // namespace pelvanor::mesh

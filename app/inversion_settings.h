#pragma once
// The inversion settings of the main window, with their defaults, and the logic of the small
// dialogs that edit them ("Extra layered term ", "Infinite nodes", "Pushing factor",
// "Up OFF-layers num"). Everything here travels to the engine in the task file and is kept in the
// project file. Qt-free; GUI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/arrays.h"

// Inversion methods of the program setup dialog, and the two fast-transform variants that are
// written only for the duration of a task.
enum InversionMethodKind : int {
  kMethodSmoothness = 0,
  kMethodOccam = 1,
  kMethodMarquardt = 2,
  kMethodBlocks = 3,
  kMethodFocused = 4,
  kMethodProbability = 10,
  kMethodCompactProbability = 11,
};

struct InversionSettings {
  // Fields of the main window.
  int InversionMethod = kMethodSmoothness;
  double SmoothingFactor = 0.1;                   // 0.0001 to 500
  std::array<double, 2> FocusingThreshold{0.01, 0.01};  // per field, 1e-10 to 5000
  double FocusingSharpness = 0.01;                // 0 to 1
  int MaxIterations = 10;                         // 1 to 150
  bool StopByIterations = true;
  int StartModelFrom = 0;                         // 0 own field, 1 other field
  double SusceptibilityMin = -50;                 // SGS*10^(-4), -10000 to 0
  double SusceptibilityMax = 50;                  // 0 to 10000
  double DensityMin = -5;                         // g/cm^3, -100 to 0
  double DensityMax = 5;                          // 0 to 100
  double SmoothnessRatio = 1;                     // 0.1 to 10
  int ResolutionLevel = 2;                        // 0 none, 1 x1, 2 x2, 3 x4, 4 x8
  bool LogNorm = true;
  int SmoothnessReference = 3;                    // 0 zero, 1 median, 2 start model, 3 previous model
  bool DiagonalFilter = false;
  bool LineSearch = true;
  int ExactKernel = 0;                            // kept in the project file only
  double ReservedDouble = 0.1;
  bool ReservedFlagA = true;
  bool ReservedFlagB = true;

  // Globals of the same unit.
  int NormKind = 2;                               // 0 L1, 1 L2, 2 L0
  bool RobustNorm = false;
  bool JointInversion = false;
  double CrossGradientPushing = 1;                // sent divided by 10
  int CrossGradientOffLayers = 0;
  bool LayeredTermEnabled = false;
  double LayeredTermPushing = 1;                  // 0 to 1000
  int LayeredTermOffLayers = 3;                   // 0 to 5
  int LayeredTermWindow = 2;                      // 1 to 5
  std::array<double, 2> LinLogFactor{1, 1};

  // Check marks of menu items that are the setting.
  bool Limbasedinv1 = false;       // "Lim based inv"
  bool withderivatives1 = false;   // "With derivatives"
  bool CCcriteria1 = false;        // "CC criteria"
  bool normed1 = true;             // "normed": checked and hidden
  bool Groupsblankcells1 = false;  // "Groups blank cells": only toggles
  bool Infiniteborders1 = false;   // "Infinite borders"
};

// The "Extra layered term " dialog's controls.
struct LayeredTermView {
  bool Enable = false;       // CheckBox1
  std::string Pushing;       // Edit6
  int OffLayers = 3;         // SpinEdit1, 0 to 5
  int Window = 2;            // SpinEdit2, 1 to 5
};
LayeredTermView ShowLayeredTerm(const InversionSettings& s);
// Stores the dialog however it was closed; a pushing factor that does not parse or lies outside
// [0, 1000] keeps the old value; the spin values are clamped to their ranges.
void ApplyLayeredTerm(const LayeredTermView& view, InversionSettings& s);

// The "Infinite nodes" dialog's controls.
struct InfiniteNodesView {
  bool InfiniteMode = false;    // "Infinite mode"
  std::string Horizontal;       // "Horizontal infinity, m"; "*" = automatic
  int VerticalPercent = 30;     // "Vertical infinity, %", 0 to 200
};
InfiniteNodesView ShowInfiniteNodes(const InversionSettings& s, const pelvanor::arofdoubleM& obsSettings);
// Stores an accepted dialog: the "Infinite borders" check mark, ObsSettings[17] (MissingValue when
// the text does not parse) and [22] (percent / 100); ObsSettings is normalised to 25 entries. The
// caller then empties the sensitivity caches and rebuilds the node mesh.
void ApplyInfiniteNodes(const InfiniteNodesView& view, InversionSettings& s, pelvanor::arofdoubleM& obsSettings);

// Caption of the "Infinite borders" item of the "Model" menu: plain while unchecked, else with the
// horizontal infinity (ObsSettings[17], formatted with one decimal) or "auto" while that is unset.
std::string InfiniteBordersCaption(bool checked, const pelvanor::arofdoubleM& obsSettings);

// Caption of the "Pushing factor" question and the value shown in it.
std::string PushingFactorCaption(const InversionSettings& s);
// The answer of the "Pushing factor" question: a text that does not parse gives 1.
double PushingFactorFromText(const std::string& text);
// The answer of "Up OFF-layers num": true with the value when the text is a whole number.
bool OffLayersFromText(const std::string& text, int& value);
// The conversion error shown for a text that is not a whole number: "'abc' is not a valid integer
// value".
std::string NotAnIntegerMessage(const std::string& text);

// "Joint inversion" is possible only when both fields have points; opening the "Cross-gradient"
// submenu resets JointInversion otherwise.
void CheckJointInversion(InversionSettings& s, std::size_t magneticPoints, std::size_t gravityPoints);

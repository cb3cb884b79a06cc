#pragma once
// The colour palette of the 2D views: colour ticks at positions 0..100 percent, from which any
// number of colours is produced by linear interpolation in RGB, continuously or in a fixed number
// of steps; the predefined palettes and the 256 swatch colours of the "Color palette" dialog.
// Colours are TColor integers (numerics/palettes.h). Not thread-safe (GUI thread).

#include <array>
#include <string>

#include "numerics/arrays.h"
#include "numerics/palettes.h"

namespace pelvanor::views2d {

// The step counts the palette dialog allows; a stored step count is clamped to them.
inline constexpr int kMinStepCount = 4;
inline constexpr int kMaxStepCount = 50;

class TGradPalette {
 public:
  arofintM Colors;       // tick colours
  arofdoubleM Positions;  // tick positions in percent, ascending
  arofintM ColorTable;   // a table the owner keeps beside the ticks
  bool Stepped = false;
  int StepCount = 16;
  bool SteppingAllowed = true;

  // The target gets copies of the ticks; stepping too when both allow the same.
  void CopyTo(TGradPalette& target) const;
  // ColorTable := MakePalette(250, Colors): 251 colours over the ticks, positions ignored.
  void BuildColorTable250();
  // count + 1 colours: InterpolateTicks over the ticks, or, stepped (and allowed), N = StepCount
  // runs of equal colour from the first to the last colour of the palette. Normalises first.
  // A count below 1 or a step count below 2 gives the continuous colours.
  arofintM GetColors(int count);
  // Positions spaced evenly (i / (n - 1) x 100) when they are not one per colour and ascending.
  void NormalizePositions();
  // The colour at a percent position between the enclosing ticks (the last enclosing pair wins),
  // black outside every pair.
  TColor ColorAt(double position) const;
  // Sorts the ticks by position (stable); selected and dragged (when not null and >= 0) follow
  // their ticks: each becomes the first index holding its old position.
  void SortTicks(int* selected = nullptr, int* dragged = nullptr);
  // The ticks of predefined palette index (0..7), spaced evenly; stepping unchanged.
  void LoadPredefined(int index);
};

// count + 1 colours from ticks: the first count + 1 colours when there are that many; otherwise
// each pair of ticks fills the entries floor(count p_i / 100) .. floor(count p_i+1 / 100) by linear
// interpolation per channel (round half to even); later pairs overwrite; the rest stays black.
// A product within 1e-9 below a whole entry counts as on it, so positions that differ only in
// their last stored digits (100/3 and the 15 digits of a ".csf" file) give the same colours.
arofintM InterpolateTicks(int count, const arofintM& colors, const arofdoubleM& positions);

// The tick positions as exact decimals, blank separated: the settings strings store them so that
// a reopened palette gives the same colours.
std::string PositionsText(const arofdoubleM& positions);

// Names of the predefined palettes in the order of LoadPredefined.
inline constexpr std::array<const char*, 8> PredefinedPaletteNames = {
    "Rainbow", "Inverse rainbow", "Gray scale", "R-W-B", "B-W-R", "Standard", "Res2dinv", "WinGlink"};

// The 16 x 16 swatch grid of the palette dialog (index = row x 16 + column).
arofintM BuildSwatchColors();

}  // namespace pelvanor::views2d

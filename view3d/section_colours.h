#pragma once
// The colour scale of the 2D model section that the 3D view follows: range, logarithmic flag,
// palette table (entry 0 = the colour of the maximum) and the section's mesh display. The main
// window copies it from its model section whenever that section's colour scale changes.

#include "numerics/arrays.h"
#include "numerics/palettes.h"

namespace pelvanor {

struct SectionColourScale {
  double ColorMin = -100.0;
  double ColorMax = 100.0;
  bool LogScale = false;
  arofintM Palette;               // TColor entries, entry 0 for ColorMax
  bool DisplayModelMesh = true;   // "Display model mesh"
  TColor MeshColor = 0x808080;
};

// The position of v on a colour scale between bounds a and b (either order), 0 at the maximum
// and 1 at the minimum: v clamped to the range; t = (max - v) / (max - min), or
// ln(max / v) / ln(max / min) when logScale is set and min > 0. False (t untouched) for a range of
// zero width or with a NaN bound.
bool ColourScalePosition(double a, double b, bool logScale, double v, double& t);

// The section's colour of v: v clamped to the range; index Round(N (max - v) / (max - min)),
// or Round(N ln(max / v) / ln(max / min)) on a logarithmic scale (N = last palette index,
// round half to even). A range of zero width gives the middle entry; a logarithmic scale with a
// bound <= 0 uses the linear rule. An empty palette gives black (0).
TColor ValueToColor(const SectionColourScale& scale, double v);

}  // namespace pelvanor

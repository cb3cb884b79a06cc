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

// The section's colour of v: v clamped to the range; index Round(N (max - v) / (max - min)),
// or Round(N ln(max / v) / ln(max / min)) on a logarithmic scale (N = last palette index,
// round half to even). A range of zero width gives the middle entry; a logarithmic scale with a
// bound <= 0 uses the linear rule. An empty palette gives black (0).
TColor ValueToColor(const SectionColourScale& scale, double v);

}  // namespace pelvanor

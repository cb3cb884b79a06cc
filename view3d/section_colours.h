#pragma once
// The colour scale of the 2D model section that the 3D view follows: range, mode (linear,
// logarithmic, signed logarithmic) with its threshold, palette table (entry 0 = the colour of the
// maximum) and the section's mesh display. The main window copies it from its model section
// whenever that section shows a plane or its colour scale changes.

#include "numerics/arrays.h"
#include "numerics/colour_scale.h"
#include "numerics/palettes.h"

namespace pelvanor {

struct SectionColourScale {
  double ColorMin = -100.0;
  double ColorMax = 100.0;
  int ColorMode = kLinearScale;   // ColourScaleMode
  double LogThreshold = 0.0;      // constant of the signed logarithm
  arofintM Palette;               // TColor entries, entry 0 for ColorMax
  bool DisplayModelMesh = true;   // "Display model mesh"
  TColor MeshColor = 0x808080;

  ColourScaleRange Range() const { return {ColorMin, ColorMax, ColorMode, LogThreshold}; }
};

// The section's colour of v: the palette entry ColourScaleIndex (numerics/colour_scale.h) on the
// scale's range and mode. An empty palette gives black (0).
TColor ValueToColor(const SectionColourScale& scale, double v);

}  // namespace pelvanor

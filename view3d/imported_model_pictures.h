#pragma once
// What the imported 2D model windows show of a ".mod2d" or ".lay" file made elsewhere: one picture
// per parameter with its node grid (x, depth below the highest surface point), values or layers,
// colour scale and the vertical axis's shift that turns depths back into elevations. No Qt.

#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "view3d/imported_model_files.h"
#include "views2d/layer_model.h"

namespace pelvanor {

// At most this many windows open for one file, whatever its "paramnumb" says.
constexpr int kMaxImportedWindows = 16;

struct ImportedSectionPicture {
  std::string Name;            // parameter name, lower case; empty when the file names none
  bool LogScale = false;
  complexM ColourRange{0, 0};  // (0, 0): none given
  ararofcomplexM Nodes;        // [x node][depth node], (x, depth)
  ararofdoubleM Values;        // [x cell][depth cell]; empty when the file has no block for it
  arofcomplexM CuttingLine;    // (x, depth) points drawn over the section; may be empty
  double Shift = 0;            // the vertical axis's display offset
  // Layered pictures (".lay"): the layers with the shown slot's values in slot 0, the surface.
  bool Layered = false;
  views2d::alayers Layers;
  arofdoubleM SurfaceX, SurfaceZ;
};

// The node grid of a ".mod2d" section: node (i, j) = (X[i], min(A[i] + (1 + c (M2 - A[i]) / Z[nz-1])
// Z[j], M2 + Z[j])), A[i] the surface's depth below its highest point and M2 = max A. The
// flattening term is 0 when Z[nz-1] is 0.
ararofcomplexM Mod2dNodeGrid(const arofdoubleM& X, const arofdoubleM& Z, const arofdoubleM& A, double c);

// Reads a ".mod2d" file into one picture per parameter 1..P ("paramnumb", 1 without it, at most
// kMaxImportedWindows). Units "km" scale positions, depths, surface, shift and the cutting line
// by 1000, not the values. False with error set, pictures unchanged, when the file is refused
// (see ReadMod2d).
bool ReadMod2dPictures(const std::string& fileName, std::vector<ImportedSectionPicture>& pictures, std::string& error);

// One picture per named slot of a ".lay" model (none without names): slot 0 ("rho") logarithmic,
// the others linear; the surface from the first layer's polygon and a background grid of two
// rows down to the model's bottom.
std::vector<ImportedSectionPicture> LayPictures(const LayModel& model);

// The colour-bar title (markup text) for a parameter name.
std::string ImportedColourBarTitle(const std::string& name);

}  // namespace pelvanor

#pragma once
// The data files of the slice export to the contouring program: per slice level the pair of
// tables ".dat1" (x, y, elevation of the level) and ".dat2" (x, y, model value there), the box
// table of the model's extent, and the level file "cont.lvl" with its levels and fill colours.
// Numbers in the 23-character exponent form, one blank between them, CR LF. Files are written
// through a temporary file that is renamed. GUI thread (reads the model state).

#include <string>
#include <vector>

#include "model/model_state.h"
#include "numerics/arrays.h"
#include "views2d/grad_palette.h"

namespace pelvanor {

struct SliceRow {
  double x = 0, y = 0, elevation = 0, value = 0;
};

// The rows of one level of the active parameter. elevationFlag 0: the level lies depth below the
// top node of each column; 1: at elevation depth (z = -depth). Per node column (i, then j) the
// first interval k..k+1 holding the level gives one row at node k's x and y, the value
// interpolated between the node values (geometric for a logarithmic parameter, both values
// positive) times the unit factor. The first row is offset: its elevation -1.001 z (-0.001 when
// the level lies at z = 0) and its value + 0.00001. No cells: no rows.
std::vector<SliceRow> SliceRows(const model::ModelState& model, double depth, int elevationFlag);

// Writes baseName with extensions ".dat1" and ".dat2" (the extension of baseName replaced). False
// with error when a file cannot be written.
bool WriteSliceTables(const std::string& baseName, const std::vector<SliceRow>& rows, std::string& error);

// The box table: xmin ymin emin, xmin ymax emin, xmax ymin emax, xmax ymax emax and the midpoints,
// over all nodes (e = -z); without nodes the minima stay 1e30 and the maxima -1e30.
std::vector<SliceRow> BoxRows(const model::ModelState& model);
bool WriteBoxTable(const std::string& fileName, const model::ModelState& model, std::string& error);

// The levels and fill colours of the slice maps: N = step count - 1 of a stepped palette, else
// 100, levels spread over the colour range of the active parameter (evenly in the logarithm for a
// logarithmic parameter whose range is positive), times the unit factor, with -100000 first.
// Colors holds one entry more than Levels: GetColors(N + 1) of the palette.
struct SliceLevelSet {
  arofdoubleM Levels;
  arofintM Colors;
  bool Stepped = false;
};
SliceLevelSet ComputeSliceLevels(const model::ModelState& model, const views2d::TGradPalette& palette);

// The "LVL2" text: levels as FormatNumber(x, 1, 1), black isolines, solid when stepped.
std::string SliceLevelFileText(const SliceLevelSet& set);

}  // namespace pelvanor

#pragma once
// "Export to Paraview": the model of the active parameter as a VTK legacy file (version 3.0,
// ASCII, STRUCTURED_GRID) whose points are the model nodes, for outside visualisation programs.
// GUI thread (reads the model state).

#include <string>

#include "model/model_state.h"

namespace pelvanor {

// Writes the node grid (x fastest, then y, then z; z the stored depth, positive down, not
// negated) with one point scalar named by the active parameter's short name ("mag", "grav"):
// the node value times ParameterUnitFactor, or for a logarithmic parameter the natural logarithm
// of the node value (the mean of the cells' logarithms), not exponentiated and without the unit
// factor; a node value <= 0 there takes the logarithm of the smallest positive cell value
// (ExportedParameter). Coordinates as FormatNumber(v, 2, 1), scalars as FormatNumber(v, 3, 1),
// but a value equal to MissingValue is written as the number it is: every entry is a number.
// Line 2 reads "Imported mag model " (or grav) with its trailing blank; lines end with CR LF.
// Written as WithExtension(fileName, ".vtk"), through a temporary file that is renamed. A model without cells gives the header with zero counts. False with error
// "Cannot write <file>" on failure, leaving no partial file.
bool ExportModelVtk(const std::string& fileName, const model::ModelState& model, std::string& error);

}  // namespace pelvanor

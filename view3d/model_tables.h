#pragma once
// The model tables for spreadsheets: every node of the mesh ("XYZV [*.dat]") or the nodes of one
// plane ("XYZ [*.dat]"), with the values of every enabled parameter. Text, fields separated by
// one TAB (every header and row ends with a TAB), lines ended by CR LF, numbers in the
// 23-character exponent form; z is written negated (elevation, growing upwards) except in the
// XY columns of a horizontal plane. Written through a temporary file in the target folder that
// is renamed, so a failed write leaves no partial file. GUI thread (reads the model state).

#include <string>

#include "model/model_state.h"

namespace pelvanor {

// The node table: header "#X", "Y", "Z", then per exported parameter (ExportsParameter, in the
// order 0, 1) its short name and, for a logarithmic one, "log_" + short name; one row per node
// (i outer, j, k inner) with x, y, -z and per parameter the shown node value (and its log10).
// Node columns under BlankMask are left out while the model's BlankCells is set (ColumnMasked).
// Written as WithExtension(fileName, ".dat"). False with error "Cannot write <file>" on failure.
// A model without cells gives the header only.
bool ExportNodeTable(const std::string& fileName, const model::ModelState& model, std::string& error);

// The table of the nodes of plane (kind, index): kind 0 XZ (a y row; columns "#X", "Z"), 1 YZ
// (an x column; "#Y", "Z"), 2 XY (a layer; "#X", "Y", not negated); index is the node index along
// the fixed axis, clamped to the mesh. Parameter columns as in ExportNodeTable, the node values
// taken over the four cells of the cell plane (kind, index) around each node; no node is left out.
// Written as WithExtension(fileName, ".dat"). False with error on failure or for a kind other
// than 0..2.
bool ExportSectionTable(const std::string& fileName, const model::ModelState& model, int kind, int index,
                        std::string& error);

}  // namespace pelvanor

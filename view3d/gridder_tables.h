#pragma once
// The tables the outside 3D program grids: the active parameter at every node, the blanking
// points "bla.dat" that tell it where to blank its grid, and the survey points. Text, TAB
// separated, CR LF, numbers in the 23-character exponent form, z written negated. Each file is
// written through a temporary file in its folder that is renamed; a failure leaves no partial
// file. GUI thread (reads the model state).

#include <string>

#include "model/model_state.h"
#include "numerics/arrays.h"

namespace pelvanor {

// The name of the blanking table, written beside the gridder table.
inline constexpr const char* kBlankingTableName = "bla.dat";

// The mean x, y and z of the 8 corner nodes of cell (i, j, k).
float3d CellCentre(const arararoffloat3dM& nodes, int i, int j, int k);

// A + t (A - B) in x, y and z: t = 0 gives A, t = 1 the reflection of B in A.
float3d ExtendPoint(const float3d& a, const float3d& b, double t);

// The gridder table fileName (as named): header "#X", "Y", "Z" and the active parameter's short
// name ("log_" + name for a logarithmic one); one row per node (i outer, j, k inner): x, y, -z
// and the shown node value (its log10 for a logarithmic parameter), without a TAB after it.
// No node is left out. Then kBlankingTableName in the same folder: header "#X", "Y", "Z", "B";
// rows x, y, -z, B (1 = blank, 0 = inside): per node its own point, for nodes that start a cell
// the cell centre and, on the top layer, three points on the line from the mean of the cell's
// k = 1 corners through the centre of its top face (at 0, 0.2 and 1 times their spacing), and
// for unmasked nodes two points (0.2 and 1 node spacing outward) for each side that lies on the
// mesh border or towards a masked column (ColumnMasked). False with error on failure, naming
// the file that could not be written.
bool ExportGridderTables(const std::string& fileName, const model::ModelState& model, std::string& error);

// The survey points (x, y, z depth down) as rows x, y, -z without a header; fileName as named.
bool SaveSurveyPointsText(const std::string& fileName, const aroffloat3dM& points, std::string& error);

}  // namespace pelvanor

#pragma once
// Mesh autocorrect: pulls mesh nodes onto stations that lie very close to them and straightens
// the node lines between the moved nodes, so that stations sit on nodes without kinks.
// GUI thread only (reads the stations; mode 1 writes their x, y).

#include "mesh/mesh_state.h"
#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Node positions given in the mesh frame (mode 0, during a "Regular" build) or in working
// survey coordinates (mode 1, the window's "Autocorrect").
enum class AutocorrectMode { Frame = 0, Survey = 1 };

// A node whose nearest station lies within 0.2 of its narrower neighbouring cell widths takes
// the station's position (its (u, v) in mode 0, its working x, y in mode 1); widths and
// distances are measured on the unmoved mesh. Between moved nodes (or from a moved node to the
// end of its grid line) the nodes of each grid line are then put on the straight segment, one
// coordinate each. In mode 1 every station's x, y receive its mesh-frame (u, v). The frame is
// that of state.BasicDirection1/2. A mesh with fewer than two rows in either index, or one that
// is not rectangular, is left unchanged.
void AutocorrectMesh(MeshState& state, ararofcomplexM& nodes, AutocorrectMode mode);

}  // namespace pelvanor::mesh

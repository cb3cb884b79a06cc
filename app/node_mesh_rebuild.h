#pragma once
// Rebuilding the engine's padded node mesh after the infinity settings changed ("Infinite
// nodes"). Qt-free; GUI thread only (the mesh build uses the mesh state's caches).

#include <string>

#include "mesh/mesh_state.h"
#include "numerics/arrays.h"
#include "numerics/ldl_solver.h"

// Rebuilds state.NodeMesh3D from the current XY mesh, the mesh stations' heights and the mesh
// constructor's options of state.MeshSettings (the defaults when that vector is empty), with the
// infinity settings of obsSettings (entries 17 and 22). The stations are used as they are; the
// mesh constructor re-collects them. Only the padding ring and the far bottom depend on the
// infinity settings, so the rebuilt mesh must keep the size and the inner nodes of the mesh it
// replaces; a rebuild that moves them would no longer fit the model and is refused.
// Returns false with error set, leaving state unchanged (its caches included), when the settings
// vector is refused, the build fails or the result does not fit. solver is the numerics
// library's LDL state (node heights may solve with it).
bool RebuildNodeMesh3D(pelvanor::mesh::MeshState& state, const pelvanor::arofdoubleM& obsSettings,
                       pelvanor::LDLState& solver, std::string& error);

#pragma once
// The numerics library's whole mutable state, owned by the application object and passed by
// reference: the LDL solver's factor and worker pool, and the BiCGSTAB solvers' progress,
// worker count and callbacks. Everything else in the library is pure functions.

#include "numerics/bicgstab.h"
#include "numerics/ldl_solver.h"

namespace pelvanor {

struct NumericsState {
  LDLState LDL;
  BiCGStabState IterSolver;
};

}  // namespace pelvanor

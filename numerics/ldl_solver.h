#pragma once
// Dense symmetric solver by LDL^T factorisation without pivoting and without square roots, in
// double precision. Systems of 501 rows or more are factorised in parallel by the pool of
// TMyThreadLDL workers held in the solver state.
//
// Matrix convention: a is N x N; SolveLDL reads the diagonal and the upper triangle and writes
// only the strict lower triangle (L), so the caller's upper triangle and diagonal stay intact
// and a second factorisation of the same matrix gives the same result.
//
// A zero input diagonal or a zero pivot drops that unknown: its inverse pivot is 0 and it
// contributes nothing (x there is 0); no error is reported. Near-zero pivots are not detected.

#include <memory>

#include "numerics/arrays.h"
#include "numerics/worker_pool.h"

namespace pelvanor {

// Rows from which the pooled factorisation is used.
inline constexpr int LDLPoolMinRows = 501;

// The solver's state. One SolveLDL or ResolveLDL at a time per state, from one thread.
struct LDLState {
  LDLState() = default;
  LDLState(const LDLState&) = delete;
  LDLState& operator=(const LDLState&) = delete;

  // The caller's matrix of the last SolveLDL (its strict lower triangle holds L). Not owned: it
  // must stay alive, with its lower triangle unchanged, for ResolveLDL.
  const ararofdoubleM* FactoredMatrix = nullptr;
  arofdoubleM InversePivots;    // 1/d[i], or 0 where the unknown was dropped
  int LastRow = -1;             // N - 1 of the last system
  int LeadingRows = 0;          // rows factorised serially before the pool started
  int WorkerCount = 1;          // T, also set when no pool exists
  bool LastSolvePooled = false;  // whether the last SolveLDL used the pool
  std::unique_ptr<WorkerPool> Workers;  // T TMyThreadLDL workers, only when T >= 2
};

// Creates the worker pool: T = workerCount, or min(20, processors) when workerCount <= 0. With
// T < 2 no pool is made and every system is solved serially. An existing pool is freed first.
void CreateLDLPool(LDLState& state, int workerCount = 0);

// Ends and joins the workers; the state keeps its factor.
void FreeLDLPool(LDLState& state);

// Factorises a (N x N) and solves a x = b; x gets N values. The pooled path runs when
// N >= 501 and a pool exists; both paths give the same factor up to rounding. Returns false,
// with nothing changed, when a row of a is shorter than N or b holds fewer than N values.
bool SolveLDL(LDLState& state, ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x);

// Solves again for a new right-hand side with the factor of the last SolveLDL. Returns false
// (x unchanged) when there is no factor, its matrix no longer has N rows, or b is too short.
bool ResolveLDL(const LDLState& state, const arofdoubleM& b, arofdoubleM& x);

}  // namespace pelvanor

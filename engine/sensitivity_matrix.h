#pragma once
// The sensitivity matrix of a field and its forward response.
//
// `SensitivityMatrix`[f] has one single-precision row per mesh cell, row r = (ix * Hy + iy) * Hz
// + iz for cell (ix, iy, iz) of the Hx x Hy x Hz cells of `MeshNodes` (padding ring and bottom
// layer included), and one entry per point of the field: the value at the point for a unit model
// value in the cell (magnetic: nT per unit model value; gravity: mGal per g/cm3). Gradient data
// (magnetic type 1 with `TaskSettings`[14] > 0, gravity type 1 with [15] > 0) hold the lower
// sensor's value minus the upper one's, not divided by the sensor separation.
// The matrix is built on all workers of the pool and kept in the state for the tasks that follow.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/cell_integration.h"
#include "engine/task_runners.h"

namespace engine {

// Outcome of making the active field's matrix available.
enum class MatrixBuildResult {
  Held,              // the held matrix fits the task and is used as it is
  Built,             // a new matrix was built
  NotEnoughMemory,   // the matrix does not fit; answered by AnswerNotEnoughMemory
};

// Fills the point arrays of a build from the points of the field and the settings: x, y, depth
// and tag; for gradient data the depths of the two sensors z +- base / 2.
ForwardPoints MakeForwardPoints(const tdata& points, bool isGravity, const std::vector<double>& settings);

// `BuildSensitivityMatrix`: builds the matrix of `ActiveField` when `MatrixState` asks for it (-1),
// when none is held, or when the held one does not fit the task (its row count differs from the
// mesh's cell count or its row length from the field's point count); otherwise uses the held one.
// Writes the status and step lines of a build, "[[status]memory allocation" just before the
// allocation. Before allocating, compares the matrix size with the memory the system reports
// available: when it does not fit (or an allocation fails, the rows' included) the task is
// answered by AnswerNotEnoughMemory (the matrices and the inversion state released,
// "[[status]memory allocation: not enough memory for this task") and NotEnoughMemory is returned.
// The rows are sized by the workers that compute them. Main thread only; the columns run on the
// pool. availableBytes overrides the system's figure (for tests).
MatrixBuildResult BuildSensitivityMatrix(EngineContext& context,
                                         std::optional<std::uint64_t> availableBytes = std::nullopt);

// `BuildMatrixColumns`: the rows of the cell columns of items first..last into matrix, using the
// state's mesh, point arrays and field vectors; a row whose length is not the point count is
// sized first (std::bad_alloc escapes when that fails). Item i is column k = (i x stride) mod (Hx x Hy),
// column k being ix = k div Hy, iy = k mod Hy; stride must be coprime with the column count (1
// takes the columns in order). columnDone (when set) is called after each column. Safe to run
// concurrently on disjoint item ranges.
void BuildMatrixColumns(const EngineState& state, const QuadratureTables& tables, kernel& matrix, int first, int last,
                        const std::function<void()>& columnDone = {}, int stride = 1);

// A stride coprime with the column count that spreads consecutive items over the whole mesh.
int ColumnStride(int columns);

// `ComputeResponse`: makes the matrix available, then writes the response of every point of the
// active field into its response slot: the sum over cells of model value x row, in single
// precision on the pool's fixed chunk grid (matrix_jobs.h; the same on every pool; the padding
// ring and bottom layer only when full), plus the inducing field
// (`TaskSettings`[9] set, magnetic) or the gravity constant `TaskSettings`[8]. Model indices are
// clamped to the model, so padding cells repeat the nearest edge cell. Returns false, leaving the
// responses unchanged, when the matrix does not fit in memory.
bool ComputeResponse(EngineContext& context, bool full,
                     std::optional<std::uint64_t> availableBytes = std::nullopt);

// The forward-task runner of the engine loop: ComputeResponse with `InfiniteBorders`.
bool RunForwardResponse(EngineContext& context);

}  // namespace engine

/*
 * Builds the active field's sensitivity matrix column by column on the worker pool and applies it
 * to the model to get forward responses. BuildSensitivityMatrix reuses a fitting matrix, or
 * releases the old one, checks memory and allocates a new row list. RunJob then hands item ranges
 * to BuildMatrixColumns, which maps items through a coprime stride to cell columns and fills each
 * cell's row. ComputeResponse forms one model coefficient per row, accumulates row times
 * coefficient on the pool and adds the field's constant.
 */
#include "engine/sensitivity_matrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <numeric>
#include <string>

#include "engine/available_memory.h"
#include "engine/matrix_jobs.h"
#include "engine/vector_kernels.h"

namespace engine {

namespace {

constexpr int kProgressEvery = 50;  // cell columns between progress lines

// Entries of the observation settings vector read here.
constexpr std::size_t kSettingFieldStrength = 2;    // nT
constexpr std::size_t kSettingGravityConstant = 8;  // mGal added to calculated gravity
constexpr std::size_t kSettingAddInducingField = 9;  // Boolean stored as 0 or 1
constexpr std::size_t kSettingMagneticType = 12;    // 1 = vertical gradient ("GrZ")
constexpr std::size_t kSettingGravityType = 13;     // 1 = vertical gradient ("Grz")
constexpr std::size_t kSettingMagneticBase = 14;    // sensor separation, m
constexpr std::size_t kSettingGravityBase = 15;     // sensor separation, m

struct MeshCells {
  int hx = 0, hy = 0, hz = 0;
  std::size_t count() const { return static_cast<std::size_t>(hx) * hy * hz; }
};

MeshCells CellsOf(const Array3<float3d>& mesh) {
  MeshCells c;
  if (mesh.empty() || mesh[0].empty() || mesh[0][0].empty()) return c;
  c.hx = static_cast<int>(mesh.size()) - 1;
  c.hy = static_cast<int>(mesh[0].size()) - 1;
  c.hz = static_cast<int>(mesh[0][0].size()) - 1;
  // An axis with a single node layer gives no cells, so the whole mesh counts as 0 x 0 x 0.
  if (c.hx <= 0 || c.hy <= 0 || c.hz <= 0) return MeshCells{};
  return c;
}

// Missing settings read as 0, which switches off gradients, constants and the inducing field.
double Setting(const std::vector<double>& s, std::size_t i) { return i < s.size() ? s[i] : 0.0; }

// Under the default rounding mode, values such as 0.6 or 1.4 count as 1; NaN and infinity never
// do.
bool RoundsToOne(double v) { return std::isfinite(v) && std::nearbyint(v) == 1.0; }

bool MatrixFits(const kernel& matrix, std::size_t cells, std::size_t points) {
  return !matrix.empty() && matrix.size() == cells && matrix[0].size() == points;
}

std::uint64_t MatrixBytes(std::size_t cells, std::size_t points) {
  // Each row is costed as its float entries plus the row object plus 64 bytes of allowance. For
  // example, 1000 cells and 100 points with a 24-byte row object give 1000 x (400 + 24 + 64) =
  // 488000 bytes.
  return static_cast<std::uint64_t>(cells) * (points * sizeof(float) + sizeof(iparoffloatM) + 64);
}

MatrixBuildResult NotEnoughMemory(EngineContext& context) {
  AnswerNotEnoughMemory(context);
  return MatrixBuildResult::NotEnoughMemory;
}

}  // namespace

ForwardPoints MakeForwardPoints(const tdata& points, bool isGravity, const std::vector<double>& settings) {
  ForwardPoints fp;
  fp.PointX.reserve(points.size());
  for (const datapoint& p : points) {
    fp.PointX.push_back(p.x);
    fp.PointY.push_back(p.y);
    fp.PointDepth.push_back(p.z);
    fp.PointTag.push_back(p.tag);
  }
  const bool gradient = RoundsToOne(Setting(settings, isGravity ? kSettingGravityType : kSettingMagneticType));
  const double base = Setting(settings, isGravity ? kSettingGravityBase : kSettingMagneticBase);
  // The two sensors straddle the point: z = 10 with base 2 gives depth 11 for the lower sensor and
  // 9 for the upper. A zero or negative base leaves plain data.
  if (gradient && base > 0) {
    fp.UpperPointDepth.resize(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
      fp.UpperPointDepth[p] = points[p].z - 0.5 * base;
      fp.PointDepth[p] = points[p].z + 0.5 * base;
    }
  }
  return fp;
}

int ColumnStride(int columns) {
  if (columns <= 2) return 1;
  // For example, with 10 columns the start value 6 shares a factor with 10, so the stride becomes
  // 7 and visits columns 0, 7, 4, 1, 8 and so on. Being coprime makes item x stride mod columns
  // hit each column exactly once.
  int stride = static_cast<int>(columns * 0.6180339887);
  while (std::gcd(stride, columns) != 1) ++stride;
  return stride;
}

void BuildMatrixColumns(const EngineState& state, const QuadratureTables& tables, kernel& matrix, int first, int last,
                        const std::function<void()>& columnDone, int stride) {
  const MeshCells cells = CellsOf(state.MeshNodes);
  const Array3<float3d>& mesh = state.MeshNodes;
  const ForwardPoints& points = state.MatrixPoints;
  const long long columns = static_cast<long long>(cells.hx) * cells.hy;
  CellIntegrator integrator(tables, state.MagneticField);
  CellWork work;
  for (int item = first; item <= last; ++item) {
    const int k = static_cast<int>(item * static_cast<long long>(stride) % columns);
    const int ix = k / cells.hy, iy = k - ix * cells.hy;
    for (int iz = 0; iz < cells.hz; ++iz) {
      CellCorners corners;
      for (int c = 0; c < 8; ++c) {
        // Corner c = 4A + 2B + C is node (ix + A, iy + B, iz + C), the same order TrilinearWeights
        // uses.
        const float3d& node = mesh[ix + (c >> 2)][iy + ((c >> 1) & 1)][iz + (c & 1)];
        corners[c] = {node.x, node.y, node.z};
      }
      const bool interior = ix != 0 && ix != cells.hx - 1 && iy != 0 && iy != cells.hy - 1 && iz != cells.hz - 1;
      PrepareCell(work, ix, iy, iz, interior, tables.IsGravity, corners);
      if (interior) PrepareCellQuadrature(work, tables, corners);
      // Since k = ix x Hy + iy, this is row (ix x Hy + iy) x Hz + iz, so distinct items write
      // disjoint rows.
      iparoffloatM& rowVector = matrix[static_cast<std::size_t>(k) * cells.hz + iz];
      // The worker sizes each row here. A held row that already has the right length is left as it
      // is and overwritten in place.
      if (rowVector.size() != points.PointTag.size()) rowVector.assign(points.PointTag.size(), 0.0f);
      float* row = rowVector.data();
      integrator.AddCellSensitivities(work, points, points.PointDepth, false, row);
      // Gradient data get a second pass at the upper sensor depths with the flag set, into the
      // same row.
      if (!points.UpperPointDepth.empty())
        integrator.AddCellSensitivities(work, points, points.UpperPointDepth, true, row);
    }
    if (columnDone) columnDone();
  }
}

MatrixBuildResult BuildSensitivityMatrix(EngineContext& context, std::optional<std::uint64_t> availableBytes) {
  EngineState& state = context.state;
  const int f = state.ActiveField;
  state.IsGravity = f == kFieldGravity;
  const MeshCells cells = CellsOf(state.MeshNodes);
  const std::size_t pointCount = state.FieldPoints[f].size();
  kernel& matrix = state.SensitivityMatrix[f];
  if (state.MatrixState[f] != -1 && MatrixFits(matrix, cells.count(), pointCount)) return MatrixBuildResult::Held;

  const QuadratureTables tables = InitQuadratureTables(state.IsGravity);
  // Clearing the -1 state first lets a later call reuse the matrix once it fits.
  state.MatrixState[f] = 0;
  context.status.Step(0, 0);
  if (!state.IsGravity) state.MagneticField = FieldVectorsFromSettings(state.TaskSettings);
  state.MatrixPoints = MakeForwardPoints(state.FieldPoints[f], state.IsGravity, state.TaskSettings);

  context.status.Status("memory allocation");
  // A held matrix of the same shape is overwritten in place (every entry is rewritten), which
  // needs no new memory. Otherwise the old matrix is released, the size of the new one checked
  // against the available memory and its row list made; each row is sized by the worker that
  // computes it, so the first touch of the memory (costly on some systems) runs in parallel with
  // the computation.
  if (!MatrixFits(matrix, cells.count(), pointCount)) {
    // Swapping with an empty kernel frees the old rows before the memory check and allocation, so
    // old and new rows never coexist.
    kernel().swap(matrix);
    const std::optional<std::uint64_t> available = availableBytes ? availableBytes : AvailableMemoryBytes();
    if (available && MatrixBytes(cells.count(), pointCount) > *available) return NotEnoughMemory(context);
    try {
      kernel(cells.count()).swap(matrix);
    } catch (const std::bad_alloc&) {
      return NotEnoughMemory(context);
    }
  }

  const std::size_t cellCount = cells.count();
  // For example, 1001 points and 501 cells give 1000 x 500 = 500000, which is not above the limit,
  // so the pool is used only with more than one worker. Computing in double keeps the product from
  // overflowing.
  state.UsePool = (static_cast<double>(pointCount) - 1) * (static_cast<double>(cellCount) - 1) > 500000 ||
                  context.pool.WorkerCount() > 1;
  context.status.Status("Forward matrix calculation.... 0 %");
  const int columns = cells.hx * cells.hy;
  // The border columns (all closed-form prisms) are costlier than the interior ones; a stride
  // through the columns gives every chunk a fair share of both.
  const int stride = ColumnStride(columns);
  std::atomic<int> columnsDone{0};
  const std::function<void()> columnDone = [&] {
    // The counter is atomic because workers finish columns concurrently. With 200 columns, the
    // 50th finished column reports 25 %.
    const int done = columnsDone.fetch_add(1) + 1;
    if (done % kProgressEvery != 0) return;
    const double percent = 100.0 * done / columns;
    context.status.Status("Forward matrix calculation.... " + FormatStatusNumber(percent, 1, true) + " %");
    context.status.Step(percent, 1);
  };
  try {
    context.pool.RunJob(WorkerJob::JobBuildColumns, columns, [&](const JobChunk& chunk) {
      BuildMatrixColumns(state, tables, matrix, chunk.first, chunk.last, columnDone, stride);
    });
  } catch (const std::bad_alloc&) {
    return NotEnoughMemory(context);
  }
  if (state.TaskMode == 1) context.status.Status("Forward matrix done");
  context.status.Step(0, 0);
  return MatrixBuildResult::Built;
}

bool ComputeResponse(EngineContext& context, bool full, std::optional<std::uint64_t> availableBytes) {
  if (BuildSensitivityMatrix(context, availableBytes) == MatrixBuildResult::NotEnoughMemory) return false;
  EngineState& state = context.state;
  const int f = state.ActiveField;
  const kernel& matrix = state.SensitivityMatrix[f];
  tdata& points = state.FieldPoints[f];
  const MeshCells cells = CellsOf(state.MeshNodes);
  const Array3<double>& model = state.ModelValues[f];
  const bool haveModel = !model.empty() && !model[0].empty() && !model[0][0].empty();

  // The model value of every row (0 for the rows that take no part), then their sum on the pool.
  arofsinglem coefficients(matrix.size(), 0.0f);
  std::size_t r = 0;
  for (int ix = 0; ix < cells.hx; ++ix)
    for (int iy = 0; iy < cells.hy; ++iy)
      for (int iz = 0; iz < cells.hz; ++iz, ++r) {
        const bool border = ix == 0 || iy == 0 || ix == cells.hx - 1 || iy == cells.hy - 1 || iz == cells.hz - 1;
        if ((border && !full) || !haveModel) continue;
        // The model lacks the padding ring, hence ix - 1. For example, Hx = 12 with a model 10
        // wide maps ix 1..10 to 0..9, ix 0 to 0 and ix 11 to 9. iz is not shifted but is clamped
        // the same way.
        const std::size_t i = std::min<std::size_t>(std::max(ix - 1, 0), model.size() - 1);
        const std::size_t j = std::min<std::size_t>(std::max(iy - 1, 0), model[i].size() - 1);
        const std::size_t k = std::min<std::size_t>(iz, model[i][j].size() - 1);
        coefficients[r] = static_cast<float>(model[i][j][k]);
      }
  arofsinglem accumulator;
  RunAccumulateResponse(context.pool, state.UsePool, matrix, coefficients, points.size(), accumulator);

  double constant = 0;
  if (f == kFieldMagnetic) {
    const double add = Setting(state.TaskSettings, kSettingAddInducingField);
    // Only the low eight bits of the rounded setting count, so 1 switches the inducing field on
    // and 256 does not.
    if (std::isfinite(add) && (static_cast<long long>(std::nearbyint(add)) & 0xFF) != 0)
      constant = Setting(state.TaskSettings, kSettingFieldStrength);
  } else {
    constant = Setting(state.TaskSettings, kSettingGravityConstant);
  }
  for (std::size_t p = 0; p < points.size(); ++p) {
    points[p].response = static_cast<double>(accumulator[p]);
    if (constant != 0) points[p].response += constant;
  }
  return true;
}

bool RunForwardResponse(EngineContext& context) { return ComputeResponse(context, context.state.InfiniteBorders); }

}  // namespace engine

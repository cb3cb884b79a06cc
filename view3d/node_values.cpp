/*
 * Turns model cell values into what the 3D view draws: values at mesh nodes, the palette
 * coordinates and opacities of those values, and an automatic colour range. A node value is a mean
 * of the up to eight cells around the node, taken in the colour scale's own space. NodePair packs
 * a node's texture coordinate and opacity. FaceCornerPairs gathers those pairs for a quad's
 * corners through QuadCorner. The cell lookups index the model's arrays directly and rely on a
 * shape the caller has already checked.
 */
#include "view3d/node_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/colour_scale.h"
#include "numerics/interpolation.h"
#include "view3d/section_colours.h"

namespace pelvanor {

namespace {

const arararofdoubleM& ActiveCells(const View3DModel& model) {
  // Any parameter other than 1 reads parameter 0's cells.
  return (*model.CellValues)[model.ActiveParameter == 1 ? 1 : 0];
}

// The cell counts from parameter 0's array, read in constant time: the lookups run for every
// corner of every quad, so the model's shape is checked once per drawing (ModelCellCounts).
CellCounts Dims(const View3DModel& model) {
  const auto& cells = (*model.CellValues)[0];
  return CellCounts{static_cast<int>(cells.size()), static_cast<int>(cells[0].size()),
                    static_cast<int>(cells[0][0].size())};
}

}  // namespace

double CellValueAt(const View3DModel& model, int /*p*/, int i, int j, int k) {
  const CellCounts c = Dims(model);
  // Node indices run one past the cells, so with nx = 4 an i of 4 reads cell 3.
  return ActiveCells(model)[std::min(i, c.nx - 1)][std::min(j, c.ny - 1)][std::min(k, c.nz - 1)];
}

double CellMean(const double* values, int n, bool logScale) {
  // A single value <= 0 switches the whole mean to plain: the log mean of {1, 100} is 10, but that
  // of {0, 100} is 50.
  const bool allPositive = std::all_of(values, values + n, [](double v) { return v > 0.0; });
  double sum = 0.0;
  if (logScale && allPositive) {
    for (int c = 0; c < n; ++c) sum += std::log(values[c]);
    return std::exp(sum / n);
  }
  for (int c = 0; c < n; ++c) sum += values[c];
  return sum / n;
}

namespace {

// The eight cells around node (i, j, k), each index clamped to the cells that exist.
void GatherNodeCells(const arararofdoubleM& cells, int i, int j, int k, double (&values)[8]) {
  const int nx = static_cast<int>(cells.size()), ny = static_cast<int>(cells[0].size()),
            nz = static_cast<int>(cells[0][0].size());
  int n = 0;
  for (int di = -1; di <= 0; ++di)
    for (int dj = -1; dj <= 0; ++dj)
      for (int dk = -1; dk <= 0; ++dk)
        values[n++] = cells[std::clamp(i + di, 0, nx - 1)][std::clamp(j + dj, 0, ny - 1)][std::clamp(k + dk, 0, nz - 1)];
}

}  // namespace

double NodeMean(const arararofdoubleM& cells, int i, int j, int k, bool logScale) {
  double values[8];
  GatherNodeCells(cells, i, j, k, values);
  return CellMean(values, 8, logScale);
}

double PlaneNodeMean(const ararofdoubleM& cells, int a, int b, bool logScale) {
  const int n1 = static_cast<int>(cells.size()), n2 = static_cast<int>(cells[0].size());
  double values[4];
  int n = 0;
  for (int da = -1; da <= 0; ++da)
    for (int db = -1; db <= 0; ++db) values[n++] = cells[std::clamp(a + da, 0, n1 - 1)][std::clamp(b + db, 0, n2 - 1)];
  return CellMean(values, n, logScale);
}

double NodeValue(const View3DModel& model, const View3DState& state, int i, int j, int k) {
  const ColourScaleRange range = state.Colours.Range();
  if (range.ColorMode != kSignedLogScale) return NodeMean(ActiveCells(model), i, j, k, range.ColorMode == kLogScale);
  // On a signed logarithmic scale the mean of T(v), mapped back.
  double values[8];
  GatherNodeCells(ActiveCells(model), i, j, k, values);
  double sum = 0.0;
  for (double v : values) sum += ScaleSpaceValue(range, v);
  // Each cell is mapped with ScaleSpaceValue and the eight are averaged with equal weight. The
  // mean is mapped back with ScaleSpaceInverse, so it follows the scale's spacing rather than the
  // raw values.
  return ScaleSpaceInverse(range, sum / 8.0);
}

double ValueToTexCoord(const View3DState& state, int /*p*/, double v) {
  double t;
  if (!ColourScalePosition(state.Colours.Range(), v, t)) return 0.5;
  // Limited to 0.01..0.99 so sampling stays inside the palette texture; when ColourScalePosition
  // fails, 0.5 is returned.
  return std::min(0.99, std::max(t, 0.01));
}

double ValueOpacity(const View3DState& state, int p, double v) {
  const arofcomplexM& table = state.OpacityTable[p == 1 ? 1 : 0];
  // Table opacities and DefaultOpacity are percentages, hence the division by 100.
  if (table.empty()) return state.DefaultOpacity / 100.0;
  return InterpolatePairs(table, v) / 100.0;
}

double LayerOpacity(double o, int layers) {
  if (layers <= 1) return o;
  // With o 0.5 over 2 layers, each layer gets 1 - 0.5^0.5 ≈ 0.293. Each lets 0.707 through, and
  // 0.707² = 0.5, so together they hide 0.5.
  return 1.0 - std::pow(1.0 - std::clamp(o, 0.0, 1.0), 1.0 / layers);
}

complexM NodePair(const View3DModel& model, const View3DState& state, int i, int j, int k) {
  const double v = NodeValue(model, state, i, j, k);
  return complexM{ValueToTexCoord(state, model.ActiveParameter, v),
                  ValueOpacity(state, model.ActiveParameter, v)};
}

void QuadCorner(int kind, int i, int j, int k, int c, int& ni, int& nj, int& nk) {
  // Steps of (u, w) in node indices for the corners (u,w), (u+1,w), (u+1,w+1), (u,w+1).
  static constexpr int du[4] = {0, 1, 1, 0};
  static constexpr int dw[4] = {0, 0, 1, 1};
  ni = i;
  nj = j;
  nk = k;
  if (kind == 0) {
    ni += du[c];
    nk += dw[c];
  } else if (kind == 1) {
    nj += du[c];
    nk += dw[c];
  } else {
    ni += du[c];
    nj += dw[c];
  }
}

void FaceCornerPairs(const View3DModel& model, const View3DState& state, int i, int j, int k,
                     arofcomplexM& pairs, int kind) {
  pairs.resize(4);
  for (int c = 0; c < 4; ++c) {
    int ni, nj, nk;
    // pairs follows QuadCorner's corner order, so pairs[c] belongs to corner c.
    QuadCorner(kind, i, j, k, c, ni, nj, nk);
    pairs[c] = NodePair(model, state, ni, nj, nk);
  }
}

namespace {

void SiftDown(arofdoubleM& a, size_t root, size_t end) {
  // This is a sift-down in the max-heap a[0..end). The larger child is swapped up until the root
  // is no smaller than both children.
  while (2 * root + 1 < end) {
    size_t child = 2 * root + 1;
    if (child + 1 < end && a[child] < a[child + 1]) ++child;
    if (!(a[root] < a[child])) return;
    std::swap(a[root], a[child]);
    root = child;
  }
}

}  // namespace

void HeapSortDoubles(arofdoubleM& values) {
  // Max-heap built by sifting each element up.
  for (size_t i = 1; i < values.size(); ++i) {
    size_t c = i;
    while (c > 0 && values[(c - 1) / 2] < values[c]) {
      std::swap(values[(c - 1) / 2], values[c]);
      c = (c - 1) / 2;
    }
  }
  // Each pass moves the current maximum to the end and restores the heap on the shorter prefix,
  // leaving ascending order.
  for (size_t end = values.size(); end > 1; --end) {
    std::swap(values[0], values[end - 1]);
    SiftDown(values, 0, end - 1);
  }
}

void UpdateAutoColorRange(std::array<complexM, 2>& ColorRange, const View3DModel& model, int p) {
  p = p == 1 ? 1 : 0;
  if (!model.ParameterEnabled[p] || !model.CellValues) return;
  arofdoubleM values;
  for (const auto& plane : (*model.CellValues)[p])
    for (const auto& column : plane) values.insert(values.end(), column.begin(), column.end());
  if (values.empty()) return;
  HeapSortDoubles(values);
  const double h = static_cast<double>(values.size() - 1);
  // With 201 values, h is 200 and the indices are 2 and 198; for the values 1..201 that gives 3 /
  // 1.2 = 2.5 and 199 * 1.2 = 238.8.
  double lo = values[static_cast<size_t>(std::nearbyint(h * 0.01))] / 1.2;
  double hi = values[static_cast<size_t>(std::nearbyint(h * 0.99))] * 1.2;
  // The scaling widens positive ranges but inverts or collapses others; keep a valid range.
  if (lo > hi) std::swap(lo, hi);
  // A zero width, as with all cells equal to 0, fails hi > lo and falls back to (-1, 1).
  if (!(hi > lo)) {
    lo = -1.0;
    hi = 1.0;
  }
  ColorRange[p] = complexM{lo, hi};
}

void UpdateAutoColorRanges(std::array<complexM, 2>& ColorRange, const View3DModel& model) {
  UpdateAutoColorRange(ColorRange, model, 0);
  UpdateAutoColorRange(ColorRange, model, 1);
}

}  // namespace pelvanor

/*
 * Numbers the model's cells into groups stored [i][j][k]. BuildCellGroups gives each layer group
 * rectangular blocks from state.LayerGrouping. It can then merge blanked columns through
 * GroupBlankedColumns and compacts the numbers with RenumberGroups. LabelBodies instead gives each
 * connected body of equal value its own number. The blank mask holds nodes, so it is one larger
 * than the cell grid in i and j.
 */
#include "model/cell_groups.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>

namespace pelvanor::model {

// try_emplace gives a number only on first sight: scanned values 7, 7, 3, -1, 7 become 0, 0, 1,
// -1, 0, and 2 is returned.
int RenumberGroups(arararofintM& groups) {
  std::unordered_map<int32_t, int32_t> seen;
  const std::size_t ni = groups.size(), nj = ni ? groups[0].size() : 0, nk = nj ? groups[0][0].size() : 0;
  // The layer is scanned outermost, not in storage order, and this scan order alone decides the
  // final numbering.
  for (std::size_t k = 0; k < nk; ++k)
    for (std::size_t i = 0; i < ni; ++i)
      for (std::size_t j = 0; j < nj; ++j) {
        int32_t& g = groups[i][j][k];
        if (g == -1) continue;
        const auto [it, added] = seen.try_emplace(g, static_cast<int32_t>(seen.size()));
        g = it->second;
      }
  return static_cast<int>(seen.size());
}

int BuildCellGroups(ModelState& state, bool groupBlankCells) {
  // Any ActiveParameter other than 1, including none, reads parameter 0.
  const int p = state.ActiveParameter == 1 ? 1 : 0;
  const auto& values = state.CellValues[p];
  const int nx = static_cast<int>(values.size());
  const int ny = nx ? static_cast<int>(values[0].size()) : 0;
  const int nz = ny ? static_cast<int>(values[0][0].size()) : 0;
  // Reset only on a count mismatch, so an edited grouping survives rebuilds while nz stays the
  // same.
  if (static_cast<int>(state.LayerGrouping.size()) != nz) {
    state.LayerGrouping.resize(nz);
    for (int k = 0; k < nz; ++k) state.LayerGrouping[k] = {1, 1, k};
  }
  state.CellGroups.assign(nx, ararofintM(ny, arofintM(nz, 0)));
  if (nx == 0 || ny == 0 || nz == 0) return 0;
  int base = 0;
  // Only consecutive layers with equal group numbers merge; the same number further down starts a
  // separate layer group.
  for (int L = 0; L < nz;) {
    int J = L;
    while (J + 1 < nz && state.LayerGrouping[J + 1].group == state.LayerGrouping[L].group) ++J;
    const int bx = std::max(1, state.LayerGrouping[L].x), by = std::max(1, state.LayerGrouping[L].y);
    // Example: ny = 5, by = 2 gives e = 3; with bx = 2, column (3, 4) gets base + 3·1 + 2 = base +
    // 5.
    const int e = (ny + by - 1) / by;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = L; k <= J; ++k) state.CellGroups[i][j][k] = base + e * (i / bx) + j / by;
    // The formula grows with i and j, so the last column holds the largest number; starting one
    // above it keeps layer groups from sharing numbers.
    base = state.CellGroups[nx - 1][ny - 1][L] + 1;
    L = J + 1;
  }
  // Blanked regions take numbers above every block, and RenumberGroups then closes the gaps that
  // leaves.
  if (groupBlankCells) GroupBlankedColumns(state);
  return RenumberGroups(state.CellGroups);
}

void GroupBlankedColumns(ModelState& state) {
  auto& groups = state.CellGroups;
  const ararofboolM& mask = state.BlankMask;
  const int nx = static_cast<int>(groups.size());
  const int ny = nx ? static_cast<int>(groups[0].size()) : 0;
  // The mask must have the (nx + 1) x (ny + 1) node shape of these cells.
  if (nx == 0 || ny == 0 || static_cast<int>(mask.size()) != nx + 1) return;
  for (const auto& row : mask)
    if (static_cast<int>(row.size()) != ny + 1) return;
  // New region numbers start above the current largest group.
  int32_t next = -1;
  for (const auto& plane : groups)
    for (const auto& column : plane)
      for (int32_t g : column) next = std::max(next, g);
  std::vector<std::vector<int32_t>> region(nx + 1, std::vector<int32_t>(ny + 1, -1));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) {
      // Breadth-first flood fill over 4-connected blanked nodes; region marks each node once.
      if (!mask[i][j] || region[i][j] != -1) continue;
      const int32_t number = ++next;
      std::deque<std::array<int, 2>> queue{{i, j}};
      region[i][j] = number;
      while (!queue.empty()) {
        const auto [a, b] = queue.front();
        queue.pop_front();
        const std::array<std::array<int, 2>, 4> around = {{{a - 1, b}, {a + 1, b}, {a, b - 1}, {a, b + 1}}};
        for (const auto& [u, v] : around)
          if (u >= 0 && u <= nx && v >= 0 && v <= ny && mask[u][v] && region[u][v] == -1) {
            region[u][v] = number;
            queue.push_back({u, v});
          }
      }
    }
  // A cell takes the region of its (i, j) corner only; row nx and column ny of the mask map to no
  // cell. The region overrides every layer of the column.
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      if (region[i][j] != -1) std::fill(groups[i][j].begin(), groups[i][j].end(), region[i][j]);
}

int LabelBodies(const ModelState& state, int p, arararofintM& groups) {
  if (p < 0 || p >= kParameterCount) return 0;
  const auto& values = state.CellValues[p];
  const int nx = static_cast<int>(values.size());
  const int ny = nx ? static_cast<int>(values[0].size()) : 0;
  const int nz = ny ? static_cast<int>(values[0][0].size()) : 0;
  groups.assign(nx, ararofintM(ny, arofintM(nz, -1)));
  // visited keeps a cell from being queued twice; its label is set only when it is dequeued.
  std::vector<std::vector<std::vector<char>>> visited(nx, std::vector<std::vector<char>>(ny, std::vector<char>(nz, 0)));
  int32_t label = 0;
  std::deque<std::array<int, 3>> queue;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) {
        // Cells labelled by an earlier body are skipped, so each flood starts at an unlabelled
        // cell.
        if (groups[i][j][k] != -1) continue;
        queue.assign(1, {i, j, k});
        visited[i][j][k] = 1;
        while (!queue.empty()) {
          const auto [a, b, c] = queue.front();
          queue.pop_front();
          const std::array<std::array<int, 3>, 6> around = {
              {{a - 1, b, c}, {a + 1, b, c}, {a, b - 1, c}, {a, b + 1, c}, {a, b, c - 1}, {a, b, c + 1}}};
          for (const auto& [u, v, w] : around)
            if (u >= 0 && u < nx && v >= 0 && v < ny && w >= 0 && w < nz && groups[u][v][w] == -1 &&
                !visited[u][v][w] && values[u][v][w] == values[a][b][c]) {
              visited[u][v][w] = 1;
              queue.push_back({u, v, w});
            }
          groups[a][b][c] = label;
        }
        // Labels follow discovery order i, j, k, but RenumberGroups then renumbers them with the
        // layer outermost.
        ++label;
      }
  return RenumberGroups(groups);
}

}  // namespace pelvanor::model

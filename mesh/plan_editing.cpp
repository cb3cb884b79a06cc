/*
 * Edits an XY node mesh from plan-view clicks: removing or inserting a whole row of nodes, picking
 * the node nearest a screen point, and bounding how far a picked node may move. RowView puts the
 * mesh into the basic-direction frame, swapping u and v so that u runs along the first index, and
 * presents either kind of row through Along and Across. Its NearestRow is the starting point of
 * both RemoveNodeRow and InsertNodeRow.
 */
#include "mesh/plan_editing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "mesh/mesh_frame.h"
#include "numerics/interpolation.h"

namespace pelvanor::mesh {

namespace {

// The mesh in its frame, oriented so that the rows of the kind are index r and their nodes index
// h: Along(r, h) is the coordinate along the row, Across(r, h) the one across the rows.
class RowView {
 public:
  // nodes must hold at least one row; the public functions check Editable before building a view.
  RowView(const ararofcomplexM& nodes, int direction1, int direction2, RowKind kind, complexM click) : kind_(kind) {
    const MeshFrame frame = BasicMeshFrame(direction1, direction2);
    frame_.assign(nodes.size(), arofcomplexM(nodes[0].size()));
    for (std::size_t i = 0; i < nodes.size(); ++i)
      for (std::size_t j = 0; j < nodes[i].size(); ++j) frame_[i][j] = frame.ToFrame(nodes[i][j]);
    click_ = frame.ToFrame(click);
    const auto& N = frame_;
    const std::size_t li = N.size() - 1, lj = N[0].size() - 1;
    // u must change mainly along the first index, v along the second.
    if (std::abs(N[0][0].im - N[0][lj].im) * std::abs(N[0][0].re - N[li][0].re) <
        std::abs(N[0][0].re - N[0][lj].re) * std::abs(N[0][0].im - N[li][0].im)) {
      for (auto& row : frame_)
        for (auto& p : row) std::swap(p.re, p.im);
      std::swap(click_.re, click_.im);
    }
  }
  int Rows() const { return static_cast<int>(kind_ == RowKind::X ? frame_.size() : frame_[0].size()); }
  int NodesPerRow() const { return static_cast<int>(kind_ == RowKind::X ? frame_[0].size() : frame_.size()); }
  // For X rows, r is the first index and the along coordinate is v. For the other kind the indices
  // and coordinates swap roles.
  double Along(int r, int h) const { return kind_ == RowKind::X ? frame_[r][h].im : frame_[h][r].re; }
  double Across(int r, int h) const { return kind_ == RowKind::X ? frame_[r][h].re : frame_[h][r].im; }
  double ClickAlong() const { return kind_ == RowKind::X ? click_.im : click_.re; }
  double ClickAcross() const { return kind_ == RowKind::X ? click_.re : click_.im; }
  // Where row r crosses the click's along-row coordinate, from its segment h (extrapolated when
  // the click lies outside the segment).
  double Position(int r, int h) const {
    return InterpolateLinear(ClickAlong(), Along(r, h), Along(r, h + 1), Across(r, h), Across(r, h + 1));
  }

  struct Nearest {
    int row = 0, segment = 0;
    double distance = 0;
  };
  // The nearest row over the segments that hold the click along the row; first found on ties.
  std::optional<Nearest> NearestRow() const {
    std::optional<Nearest> best;
    double e0 = 1e100;
    for (int r = 0; r < Rows(); ++r)
      for (int h = 0; h + 1 < NodesPerRow(); ++h) {
        const double a = Along(r, h), b = Along(r, h + 1), c = ClickAlong();
        // Only segments whose along-row span holds the click count. A click beyond every row's
        // ends therefore finds nothing, and the edit is refused.
        if (c < std::min(a, b) || c > std::max(a, b)) continue;
        const double e = std::abs(ClickAcross() - Position(r, h));
        // The strict < keeps the first of equal distances.
        if (e < e0) e0 = e, best = Nearest{r, h, e};
      }
    return best;
  }

 private:
  RowKind kind_;
  ararofcomplexM frame_;
  complexM click_;
};

bool Editable(const ararofcomplexM& nodes) { return nodes.size() >= 2 && nodes[0].size() >= 2; }

bool Between(double x, double a, double b) { return x >= std::min(a, b) && x <= std::max(a, b); }

}  // namespace

bool RemoveNodeRow(ararofcomplexM& nodes, int direction1, int direction2, RowKind kind, complexM click) {
  if (!Editable(nodes)) return false;
  const RowView view(nodes, direction1, direction2, kind, click);
  const auto nearest = view.NearestRow();
  if (!nearest) return false;
  const int r = nearest->row, h = nearest->segment, last = view.Rows() - 1;
  // spacing is the across gap from the click to the neighbouring rows at the same segment. An edge
  // row has only one neighbour.
  double spacing = 1e10;
  if (r > 0) spacing = std::min(spacing, std::abs(view.ClickAcross() - view.Position(r - 1, h)));
  if (r < last) spacing = std::min(spacing, std::abs(view.ClickAcross() - view.Position(r + 1, h)));
  // The click must lie within 0.2 of that spacing, and the first and last rows are never removed.
  // Example: 3 m from row r with a neighbour 20 m away gives 0.15, so the row is removed.
  if (nearest->distance / spacing > 0.2 || r == 0 || r == last) return false;
  if (kind == RowKind::X) {
    nodes.erase(nodes.begin() + r);
  } else {
    // For the other kind, r indexes nodes within each stored row, so that position is erased from
    // every row.
    for (auto& row : nodes) row.erase(row.begin() + r);
  }
  return true;
}

bool InsertNodeRow(ararofcomplexM& nodes, int direction1, int direction2, RowKind kind, complexM click) {
  if (!Editable(nodes)) return false;
  const RowView view(nodes, direction1, direction2, kind, click);
  const auto nearest = view.NearestRow();
  if (!nearest) return false;
  const int r = nearest->row, h = nearest->segment, last = view.Rows() - 1;
  const double c = view.ClickAcross(), p = view.Position(r, h);
  int g = -1;
  double q = 0;
  // The new row goes between r and the neighbour on the click's side, trying the next row first. g
  // is the index the new row takes.
  if (r < last && Between(c, p, q = view.Position(r + 1, h))) {
    g = r + 1;
  } else if (r > 0 && Between(c, p, q = view.Position(r - 1, h))) {
    g = r;
  } else {
    return false;
  }
  // k is the click's fraction of the gap from row r toward the neighbour, and below 0.1 no row is
  // inserted. Example: a 20 m gap with the click 5 m away gives k = 0.25.
  double k = nearest->distance / std::abs(q - p);
  if (!(k >= 0.1)) return false;
  // between interpolates from row g - 1 toward row g. When the neighbour is r - 1, row r is the
  // far end, so k flips; for example 0.25 becomes 0.75.
  if (g == r) k = 1 - k;
  const auto between = [k](complexM a, complexM b) -> complexM {
    return {a.re + k * (b.re - a.re), a.im + k * (b.im - a.im)};
  };
  if (kind == RowKind::X) {
    arofcomplexM row(nodes[g].size());
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = between(nodes[g - 1][j], nodes[g][j]);
    nodes.insert(nodes.begin() + g, std::move(row));
  } else {
    for (auto& row : nodes) row.insert(row.begin() + g, between(row[g - 1], row[g]));
  }
  return true;
}

bool PickNode(const ararofcomplexM& nodes, const std::function<complexM(complexM)>& pixelOf, double x, double y,
              int& i, int& j) {
  double best = 1e300;
  int bi = -1, bj = -1;
  for (std::size_t a = 0; a < nodes.size(); ++a)
    for (std::size_t b = 0; b < nodes[a].size(); ++b) {
      const complexM px = pixelOf(nodes[a][b]);
      const double d = std::hypot(px.re - x, px.im - y);
      if (d < best) best = d, bi = static_cast<int>(a), bj = static_cast<int>(b);
    }
  if (bi < 0 || best > 2.5) return false;
  i = bi, j = bj;
  return true;
}

// Each limit is the midpoint toward a neighbour, so a moved node cannot cross half way to it.
// Sides at the mesh edge keep NodeLimits' defaults.
NodeLimits PickedNodeLimits(const ararofcomplexM& n, int i, int j) {
  NodeLimits l;
  if (!Editable(n)) return l;
  const int li = static_cast<int>(n.size()) - 1, lj = static_cast<int>(n[0].size()) - 1;
  const auto mid = [](double a, double b) { return (a + b) / 2; };
  // The first cell decides whether index i runs mainly along x. If it does, the i neighbours bound
  // x and the j neighbours bound y.
  const bool firstAlongX = std::abs(n[0][0].re - n[1][0].re) * std::abs(n[0][0].im - n[0][1].im) >
                           std::abs(n[0][0].re - n[0][1].re) * std::abs(n[0][0].im - n[1][0].im);
  const complexM p = n[i][j];
  // Neighbours along the index that runs along x bound x, those along the other bound y.
  double& lowAlongI = firstAlongX ? l.xMin : l.yMin;
  double& highAlongI = firstAlongX ? l.xMax : l.yMax;
  double& lowAlongJ = firstAlongX ? l.yMin : l.xMin;
  double& highAlongJ = firstAlongX ? l.yMax : l.xMax;
  const auto coordI = [&](complexM q) { return firstAlongX ? q.re : q.im; };
  const auto coordJ = [&](complexM q) { return firstAlongX ? q.im : q.re; };
  if (i > 0) lowAlongI = mid(coordI(p), coordI(n[i - 1][j]));
  if (i < li) highAlongI = mid(coordI(p), coordI(n[i + 1][j]));
  if (j > 0) lowAlongJ = mid(coordJ(p), coordJ(n[i][j - 1]));
  if (j < lj) highAlongJ = mid(coordJ(p), coordJ(n[i][j + 1]));
  return l;
}

}  // namespace pelvanor::mesh

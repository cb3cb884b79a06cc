/*
 * Builds the smoothing links between cell groups and their index tables. Each group member steps
 * back along 3 or 7 directions and links to each new neighbouring group once. The link weight
 * comes from the smooth ratio, the border factor and the a-priori factors. Every own link is then
 * mirrored into the neighbour's list, with shifted kinds for NormType 2, and
 * BuildSmoothingLinkTables indexes all links per group and the incoming links per group and kind.
 */
#include "engine/smoothing_links.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct LinkDirection {
  int kind, dx, dy, dz;
};

// Every direction steps backwards; the forward side of each pair comes from the mirrored links.
constexpr LinkDirection kDirections[] = {
    {1, -1, 0, 0}, {2, 0, -1, 0}, {3, 0, 0, -1}, {4, -1, -1, -1}, {5, -1, -1, 0}, {6, -1, 0, -1}, {7, 0, -1, -1},
};

bool HoldsLinkTo(const std::vector<SmoothingLink>& links, int group) {
  return std::any_of(links.begin(), links.end(), [group](const SmoothingLink& l) { return l.group == group; });
}

// A step off the mesh edge stays at index 0 and may land on the cell itself, which is then skipped
// as its own group.
int Clamp(int i, std::size_t count) { return std::clamp(i, 0, static_cast<int>(count) - 1); }

double LinkWeight(const EngineState& state, int kind, int g, int n, int memberIndex) {
  // A ratio of 0 or less has no square root to divide by; it counts as 1 (no preference).
  const double ratio = state.SmoothRatio > 0.0 ? state.SmoothRatio : 1.0;
  // For example, ratio 4 gives lateral weight 0.5 and vertical weight 2, while ratio 1 makes both
  // 1.
  const double lateral = 1.0 / std::sqrt(ratio);
  const double vertical = std::sqrt(ratio);
  const double border = BorderLinkFactor(state, g, n);
  switch (kind) {
    case 1:
    case 2:
      return lateral * border;
    case 3:
      return vertical * AprioriLinkFactor(state, g, memberIndex, 0, 0) * border;
    case 4:
      return 0.25 * AprioriLinkFactor(state, g, memberIndex, -1, -1) * border;
    case 5:
      return 0.25 * border;
    case 6:
      return 0.25 * AprioriLinkFactor(state, g, memberIndex, -1, 0) * border;
    default:
      return 0.25 * AprioriLinkFactor(state, g, memberIndex, 0, -1) * border;
  }
}

// The kind offset of mirrored links.
int MirrorKindOffset(const EngineState& state) {
  // NormType 2 gives mirrored links kinds of their own after the forward kinds, 4..6 or 8..14,
  // matching SmoothingKindCount. Otherwise mirrors share the kind of the link they copy.
  if (state.NormType != 2) return 0;
  return state.DiagonalOn ? 7 : 3;
}

}  // namespace

int SmoothingKindCount(const EngineState& state) {
  if (state.NormType == 2) return state.DiagonalOn ? 14 : 6;
  return state.DiagonalOn ? 7 : 3;
}

SmoothingLinkTables BuildSmoothingLinkTables(const std::vector<std::vector<SmoothingLink>>& links, int kinds) {
  SmoothingLinkTables t;
  t.kinds = kinds;
  const std::size_t groups = links.size();
  t.linkStart.assign(groups + 1, 0);
  for (std::size_t i = 0; i < groups; ++i)
    t.linkStart[i + 1] = t.linkStart[i] + static_cast<std::int32_t>(links[i].size());
  // This is the slot of (target group n, kind); for example, with 3 kinds, group 2 kind 1 is slot
  // 6.
  const auto key = [kinds](std::size_t n, int kind) { return n * static_cast<std::size_t>(kinds) + kind - 1; };
  const auto counted = [kinds](const SmoothingLink& l) { return l.kind >= 1 && l.kind <= kinds; };
  t.incomingStart.assign(groups * static_cast<std::size_t>(kinds) + 1, 0);
  for (const auto& own : links)
    for (const SmoothingLink& l : own)
      if (counted(l)) ++t.incomingStart[key(static_cast<std::size_t>(l.group), l.kind) + 1];
  // The counts were stored one slot ahead, so this running sum turns them into start offsets.
  for (std::size_t k = 1; k < t.incomingStart.size(); ++k) t.incomingStart[k] += t.incomingStart[k - 1];
  t.incoming.resize(static_cast<std::size_t>(t.incomingStart.back()));
  // One write cursor per slot keeps the links inside each slot in source-group order.
  std::vector<std::int32_t> fill(t.incomingStart.begin(), t.incomingStart.end() - 1);
  for (std::size_t i = 0; i < groups; ++i)
    for (std::size_t j = 0; j < links[i].size(); ++j) {
      const SmoothingLink& l = links[i][j];
      if (counted(l))
        t.incoming[static_cast<std::size_t>(fill[key(static_cast<std::size_t>(l.group), l.kind)]++)] = {
            static_cast<std::int32_t>(i), t.linkStart[i] + static_cast<std::int32_t>(j)};
    }
  return t;
}

bool SmoothingLinkTablesFit(const SmoothingLinkTables& tables, const std::vector<std::vector<SmoothingLink>>& links,
                            int kinds) {
  // Only the kind count and the per-group link counts are compared, not the contents of the links.
  if (tables.kinds != kinds || tables.linkStart.size() != links.size() + 1) return false;
  for (std::size_t i = 0; i < links.size(); ++i)
    if (static_cast<std::size_t>(tables.linkStart[i + 1] - tables.linkStart[i]) != links[i].size()) return false;
  return true;
}

double BorderLinkFactor(const EngineState& state, int a, int b) {
  const auto flag = [&](int g) {
    const auto& flags = state.Inversion.SideGroupFlags;
    return static_cast<std::size_t>(g) < flags.size() ? flags[g] : std::uint8_t{0};
  };
  // Groups beyond the flag list count as flag 0; differing flags triple the link weight.
  return flag(a) == flag(b) ? 1.0 : 3.0;
}

double AprioriLinkFactor(const EngineState& state, int group, int memberIndex, int dx, int dy) {
  const CellIndex c = state.Inversion.GroupMembers[group][memberIndex];
  const auto& mask = state.AprioriMask;
  if (static_cast<std::size_t>(c.iz) >= mask.size() || mask[c.iz].empty()) return 1.0;
  const auto& layer = mask[c.iz];
  if (layer[c.ix][c.iy] == 0) return 1.0;
  // A masked cell whose neighbour (indices clamped at 0) is also masked gets its link weakened to
  // 0.01; cells outside the mask layers or unmasked get 1.
  return layer[std::max(c.ix + dx, 0)][std::max(c.iy + dy, 0)] != 0 ? 0.01 : 1.0;
}

void BuildSmoothingLinks(EngineState& state) {
  InversionState& inv = state.Inversion;
  const auto& ids = state.CellGroupIds;
  auto& links = inv.SmoothingLinks;
  links.assign(static_cast<std::size_t>(inv.GroupCount), {});
  const int directions = state.DiagonalOn ? 7 : 3;

  for (int g = 0; g < inv.GroupCount; ++g) {
    const auto& members = inv.GroupMembers[g];
    for (int m = 0; m < static_cast<int>(members.size()); ++m)
      for (int d = 0; d < directions; ++d) {
        const LinkDirection& dir = kDirections[d];
        const CellIndex c = members[m];
        const int nx = Clamp(c.ix + dir.dx, ids.size());
        const int ny = Clamp(c.iy + dir.dy, ids[nx].size());
        const int nz = Clamp(c.iz + dir.dz, ids[nx][ny].size());
        const int n = ids[nx][ny][nz];
        // A pair that the neighbour group has already linked gets only that link and its mirror,
        // so the link set stays symmetric when group numbers do not follow the loop order.
        if (n == g || n < 0 || HoldsLinkTo(links[g], n) || HoldsLinkTo(links[n], g)) continue;
        links[g].push_back({n, dir.kind, LinkWeight(state, dir.kind, g, n, m), {0.0, 0.0}});
      }
  }

  // Mirror only the links each group made itself, never links mirrored into it.
  std::vector<std::size_t> ownCount(links.size());
  // The counts are taken before mirroring, because mirrored links are appended to the same lists.
  for (std::size_t g = 0; g < links.size(); ++g) ownCount[g] = links[g].size();
  const int offset = MirrorKindOffset(state);
  for (std::size_t g = 0; g < links.size(); ++g)
    for (std::size_t l = 0; l < ownCount[g]; ++l) {
      const SmoothingLink own = links[g][l];
      links[own.group].push_back({static_cast<std::int32_t>(g), own.kind + offset, own.weight, {0.0, 0.0}});
    }
  inv.SmoothingTables = BuildSmoothingLinkTables(links, SmoothingKindCount(state));
}

}  // namespace engine

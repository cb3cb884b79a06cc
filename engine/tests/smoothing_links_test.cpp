#include "engine/smoothing_links.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/cell_groups.h"
#include "engine/tests/inversion_fixture.h"

namespace engine {
namespace {

using namespace testing_support;

EngineState LinkedState(const Array3<std::int32_t>& ids, int normType, bool diagonal, double ratio = 1.0) {
  EngineState s = GridState(ids);
  s.NormType = normType;
  s.DiagonalOn = diagonal;
  s.SmoothRatio = ratio;
  BuildGroupMembers(s);
  BuildSmoothingLinks(s);
  return s;
}

// Every link has exactly one reverse link of the same weight, and no group links to the same
// group twice or to itself.
void ExpectSymmetricAndDuplicateFree(const EngineState& s) {
  const auto& links = s.Inversion.SmoothingLinks;
  for (std::size_t g = 0; g < links.size(); ++g) {
    std::set<int> targets;
    for (const SmoothingLink& l : links[g]) {
      EXPECT_NE(l.group, static_cast<int>(g));
      EXPECT_TRUE(targets.insert(l.group).second) << "group " << g << " links twice to " << l.group;
      int reverse = 0;
      for (const SmoothingLink& back : links[l.group])
        if (back.group == static_cast<int>(g)) {
          ++reverse;
          EXPECT_EQ(back.weight, l.weight);
        }
      EXPECT_EQ(reverse, 1) << "link " << g << " -> " << l.group;
    }
  }
}

// The unordered pairs of groups that hold a cell and its face (and diagonal) neighbour, found from
// the cells alone.
std::set<std::pair<int, int>> NeighbourPairs(const Array3<std::int32_t>& ids, bool diagonal) {
  std::set<std::pair<int, int>> pairs;
  const int nx = static_cast<int>(ids.size()), ny = static_cast<int>(ids[0].size()), nz = static_cast<int>(ids[0][0].size());
  for (int ix = 0; ix < nx; ++ix)
    for (int iy = 0; iy < ny; ++iy)
      for (int iz = 0; iz < nz; ++iz)
        for (int dx = 0; dx <= 1; ++dx)
          for (int dy = 0; dy <= 1; ++dy)
            for (int dz = 0; dz <= 1; ++dz) {
              const int moved = dx + dy + dz;
              if (moved == 0 || (!diagonal && moved > 1)) continue;
              if (ix + dx >= nx || iy + dy >= ny || iz + dz >= nz) continue;
              const int a = ids[ix][iy][iz], b = ids[ix + dx][iy + dy][iz + dz];
              if (a >= 0 && b >= 0 && a != b) pairs.insert({std::min(a, b), std::max(a, b)});
            }
  return pairs;
}

std::set<std::pair<int, int>> LinkedPairs(const EngineState& s) {
  std::set<std::pair<int, int>> pairs;
  const auto& links = s.Inversion.SmoothingLinks;
  for (std::size_t g = 0; g < links.size(); ++g)
    for (const SmoothingLink& l : links[g]) pairs.insert({std::min<int>(g, l.group), std::max<int>(g, l.group)});
  return pairs;
}

TEST(SmoothingLinksTest, OneGroupPerCellInLoopOrder) {
  const EngineState s = LinkedState(CellPerGroup(3, 3, 3), 0, false);
  const auto& links = s.Inversion.SmoothingLinks;
  EXPECT_EQ(links[(1 * 3 + 1) * 3 + 1].size(), 6u) << "interior group: 3 own and 3 mirrored links";
  ASSERT_EQ(links[0].size(), 3u) << "low corner: mirrored links only";
  // The corner's links are the mirrors of the links made by its three neighbours, in group order.
  EXPECT_EQ(links[0][0].group, 1);
  EXPECT_EQ(links[0][0].kind, 3);
  EXPECT_EQ(links[0][1].group, 3);
  EXPECT_EQ(links[0][1].kind, 2);
  EXPECT_EQ(links[0][2].group, 9);
  EXPECT_EQ(links[0][2].kind, 1);
  ExpectSymmetricAndDuplicateFree(s);
}

// Mirroring as first designed (NormType 2): every link a group holds when its turn comes, mirrored links
// included, is mirrored again without a duplicate test.
std::vector<std::vector<SmoothingLink>> RemirroredLinks(const EngineState& s) {
  // With NormType 2 a group's own links are those of kinds up to the mirror offset.
  const int offset = s.DiagonalOn ? 7 : 3;
  auto links = s.Inversion.SmoothingLinks;
  for (auto& list : links)
    list.erase(std::remove_if(list.begin(), list.end(), [&](const SmoothingLink& l) { return l.kind > offset; }),
               list.end());
  for (std::size_t g = 0; g < links.size(); ++g) {
    const auto atTurn = links[g];
    for (const SmoothingLink& l : atTurn)
      links[l.group].push_back({static_cast<std::int32_t>(g), l.kind + offset, l.weight, {0.0, 0.0}});
  }
  return links;
}

TEST(SmoothingLinksTest, LoopOrderGroupingsKeepTheFirstDesignExactly) {
  // With group numbers in loop order no group holds a mirrored link when its turn comes, so the
  // symmetric construction must give the same lists, link by link.
  const auto blocks = GroupGrid(4, 4, 3, [](int ix, int iy, int iz) { return ((ix / 2) * 2 + iy / 2) * 3 + iz; });
  for (const auto& ids : {CellPerGroup(3, 3, 3), blocks})
    for (bool diagonal : {false, true}) {
      const EngineState s = LinkedState(ids, 2, diagonal, 3.0);
      const auto expected = RemirroredLinks(s);
      const auto& links = s.Inversion.SmoothingLinks;
      ASSERT_EQ(links.size(), expected.size());
      for (std::size_t g = 0; g < links.size(); ++g) {
        ASSERT_EQ(links[g].size(), expected[g].size()) << "group " << g;
        for (std::size_t j = 0; j < links[g].size(); ++j) {
          EXPECT_EQ(links[g][j].group, expected[g][j].group);
          EXPECT_EQ(links[g][j].kind, expected[g][j].kind);
          EXPECT_EQ(links[g][j].weight, expected[g][j].weight);
        }
      }
    }
}

TEST(SmoothingLinksTest, SmoothRatioWeightsAndMirroredKinds) {
  const EngineState s = LinkedState(CellPerGroup(2, 2, 2), 2, false, 4.0);
  // Group 7 = cell (1, 1, 1) links back to 3 (x), 5 (y) and 6 (z).
  const auto& own = s.Inversion.SmoothingLinks[7];
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].kind, 1);
  EXPECT_DOUBLE_EQ(own[0].weight, 0.5);
  EXPECT_EQ(own[1].kind, 2);
  EXPECT_DOUBLE_EQ(own[1].weight, 0.5);
  EXPECT_EQ(own[2].kind, 3);
  EXPECT_DOUBLE_EQ(own[2].weight, 2.0);
  // With NormType 2 the mirror of a kind-2 link has kind 5.
  bool found = false;
  for (const SmoothingLink& l : s.Inversion.SmoothingLinks[5])
    if (l.group == 7) {
      EXPECT_EQ(l.kind, 5);
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST(SmoothingLinksTest, NonPositiveSmoothRatioGivesUnitWeights) {
  for (double ratio : {0.0, -2.0}) {
    const EngineState s = LinkedState(CellPerGroup(2, 2, 2), 1, false, ratio);
    for (const auto& list : s.Inversion.SmoothingLinks)
      for (const SmoothingLink& l : list) EXPECT_EQ(l.weight, 1.0) << "ratio " << ratio;
  }
}

TEST(SmoothingLinksTest, DiagonalLinksAndMirrorKinds) {
  const EngineState s = LinkedState(CellPerGroup(3, 3, 3), 2, true);
  const auto& interior = s.Inversion.SmoothingLinks[(1 * 3 + 1) * 3 + 1];
  std::map<int, int> kinds;
  for (const SmoothingLink& l : interior) ++kinds[l.kind];
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(kinds[k], 1) << "kind " << k;
  for (const SmoothingLink& l : interior) {
    if (l.kind >= 4 && l.kind <= 7) {
      EXPECT_DOUBLE_EQ(l.weight, 0.25);
    }
  }
  ExpectSymmetricAndDuplicateFree(s);
}

TEST(SmoothingLinksTest, BlocksLinkEachNeighbourGroupOnce) {
  const auto ids = GroupGrid(4, 4, 2, [](int ix, int iy, int iz) { return ((ix / 2) * 2 + iy / 2) * 2 + iz; });
  const EngineState s = LinkedState(ids, 0, false);
  ExpectSymmetricAndDuplicateFree(s);
  EXPECT_EQ(LinkedPairs(s), NeighbourPairs(ids, false));
}

TEST(SmoothingLinksTest, GroupNumbersOutOfLoopOrderStaySymmetric) {
  // Two groups whose cells interleave: {(0,0,0), (1,0,1)} and {(0,0,1), (1,0,0)}. Each group meets
  // the other from its own cells, which must still give one link each way.
  const auto twoGroups = GroupGrid(2, 1, 2, [](int ix, int, int iz) { return (ix + iz) % 2; });
  const EngineState pair = LinkedState(twoGroups, 0, false);
  ExpectSymmetricAndDuplicateFree(pair);
  EXPECT_EQ(pair.Inversion.SmoothingLinks[0].size(), 1u);
  EXPECT_EQ(pair.Inversion.SmoothingLinks[1].size(), 1u);

  for (int normType : {0, 1, 2})
    for (bool diagonal : {false, true})
      for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "NormType " << normType << " diagonal " << diagonal << " seed " << seed);
        auto ids = ShuffledNumbers(
            GroupGrid(4, 3, 3, [](int ix, int iy, int iz) { return ((ix / 2) * 3 + iy) * 2 + iz / 2; }), seed);
        ids[2][1][1] = -1;
        ids[0][0][2] = -7;  // any negative number means "not inverted"
        const EngineState s = LinkedState(ids, normType, diagonal);
        ExpectSymmetricAndDuplicateFree(s);
        EXPECT_EQ(LinkedPairs(s), NeighbourPairs(ids, diagonal));
        const int maxKind = normType == 2 ? (diagonal ? 14 : 6) : (diagonal ? 7 : 3);
        for (const auto& list : s.Inversion.SmoothingLinks)
          for (const SmoothingLink& l : list) EXPECT_LE(l.kind, maxKind);
      }
}

TEST(SmoothingLinksTest, AprioriMaskWeakensVerticalLinksInside) {
  EngineState s = GridState(CellPerGroup(2, 2, 3));
  // Layer 1 of the mask covers cells (1, 0) and (1, 1); layer 0 is empty, layer 2 absent.
  s.AprioriMask = {{}, {{0, 0}, {1, 1}}};
  BuildGroupMembers(s);
  const int g = (1 * 2 + 1) * 3 + 1;  // cell (1, 1, 1)
  EXPECT_DOUBLE_EQ(AprioriLinkFactor(s, g, 0, 0, 0), 0.01);
  EXPECT_DOUBLE_EQ(AprioriLinkFactor(s, g, 0, -1, 0), 1.0) << "(0, 1) is outside the mask";
  EXPECT_DOUBLE_EQ(AprioriLinkFactor(s, g, 0, 0, -1), 0.01) << "(1, 0) is inside the mask";
  EXPECT_DOUBLE_EQ(AprioriLinkFactor(s, (0 * 2 + 1) * 3 + 1, 0, 0, 0), 1.0) << "(0, 1) is outside";
  EXPECT_DOUBLE_EQ(AprioriLinkFactor(s, g + 1, 0, 0, 0), 1.0) << "layer 2 has no mask";
  s.SmoothRatio = 4.0;
  BuildSmoothingLinks(s);
  // Own links: lateral 0.5, vertical 0.01 x 2; the mirror of the link from (1, 1, 2) below keeps 2.
  for (const SmoothingLink& l : s.Inversion.SmoothingLinks[g]) {
    const double expected = l.group == g + 1 ? 2.0 : (l.kind == 3 ? 0.01 * 2.0 : 0.5);
    EXPECT_DOUBLE_EQ(l.weight, expected) << "link to " << l.group;
  }
}

TEST(SmoothingLinksTest, BorderLinksAreThreeTimesStronger) {
  EngineState s = GridState(CellPerGroup(3, 1, 1));
  s.Inversion.SideGroupFlags = {1, 0, 1};
  BuildGroupMembers(s);
  BuildSmoothingLinks(s);
  EXPECT_DOUBLE_EQ(BorderLinkFactor(s, 0, 2), 1.0);
  for (const auto& list : s.Inversion.SmoothingLinks)
    for (const SmoothingLink& l : list) EXPECT_DOUBLE_EQ(l.weight, 3.0);
}

}  // namespace
}  // namespace engine

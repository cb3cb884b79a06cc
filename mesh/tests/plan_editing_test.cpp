#include "mesh/plan_editing.h"

#include <gtest/gtest.h>

namespace pelvanor::mesh {
namespace {

// A skewed 5 x 4 mesh: rows of one i run at about 68.2 degrees, rows of one j along x.
// Node (i, j) = (100 i + 20 j, 50 j); basic directions 0 and 68.2 degrees.
ararofcomplexM SkewedMesh() {
  ararofcomplexM n(5, arofcomplexM(4));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) n[i][j] = {100.0 * i + 20.0 * j, 50.0 * j};
  return n;
}
constexpr int kDir1 = 0, kDir2 = 682;

void ExpectNear(complexM a, complexM b) {
  EXPECT_NEAR(a.re, b.re, 1e-9);
  EXPECT_NEAR(a.im, b.im, 1e-9);
}

TEST(PlanEditing, InsertAndRemoveRows) {
  struct Case {
    const char* name;
    bool insert;
    RowKind kind;
    complexM click;
    bool changed;
  };
  const Case cases[] = {
      {"insert half-way between i rows 1 and 2", true, RowKind::X, {180, 75}, true},
      {"insert on row i = 1", true, RowKind::X, {130, 75}, false},
      {"insert beside the last row, outside the mesh", true, RowKind::X, {450, 75}, false},
      {"insert outside every segment", true, RowKind::X, {130, 500}, false},
      {"insert half-way between j rows 1 and 2", true, RowKind::Y, {230, 75}, true},
      {"remove near row i = 2", false, RowKind::X, {235, 75}, true},
      {"remove near the first row", false, RowKind::X, {31, 75}, false},
      {"remove near the last row", false, RowKind::X, {429, 75}, false},
      {"remove half-way between rows", false, RowKind::X, {280, 75}, false},
      {"remove near row j = 2", false, RowKind::Y, {240, 102}, true},
      // At y = 75 the rows i = 1, 2, 3 cross x = 130, 230, 330: a click d right of row 2 lies d
      // from it and 100 - d from row 3, and is taken while d / (100 - d) <= 0.2, up to d = 16.67.
      {"remove 16 right of row i = 2", false, RowKind::X, {246, 75}, true},
      {"remove 17 right of row i = 2", false, RowKind::X, {247, 75}, false},
      {"remove 16 left of row i = 2", false, RowKind::X, {214, 75}, true},
      {"remove 17 left of row i = 2", false, RowKind::X, {213, 75}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ararofcomplexM n = SkewedMesh();
    const bool changed = c.insert ? InsertNodeRow(n, kDir1, kDir2, c.kind, c.click)
                                  : RemoveNodeRow(n, kDir1, kDir2, c.kind, c.click);
    EXPECT_EQ(changed, c.changed);
    const std::size_t grow = c.changed ? (c.insert ? 1 : static_cast<std::size_t>(-1)) : 0;
    EXPECT_EQ(n.size(), 5 + (c.kind == RowKind::X ? grow : 0));
    EXPECT_EQ(n[0].size(), 4 + (c.kind == RowKind::Y ? grow : 0));
  }
}

TEST(PlanEditing, InsertedRowLiesHalfWayAndRemovalDropsTheRow) {
  ararofcomplexM n = SkewedMesh();
  ASSERT_TRUE(InsertNodeRow(n, kDir1, kDir2, RowKind::X, {180, 75}));
  for (int j = 0; j < 4; ++j) ExpectNear(n[2][j], {150.0 + 20 * j, 50.0 * j});
  ExpectNear(n[3][0], {200, 0});

  n = SkewedMesh();
  ASSERT_TRUE(InsertNodeRow(n, kDir1, kDir2, RowKind::Y, {230, 75}));
  for (int i = 0; i < 5; ++i) ExpectNear(n[i][2], {100.0 * i + 30, 75});

  n = SkewedMesh();
  ASSERT_TRUE(RemoveNodeRow(n, kDir1, kDir2, RowKind::X, {235, 75}));
  ExpectNear(n[2][0], {300, 0});
}

TEST(PlanEditing, PickAndDropLimits) {
  const ararofcomplexM n = SkewedMesh();
  const auto identity = [](complexM p) { return p; };
  int i = -1, j = -1;
  ASSERT_TRUE(PickNode(n, identity, 221, 51, i, j));
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 1);
  EXPECT_FALSE(PickNode(n, identity, 223, 52, i, j));  // 3.6 pixels away

  const NodeLimits l = PickedNodeLimits(n, 2, 1);
  EXPECT_DOUBLE_EQ(l.xMin, 170);
  EXPECT_DOUBLE_EQ(l.xMax, 270);
  EXPECT_DOUBLE_EQ(l.yMin, 25);
  EXPECT_DOUBLE_EQ(l.yMax, 75);
  EXPECT_TRUE(l.Holds({260, 60}));
  EXPECT_FALSE(l.Holds({280, 60}));  // past the midpoint to the next node: stays
  const NodeLimits corner = PickedNodeLimits(n, 0, 0);
  EXPECT_EQ(corner.xMin, -1e30);
  EXPECT_EQ(corner.yMin, -1e30);
  EXPECT_DOUBLE_EQ(corner.xMax, 50);
}

}  // namespace
}  // namespace pelvanor::mesh

#include "app/buffer_sections.h"

#include <gtest/gtest.h>

#include "model/model_fills.h"

namespace {

using namespace pelvanor;

void ExpectGrid(const ararofdoubleM& got, const ararofdoubleM& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size());
    for (std::size_t j = 0; j < want[i].size(); ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-12) << i << "," << j;
  }
}

TEST(CellsToNodeGrid, ClampedMeansOfTheFourCellsMatchNumpy) {
  // References: numpy, node (i, j) = mean (or 2 ** mean(log2)) of cells clip(i-1..i) x clip(j-1..j),
  // the arithmetic mean where a cell is <= 0.
  struct Case {
    const char* name;
    ararofdoubleM cells;
    bool log;
    ararofdoubleM nodes;
  };
  const Case cases[] = {
      {"2x2 linear", {{1, 2}, {3, 4}}, false, {{1, 1.5, 2}, {2, 2.5, 3}, {3, 3.5, 4}}},
      {"2x2 log",
       {{1, 2}, {3, 4}},
       true,
       {{1, 1.4142135623730951, 2}, {1.7320508075688772, 2.213363839400643, 2.8284271247461903},
        {3, 3.4641016151377544, 4}}},
      {"1, 1, 100, 100 log", {{1, 100}, {1, 100}}, true, {{1, 10, 100}, {1, 10, 100}, {1, 10, 100}}},
      {"a cell <= 0", {{-2, 8}, {4, 16}}, true, {{-2, 3, 8}, {1, 6.5, 11.313708498984761}, {4, 8, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectGrid(CellsToNodeGrid(c.cells, c.log), c.nodes);
  }
  EXPECT_TRUE(CellsToNodeGrid({}, false).empty());
}

// A model of 2 x 3 x 2 cells of 10 m, nodes at x = 10 i, y = 10 j, z = 10 k.
model::ModelState SmallModel() {
  model::ModelState m;
  m.ModelNodes.assign(3, araroffloat3dM(4, aroffloat3dM(3)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) m.ModelNodes[i][j][k] = {10.0 * i, 10.0 * j, 10.0 * k};
  for (int p = 0; p < 2; ++p) {
    m.CellValues[p].assign(2, ararofdoubleM(3, arofdoubleM(2, 0.0)));
    m.CellLimits[p].assign(2, ararofcomplexM(3, arofcomplexM(2)));
  }
  return m;
}

void Store(model::ModelState& m, int slot, double value, const std::string& name) {
  for (auto& plane : m.CellValues[1])
    for (auto& column : plane)
      for (double& v : column) v = value;
  model::StoreModelSlot(m, slot, [&](const std::string&, const std::string&, const std::string&) { return name; });
}

TEST(BufferSections, FilledSlotsFillTheMapsInSlotOrder) {
  model::ModelState m = SmallModel();
  m.ActiveParameter = 1;
  m.SectionPlaneKind = 0;
  m.SectionPlaneIndex = 2;
  EXPECT_TRUE(BufferSections(m).empty());  // "Open" with an empty buffer shows nothing
  Store(m, 1, 2.0, "Model 2");
  Store(m, 3, 4.0, "deep block");
  const std::vector<BufferSection> maps = BufferSections(m);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].Slot, 1);
  EXPECT_EQ(maps[1].Slot, 3);
  EXPECT_EQ(maps[1].Title, "density contour-section");
  // The XZ plane at row 2: nodes (x, z) of y = 20, values of the stored model.
  ASSERT_EQ(maps[0].Nodes.size(), 3u);
  ASSERT_EQ(maps[0].Nodes[0].size(), 3u);
  EXPECT_EQ(maps[0].Nodes[2][1], (complexM{20, 10}));
  ExpectGrid(maps[0].Values, ararofdoubleM(3, arofdoubleM(3, 2.0)));
  ExpectGrid(maps[1].Values, ararofdoubleM(3, arofdoubleM(3, 4.0)));
  // The captions: a named slot shows its name, the others "Model n"; checks by the filled slots.
  EXPECT_EQ(BufferItemCaption(m, 0), "Model 1");
  EXPECT_EQ(BufferItemCaption(m, 3), "deep block");
  EXPECT_FALSE(BufferSlotFilled(m, 0));
  EXPECT_TRUE(BufferSlotFilled(m, 3));
}

TEST(BufferSections, ASlotThatDoesNotFitThePlaneGivesNoMap) {
  model::ModelState m = SmallModel();
  m.ActiveParameter = 1;
  Store(m, 0, 1.0, "old mesh");
  m.StoredModels[0].Values[1].pop_back();  // stored over a mesh with one column less
  Store(m, 1, 2.0, "Model 2");
  m.ParameterEnabled[1] = false;
  Store(m, 2, 3.0, "magnetic only");  // holds no density
  const std::vector<BufferSection> maps = BufferSections(m);
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0].Slot, 1);
}

}  // namespace

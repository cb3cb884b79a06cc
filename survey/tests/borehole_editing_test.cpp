/*
 * Checks the editing helpers for one lithology column and for a list of logs. The column helpers
 * insert, delete and re-bottom layers, and two functions parse and refuse values typed into the
 * layer table. The list helpers remove, step through and sort logs. Column and Logs build fresh
 * data for each test, so no test depends on another having run first.
 */
#include "survey/borehole_editing.h"

#include <gtest/gtest.h>

namespace pelvanor::survey {
namespace {

carotagedata Column(const arofdoubleM& thicknesses) {
  carotagedata log = NewBoreholeColumn(0);
  log.Thicknesses = thicknesses;
  log.Colors.assign(thicknesses.size(), 0);
  log.Patterns.assign(thicknesses.size(), 0);
  log.LayerNames.assign(thicknesses.size(), "");
  for (std::size_t i = 0; i < thicknesses.size(); ++i) {
    // The offsets 10 and 20 give each layer its own colour and pattern, so a test can tell which
    // layer was copied or moved.
    log.Colors[i] = static_cast<int>(i) + 10;
    log.Patterns[i] = static_cast<int>(i) + 20;
    log.LayerNames[i] = std::string("L").append(std::to_string(i));
  }
  // Bottoms are running sums of the thicknesses: {5, 10} gives {5, 15}.
  BottomsFromThicknesses(log);
  return log;
}

arcar Logs(std::initializer_list<std::pair<double, bool>> positionsOnSection) {
  arcar list;
  for (const auto& [position, onSection] : positionsOnSection) {
    list.push_back(NewBoreholeColumn(position));
    list.back().OnSection = onSection;
    // The title is the position cut to an integer, so tests can still identify a log after removal
    // shifts the indices.
    list.back().Title = std::to_string(static_cast<int>(position));
  }
  return list;
}

TEST(BoreholeLayers, InsertCopiesTheLayerAboveWithZeroThickness) {
  carotagedata log = Column({5, 10});
  // Inserting after layer 0 repeats that layer's colour, pattern and name with thickness 0. The
  // bottom 5 therefore appears twice, and the layer below keeps its depth.
  InsertLayerAfter(log, 0);
  EXPECT_EQ(log.Thicknesses, (arofdoubleM{5, 0, 10}));
  EXPECT_EQ(log.Bottoms, (arofdoubleM{5, 5, 15}));
  EXPECT_EQ(log.Colors, (arofintM{10, 10, 11}));
  EXPECT_EQ(log.Patterns, (arofintM{20, 20, 21}));
  EXPECT_EQ(log.LayerNames, (arofstrM{"L0", "L0", "L1"}));
}

TEST(BoreholeLayers, DeleteNeedsTwoLayers) {
  carotagedata log = Column({5, 10, 7});
  // Deleting layer 1 of {5, 10, 7} drops its thickness instead of giving it to a neighbour. L2
  // moves up by 10 and the bottoms become {5, 12}.
  ASSERT_TRUE(DeleteLayer(log, 1));
  EXPECT_EQ(log.Bottoms, (arofdoubleM{5, 12}));
  EXPECT_EQ(log.LayerNames, (arofstrM{"L0", "L2"}));
  ASSERT_TRUE(DeleteLayer(log, 0));
  // When only one layer is left, deletion is refused and the column stays {7}.
  EXPECT_FALSE(DeleteLayer(log, 0));
  EXPECT_EQ(log.Thicknesses, (arofdoubleM{7}));
}

TEST(BoreholeLayers, BottomsStayInOrder) {
  struct Case {
    int layer;
    double depth;
    bool accepted;
    arofdoubleM thicknesses;
  };
  // Start from bottoms {5, 15, 20}. Moving layer 1 to 12 gives thicknesses {5, 7, 8}: the layer
  // below absorbs the change, so bottom 20 stays. A depth of 5 or 20 touches a neighbour and is
  // refused. Layer 0 may reach 0 but not -1. The last layer may go deeper, because nothing lies
  // below it. Layer 3 does not exist.
  const Case cases[] = {
      {1, 12, true, {5, 7, 8}},  {1, 5, false, {5, 10, 5}}, {1, 20, false, {5, 10, 5}},
      {0, 0, true, {0, 15, 5}},  {0, -1, false, {5, 10, 5}}, {2, 30, true, {5, 10, 15}},
      {3, 30, false, {5, 10, 5}},
  };
  for (const Case& c : cases) {
    carotagedata log = Column({5, 10, 5});
    // The layer and depth are streamed into the message so a failure names its case.
    EXPECT_EQ(SetLayerBottom(log, c.layer, c.depth), c.accepted) << c.layer << " " << c.depth;
    EXPECT_EQ(log.Thicknesses, c.thicknesses) << c.layer << " " << c.depth;
  }
}

// What the table takes and the refusal of what it does not, over the same range.
TEST(BoreholeLayers, TableEntriesFromZeroToTenThousand) {
  const std::string refused = "\"H\" must lie between 0 and 10000.";
  const struct {
    const char* text;
    std::optional<double> value;  // none: refused
  } cases[] = {{"12,5", 12.5}, {"0", 0.0}, {"10000", 10000.0}, {"10000.1", {}}, {"-3", {}}, {"abc", {}}, {"", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLayerEntry(c.text), c.value);
    // An empty refusal means the entry is accepted.
    EXPECT_EQ(LayerEntryRefusal("H", c.text), c.value ? "" : refused);
  }
}

// A bottom typed into the table lies below the bottom above it and above the one below it (in the
// table's units); the refusal names both, and agrees with the order SetLayerBottom keeps.
TEST(BoreholeLayers, BottomsOutOfOrderAreRefusedNamingTheirNeighbours) {
  const struct {
    int layer;
    const char* text;
    double factor;         // display units per metre
    const char* refusal;   // empty: taken
  } cases[] = {
      {1, "12", 1, ""},
      {1, "5", 1, "\"Z\" must be above 5 and below 30."},
      {1, "30", 1, "\"Z\" must be above 5 and below 30."},
      {0, "20", 1, "\"Z\" must be at least 0 and below 20."},
      {2, "20", 1, "\"Z\" must be above 20 and at most 10000."},
      {2, "abc", 1, "\"Z\" must lie between 0 and 10000."},
      {1, "60", 2, "\"Z\" must be above 10 and below 60."},
      {1, "59", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + " " + c.text);
    carotagedata log;
    // The thicknesses and bottoms set after this call describe the same three layers.
    MakeEmptyLithologyColumn(log);
    log.Thicknesses = {5, 15, 10};
    log.Bottoms = {5, 20, 30};
    // With bottoms {5, 20, 30}, layer 1 must lie strictly between 5 and 30. The top layer's lower
    // limit is inclusive 0, and the last layer's upper limit is inclusive 10000. With factor 2 the
    // limits are shown doubled, 10 and 60, so "59" is accepted.
    EXPECT_EQ(LayerBottomRefusal("Z", c.text, log, c.layer, c.factor), c.refusal);
    const std::optional<double> value = ParseLayerEntry(c.text);
    // Dividing by the factor turns the entry back into metres; 59 becomes 29.5. SetLayerBottom
    // must then agree with the refusal text.
    EXPECT_EQ(value && SetLayerBottom(log, c.layer, *value / c.factor), !*c.refusal);
  }
}

TEST(BoreholeList, RemovingShowsTheNearestLogOnTheSection) {
  arcar list = Logs({{100, true}, {200, true}, {300, true}});
  // Removing the first of three logs on the section returns 0, which is now the log at 200.
  EXPECT_EQ(RemoveBorehole(list, 0), 0);
  EXPECT_EQ(list.front().Title, "200");
  list = Logs({{100, false}, {200, true}, {300, true}, {400, false}});
  // The list is {100 off, 200 on, 300 on, 400 off}. After one removal it is {100 off, 200 on, 400
  // off}, and a second removal leaves only logs off the section.
  EXPECT_EQ(RemoveBorehole(list, 2), 1);  // the one before
  EXPECT_EQ(RemoveBorehole(list, 1), -1);  // no other log left on the section
  // Here index 1 is off the section, so the result skips it in favour of 300, which has shifted
  // down to index 1.
  list = Logs({{100, true}, {200, false}, {300, true}});
  EXPECT_EQ(RemoveBorehole(list, 0), 1);  // the next one on the section, moved down
  EXPECT_EQ(list[1].Title, "300");
  // A single log is never removed; the call returns 0 and the size stays 1.
  list = Logs({{100, true}});
  EXPECT_EQ(RemoveBorehole(list, 0), 0);
  EXPECT_EQ(list.size(), 1u);
}

TEST(BoreholeList, SteppingSkipsLogsOffTheSection) {
  const arcar list = Logs({{1, false}, {2, true}, {3, false}, {4, true}});
  EXPECT_EQ(ShownCount(list), 2);
  EXPECT_EQ(FirstShown(list), 1);
  EXPECT_EQ(NextShown(list, 1), 3);
  // NextShown stays at the last shown log and PrevShown stays at the first; neither wraps around.
  EXPECT_EQ(NextShown(list, 3), 3);
  EXPECT_EQ(PrevShown(list, 3), 1);
  EXPECT_EQ(PrevShown(list, 1), 1);
  EXPECT_EQ(FirstShown(Logs({{1, false}})), -1);
}

TEST(BoreholeList, SortKeepsEqualPositionsInOrder) {
  arcar list = Logs({{300, true}, {100, true}, {300, false}, {200, true}});
  list[0].Name = "first300";
  list[2].Name = "second300";
  // The sort must be stable: the two logs at 300 keep their original relative order.
  SortByPosition(list);
  EXPECT_EQ(list[0].Position, 100);
  EXPECT_EQ(list[1].Position, 200);
  EXPECT_EQ(list[2].Name, "first300");
  EXPECT_EQ(list[3].Name, "second300");
}

}  // namespace
}  // namespace pelvanor::survey

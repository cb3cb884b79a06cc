#include "survey/carotage_handover.h"

#include <gtest/gtest.h>

#include "survey/borehole_editing.h"

namespace pelvanor::survey {
namespace {

// Top nodes of a 3 x 2 node mesh: x = 0, 100, 200; y per row j along a slanted line y = 10 j + x / 10.
arararoffloat3dM SlantedNodes() {
  arararoffloat3dM nodes(3);
  for (int i = 0; i < 3; ++i) {
    nodes[i].resize(2);
    for (int j = 0; j < 2; ++j) nodes[i][j] = {float3d{100.0 * i, 10.0 * j + 10.0 * i, 0.0}};
  }
  return nodes;
}

carotagedata ColumnOf(double position) {
  carotagedata log = NewBoreholeColumn(position);
  log.Kind = 2;
  log.Samples = {{0, 0}, {5, 0}, {5, 0}, {15, 0}};
  log.Colors = {1, 1, 2, 2};
  log.Patterns = {3, 3, 4, 4};
  log.LayerNames = {"a", "a", "b", "b"};
  return log;
}

TEST(CarotageHandover, ColumnsTravelInEditorFormAndComeBackInListForm) {
  const arcar list{ColumnOf(50)};
  const arcar copy = EditorCopy(list);
  EXPECT_EQ(copy[0].Bottoms, (arofdoubleM{5, 15}));
  EXPECT_EQ(copy[0].Patterns, (arofintM{3, 4}));
  const arcar back = ListFromEditor(copy, 0, 1, {});
  EXPECT_EQ(back[0].Samples, list[0].Samples);
  EXPECT_EQ(back[0].Patterns, list[0].Patterns);
}

TEST(CarotageHandover, PositionOnTheSectionBecomesThePlanPosition) {
  struct Case {
    int planeKind;
    double position;
    double expectX, expectY;
  };
  // XZ row 1: y = 10 + x / 10 -> x 150 gives y 25. YZ column 2 (x = 200): y from 20 to 30 ->
  // x stays 200 at every y.
  for (const Case& c : {Case{0, 150, 150, 25}, Case{1, 27, 200, 27}}) {
    SCOPED_TRACE(c.planeKind);
    carotagedata log = ColumnOf(0);
    log.X = -1;
    log.Y = -1;
    log.Position = c.position;
    log.Angle = 12;
    const arcar back = ListFromEditor({log}, c.planeKind, c.planeKind == 0 ? 1 : 2, SlantedNodes());
    EXPECT_DOUBLE_EQ(back[0].X, c.expectX);
    EXPECT_DOUBLE_EQ(back[0].Y, c.expectY);
    EXPECT_EQ(c.planeKind == 0 ? back[0].AngleXZ : back[0].AngleYZ, 12);
  }
}

TEST(CarotageHandover, WithoutModelNodesTheOtherCoordinateIsKept) {
  carotagedata log = ColumnOf(150);
  log.X = 7;
  log.Y = 33;
  carotagedata offPlane = ColumnOf(80);
  offPlane.OnSection = false;
  offPlane.X = 1;
  const arcar back = ListFromEditor({log, offPlane}, 0, 4, {});
  EXPECT_EQ(back[0].X, 150);
  EXPECT_EQ(back[0].Y, 33);
  EXPECT_EQ(back[1].X, 1);  // logs off the section travel unchanged
}

}  // namespace
}  // namespace pelvanor::survey

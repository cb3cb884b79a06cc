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
  const arcar back = ListFromEditor(copy, PlanOfSection(0, 1, {}));
  EXPECT_EQ(back[0].Samples, list[0].Samples);
  EXPECT_EQ(back[0].Patterns, list[0].Patterns);
}

// A log added or moved on the section takes its plan position from where it stands on it; one
// that stands where it stood, on the plane's row or column, keeps its surveyed x and y.
TEST(CarotageHandover, PositionOnTheSectionBecomesThePlanPosition) {
  struct Case {
    const char* row;
    int planeKind;
    int locatedOn;     // NodeRow (XZ) or NodeColumn (YZ) of the log; -1 for a log added
    double x, y;       // before
    double position;   // on the section
    double expectX, expectY;
  };
  // XZ row 1: y = 10 + x / 10 -> x 150 gives y 25, x 120 gives y 22. YZ column 2 (x = 200): y
  // from 20 to 30 -> x 200 at every y.
  const Case cases[] = {
      {"added on XZ", 0, -1, 0, 0, 150, 150, 25},
      {"added on YZ", 1, -1, 0, 0, 27, 200, 27},
      {"added at 0 on XZ", 0, -1, 0, 0, 0, 0, 10},
      {"surveyed, left where it stood on XZ", 0, 1, 150, 28, 150, 150, 28},
      {"surveyed, left where it stood on YZ", 1, 2, 203, 27, 27, 203, 27},
      {"surveyed, moved on XZ", 0, 1, 150, 28, 120, 120, 22},
      {"surveyed, moved on YZ", 1, 2, 203, 27, 22, 200, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    carotagedata log = ColumnOf(0);
    (c.planeKind == 0 ? log.NodeRow : log.NodeColumn) = c.locatedOn;
    log.X = c.x;
    log.Y = c.y;
    log.Position = c.position;
    log.Angle = 12;
    const arcar back = ListFromEditor({log}, PlanOfSection(c.planeKind, c.planeKind == 0 ? 1 : 2, SlantedNodes()));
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
  const arcar back = ListFromEditor({log, offPlane}, PlanOfSection(0, 4, {}));
  EXPECT_EQ(back[0].X, 150);
  EXPECT_EQ(back[0].Y, 33);
  EXPECT_EQ(back[1].X, 1);  // logs off the section travel unchanged
}

}  // namespace
}  // namespace pelvanor::survey

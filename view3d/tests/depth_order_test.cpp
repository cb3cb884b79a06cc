#include "view3d/depth_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

#include "test_models.h"
#include "view3d/scene.h"

namespace pelvanor {
namespace {

arofintM StableSortOrder(const aroffloat3dM& points) {
  arofintM order(points.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return points[a].value < points[b].value; });
  return order;
}

TEST(DepthOrder, MatchesAStableSortForSmallAndBlockSizes) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coarse(0, 40);  // many equal depths
  for (int n : {0, 1, 2, 100, 101, 125, 126, 1000, 2197}) {
    SCOPED_TRACE(n);
    aroffloat3dM points(n);
    for (auto& p : points) p.value = coarse(rng) / 40.0;
    arofintM order;
    DepthOrder(points, order);
    EXPECT_EQ(order, StableSortOrder(points));
    if (n <= 200) {
      DepthOrderSmall(points, order);
      EXPECT_EQ(order, StableSortOrder(points));
    }
  }
}

TEST(DepthOrder, EqualDepthsKeepIndexOrderAndUnusableDepthsComeLast) {
  for (int n : {50, 101, 500}) {
    aroffloat3dM points(n);
    for (auto& p : points) p.value = 0.25;
    arofintM order;
    DepthOrder(points, order);
    arofintM identity(n);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(order, identity);
  }
  aroffloat3dM points(200);
  for (int i = 0; i < 200; ++i) points[i].value = 1.0 - i / 400.0;
  points[3].value = std::numeric_limits<double>::quiet_NaN();
  points[7].value = 1e31;
  arofintM order;
  DepthOrder(points, order);
  ASSERT_EQ(order.size(), 200u);
  EXPECT_EQ(order[0], 199);
  EXPECT_EQ(order[198], 3);
  EXPECT_EQ(order[199], 7);
}

TEST(ScreenGeometry, QuadAreaWindingAndTriangleNormal) {
  const float3d a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
  EXPECT_DOUBLE_EQ(QuadScreenArea(a, b, c, d), 1.0);
  EXPECT_DOUBLE_EQ(QuadScreenArea(a, d, c, b), 1.0);
  EXPECT_TRUE(IsCounterClockwise(a, b, d));
  EXPECT_FALSE(IsCounterClockwise(a, d, b));
  EXPECT_FALSE(IsCounterClockwise(a, b, float3d{2, 0, 0}));
  arofdoubleM n;
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {1, 1, 0};
  TriangleNormal(n, p0, p1, p2);
  EXPECT_EQ(n, (arofdoubleM{0, 0, -1}));
  TriangleNormal(n, p0, p1, p1);  // degenerate: a fixed unit normal, no NaN
  EXPECT_EQ(n, (arofdoubleM{0, 0, 1}));
}

TEST(SceneProjection, UnturnedCentrePlaneKeepsCanvasPixels) {
  View3DState s;
  s.Camera.Rotation = 0;
  s.Camera.Elevation = 0;
  const SceneProjection p = MakeSceneProjection(s, 400, 300);
  // A point in the plane through the box centre: canvas (x, y, depth/2).
  double w[3];
  ASSERT_TRUE(ProjectToWindow(p, 130.0, -(100.0), -p.BoxDepth / 2, w));
  EXPECT_NEAR(w[0], 130.0, 1e-9);
  EXPECT_NEAR(300 - w[1], 100.0, 1e-9);
  EXPECT_GT(w[2], 0.0);
  EXPECT_LT(w[2], 1.0);
}

TEST(SceneProjection, EqualScalesGiveEveryAxisTheBottomAxisPixelsPerMetre) {
  View3DState s;
  s.Axes = {0, 1000, -50, 50, 0, 400};  // x 0..1000, y -50..50, z 0..400
  s.EqualAxisScales = true;
  const SceneProjection p = MakeSceneProjection(s, 1000, 800);
  EXPECT_NEAR(p.BottomScale, 0.6, 1e-12);  // 600 px for 1000 m
  EXPECT_NEAR(p.LeftScale, 0.6, 1e-12);
  EXPECT_NEAR(p.DepthScale, 0.6, 1e-12);
  EXPECT_NEAR(p.BoxBottom - p.BoxTop, 240.0, 1e-9);
  EXPECT_NEAR(p.BoxDepth, 60.0, 1e-9);
  // A long, thin model: its depth axis stops at 30000 pixels.
  s.Axes = {0, 10, 0, 1e6, 0, 10};
  EXPECT_NEAR(MakeSceneProjection(s, 1000, 800).BoxDepth, 30000.0, 1e-9);
  s.EqualAxisScales = false;
  EXPECT_NEAR(MakeSceneProjection(s, 1000, 800).BoxDepth, 480.0, 1e-9);  // the smaller of 600 and 480
}

// Eye-space z of an OpenGL-space point (larger = nearer the eye, which looks down -z).
double EyeZ(const SceneProjection& p, const float3d& q) {
  const auto& m = p.ModelView;
  return m[2] * q.x + m[6] * q.y + m[10] * q.z + m[14];
}

TEST(SceneFrame, FaceOrderMatchesBruteForceForSeveralViews) {
  testing::SmallModel m(4, 3, 2, [](int, int, int) { return 1.0; }, 100, 80, 50);
  View3DState s;
  FitAxesToMesh(s, m.Nodes, nullptr);
  struct View {
    double rotation, elevation;
    int nearest;  // box face expected nearest
  };
  // Unturned: the front (y index 0); tilted top towards the viewer: the top (z index 0);
  // turned so that the low-x side or the high-x side faces the viewer.
  const View views[] = {{0, 0, 0}, {0, 300, 4}, {300, 0, 1}, {60, 0, 3}, {180, 0, 2}, {0, 60, 5},
                        {345, 345, -1}, {20, 330, -1}, {200, 10, -1}};
  const int corners[6][4][3] = {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
                                {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}},
                                {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 0, 1}, {0, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  for (const View& v : views) {
    SCOPED_TRACE(::testing::Message() << "rotation " << v.rotation << " elevation " << v.elevation);
    s.Camera.Rotation = v.rotation;
    s.Camera.Elevation = v.elevation;
    const SceneProjection p = MakeSceneProjection(s, 640, 480);
    const SceneFrame f = ComputeSceneFrame(p, m.View, s);
    // Brute force: face centres by eye distance, nearest first (stable on ties).
    std::array<double, 6> eye;
    for (int face = 0; face < 6; ++face) {
      float3d c;
      for (const auto& k : corners[face]) {
        const float3d& n = m.Nodes[k[0] * 4][k[1] * 3][k[2] * 2];
        c.x += n.x / 4;
        c.y += n.y / 4;
        c.z += n.z / 4;
      }
      eye[face] = EyeZ(p, ModelToGLPoint(p, c));
    }
    std::array<int, 6> ref{0, 1, 2, 3, 4, 5};
    std::stable_sort(ref.begin(), ref.end(), [&](int a, int b) { return eye[a] > eye[b] + 1e-9; });
    EXPECT_EQ(f.FaceOrder, ref);
    if (v.nearest >= 0) {
      EXPECT_EQ(f.FaceOrder[0], v.nearest);
    }
    // Traversal: ascending along an axis when its low side is the far one.
    EXPECT_EQ(f.XAscending, eye[1] <= eye[3] + 1e-9);
    EXPECT_EQ(f.YAscending, eye[0] <= eye[2] + 1e-9);
    EXPECT_EQ(f.ZAscending, eye[4] <= eye[5] + 1e-9);
  }
}

TEST(SceneFrame, CellCentresOrderMatchesBruteForceForSeveralViews) {
  testing::SmallModel m(6, 5, 4, [](int, int, int) { return 1.0; });
  View3DState s;
  FitAxesToMesh(s, m.Nodes, nullptr);
  for (double rotation : {0.0, 45.0, 345.0, 200.0}) {
    s.Camera.Rotation = rotation;
    s.Camera.Elevation = 330;
    const SceneProjection p = MakeSceneProjection(s, 500, 500);
    aroffloat3dM centres;
    std::vector<double> eye;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 4; ++k) {
          const float3d c{i * 10 + 5.0, j * 10 + 5.0, k * 10 + 5.0, 0, 0};
          float3d q = ModelToGLPoint(p, c);
          q.value = WindowDepthOf(p, q);
          eye.push_back(EyeZ(p, q));
          centres.push_back(q);
        }
    arofintM order;
    DepthOrder(centres, order);  // 120 points: the block method
    ASSERT_EQ(order.size(), 120u);
    // Nearest first: eye z never increases along the order.
    for (size_t i = 1; i < order.size(); ++i)
      EXPECT_GE(eye[order[i - 1]] + 1e-6, eye[order[i]]) << "rotation " << rotation << " at " << i;
  }
}

}  // namespace
}  // namespace pelvanor

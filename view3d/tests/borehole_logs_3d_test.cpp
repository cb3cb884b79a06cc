// Borehole logs in the 3D view, drawn on a recording canvas: curves beside their path, columns
// as cylinders textured with pictures of their layers that follow the list they were made from.
#include "view3d/borehole_logs_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recording_backend.h"
#include "view3d/scene_projection.h"

namespace pelvanor {
namespace {

using testing::RecordingBackend;

// A lithology column of one solid layer in colour c, 0..100 m down at (x, 50).
data::carotagedata Column(TColor c, double x) {
  data::carotagedata log;
  log.Kind = 2;
  log.X = x;
  log.Y = 50;
  log.WidthPercent = 5;
  log.Samples = log.ShownSamples = {{0, 0}, {100, 0}};
  log.Colors = {static_cast<int32_t>(c), static_cast<int32_t>(c)};
  log.Patterns = {0, 0};
  return log;
}

struct BoreholeScene {
  RecordingBackend gl;
  TGLCanvas canvas{gl};
  View3DState state;
  SectionColourScale colours;
  SceneProjection proj;

  explicit BoreholeScene(int height = 200) {
    state.Axes = View3DAxes{0, 100, 0, 100, 0, 100};
    proj = MakeSceneProjection(state, 300, height);
  }
  void Draw(const data::arcar& list) {
    canvas.Projection = &proj;
    DrawCarotage3D(canvas, proj, state.Axes, list, colours, 0, state.BoreholePictures);
  }
  // The RGB colour of the first pixel of every picture uploaded so far, in upload order.
  std::vector<TColor> UploadedColours() const {
    std::vector<TColor> colours;
    for (const auto& rgba : gl.Uploads) colours.push_back(MakeTColor(rgba[0], rgba[1], rgba[2]));
    return colours;
  }
  // The texture bound for the last cylinder segment, as the upload it came from (1 = first).
  double LastBound() const {
    double name = 0;
    for (const auto& c : gl.Calls)
      if (c.Op == "Bind") name = c.B;
    return name;
  }
};

const TColor Red = MakeTColor(255, 0, 0), Blue = MakeTColor(0, 0, 255), Green = MakeTColor(0, 160, 0);

TEST(BoreholeLogs3D, ReplacedListShowsTheNewColumnsPictures) {
  struct Case {
    const char* name;
    data::arcar first, second;
    std::vector<TColor> uploads;  // pictures made over both drawings, in order
    int deletes;                  // texture cache clears with textures in them
  };
  const Case cases[] = {
      {"the same list again keeps its picture", {Column(Red, 20)}, {Column(Red, 20)}, {Red}, 0},
      {"another list at the same places", {Column(Red, 20), Column(Green, 80)}, {Column(Blue, 20), Column(Red, 80)},
       {Red, Green, Blue, Red}, 1},
      {"a longer list", {Column(Red, 20)}, {Column(Blue, 80), Column(Green, 20)}, {Red, Blue, Green}, 1},
      {"a changed layer colour", {Column(Red, 20)}, {Column(Green, 20)}, {Red, Green}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoreholeScene scene;
    scene.Draw(c.first);
    scene.Draw(c.second);
    EXPECT_EQ(scene.UploadedColours(), c.uploads);
    EXPECT_EQ(scene.gl.Count("Delete"), c.deletes);
    // The last column drawn shows the last picture made for it.
    EXPECT_EQ(scene.LastBound(), double(c.uploads.size()));
    ASSERT_EQ(scene.state.BoreholePictures.Pictures.size(), c.second.size());
    for (std::size_t k = 0; k < c.second.size(); ++k)
      EXPECT_EQ(scene.state.BoreholePictures.Pictures[k].Pixels.front(), static_cast<TColor>(c.second[k].Colors[0])) << k;
  }
}

TEST(BoreholeLogs3D, PicturesFollowTheVerticalAxisLength) {
  BoreholeScene scene(200);
  const data::arcar list{Column(Red, 20)};
  scene.Draw(list);
  const int before = scene.state.BoreholePictures.Pictures[0].Height;
  EXPECT_EQ(before, static_cast<int>(std::lround(scene.proj.BoxBottom - scene.proj.BoxTop)));
  scene.proj = MakeSceneProjection(scene.state, 300, 400);
  scene.Draw(list);
  const int after = scene.state.BoreholePictures.Pictures[0].Height;
  EXPECT_EQ(after, static_cast<int>(std::lround(scene.proj.BoxBottom - scene.proj.BoxTop)));
  EXPECT_GT(after, before);
  EXPECT_EQ(scene.gl.Count("Upload"), 2);
}

TEST(BoreholeLogs3D, EmptyListDrawsNothingAndACurveLiesBesideItsPath) {
  BoreholeScene scene;
  scene.Draw({});
  EXPECT_TRUE(scene.gl.Calls.empty());

  // A vertical curve at x = 40 whose values run from its lower limit to its upper one: the first
  // point lies w / 2 towards -x, the last w / 2 towards +x, w = 100 m x 10 % x 2 = 20 m.
  data::carotagedata curve;
  curve.Kind = 0;
  curve.X = 40;
  curve.Y = 50;
  curve.WidthPercent = 10;
  curve.Samples = curve.ShownSamples = {{0, 1}, {50, 2}, {100, 3}};
  curve.ShownMin = 1;
  curve.ShownMax = 3;
  curve.Color = static_cast<int32_t>(Blue);
  scene.Draw({curve});
  std::vector<double> xs;
  for (const auto& c : scene.gl.Calls)
    if (c.Op == "Vertex") xs.push_back(c.A);
  ASSERT_EQ(xs.size(), 4u);  // two segments
  EXPECT_NEAR(xs.front(), scene.proj.B(30), 1e-9);
  EXPECT_NEAR(xs[1], scene.proj.B(40), 1e-9);
  EXPECT_NEAR(xs.back(), scene.proj.B(50), 1e-9);
  EXPECT_EQ(scene.gl.Count("Upload"), 0);
}

}  // namespace
}  // namespace pelvanor

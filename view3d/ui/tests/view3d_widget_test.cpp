// Rendering of the 3D view under a real OpenGL context: pixels at projected model points carry
// the palette colours, and the cut faces follow the cutting planes. Run under Xvfb.

#include "view3d/ui/view3d_widget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/tests/qt_test_process.h"
#include "view3d/depth_order.h"

namespace pelvanor {
namespace {

constexpr int Nx = 6, Ny = 4, Nz = 4;

// A two-valued model over 600 x 400 x 200 m, by default of 6 x 4 x 4 cells (fine = n: n times as
// many along each axis): value 2 (red) where hi(i, j, k), else 0 (blue).
struct TwoValuedModel {
  arararoffloat3dM Nodes;
  std::array<arararofdoubleM, 2> Cells;
  std::array<int, 3> CutPlaneIndex{0, 0, 0};
  View3DModel View;
  template <class F>
  explicit TwoValuedModel(F hi, int fine = 1) {
    const int nx = Nx * fine, ny = Ny * fine, nz = Nz * fine;
    Nodes.assign(nx + 1, araroffloat3dM(ny + 1, aroffloat3dM(nz + 1)));
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= ny; ++j)
        for (int k = 0; k <= nz; ++k) Nodes[i][j][k] = float3d{100.0 * i / fine, 100.0 * j / fine, 50.0 * k / fine, 0, 0};
    for (auto& c : Cells) {
      c.assign(nx, ararofdoubleM(ny, arofdoubleM(nz)));
      for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
          for (int k = 0; k < nz; ++k) c[i][j][k] = hi(i, j, k) ? 2.0 : 0.0;
    }
    View.ModelNodes = &Nodes;
    View.CellValues = &Cells;
    View.CutPlaneIndex = &CutPlaneIndex;
  }
};

enum class Hue { Red, Green, Blue, White, Other };

Hue Classify(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  if (r > 230 && g > 230 && b > 230) return Hue::White;
  if (r > 110 && g < 70 && b < 70) return Hue::Red;
  if (b > 110 && r < 70 && g < 70) return Hue::Blue;
  if (g > 90 && r < 70 && b < 70) return Hue::Green;
  return Hue::Other;
}

const char* Name(Hue h) {
  return h == Hue::Red ? "red" : h == Hue::Green ? "green" : h == Hue::Blue ? "blue" : h == Hue::White ? "white" : "other";
}

class View3DRendering : public ::testing::Test {
 protected:
  View3DState State;
  std::unique_ptr<View3DWidget> Widget;
  QImage Image;

  void SetUp() override {
    Init3DView(State);
    Widget = std::make_unique<View3DWidget>(State);
    SectionColourScale colours;
    colours.ColorMin = 0;
    colours.ColorMax = 2;
    colours.Palette = {MakeTColor(255, 0, 0), MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)};
    colours.DisplayModelMesh = false;
    Widget->SetSectionColours(colours);
    State.PaletteBitmap = PaletteToBitmap(colours.Palette);
    Widget->resize(640, 480);
    Widget->show();
    QApplication::processEvents();
  }

  void Render(const TwoValuedModel& m, const std::string& name) {
    FitAxesToMesh(State, m.Nodes, nullptr);
    Widget->SetModel(m.View);
    Image = Widget->CaptureFrame();
    ASSERT_FALSE(Image.isNull());
    Image.save(QString::fromStdString(std::string(PELVANOR_GL_OUTPUT) + "/view3d_" + name + ".png"));
    EXPECT_FALSE(Widget->HadGLError());
    EXPECT_TRUE(Widget->LastFrame().Drawn);
  }

  // The colour at the window position of model point (x, y, z).
  Hue At(double x, double y, double z) {
    const SceneProjection p = Widget->CurrentProjection();
    float3d w;
    WindowPointOf(p, ModelToGLPoint(p, float3d{x, y, z, 0, 0}), w);
    const int px = static_cast<int>(w.x), py = Image.height() - 1 - static_cast<int>(w.y);
    if (px < 0 || py < 0 || px >= Image.width() || py >= Image.height()) return Hue::Other;
    return Classify(Image.pixel(px, py));
  }

  int Count(Hue h) const {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) n += Classify(Image.pixel(x, y)) == h;
    return n;
  }
};

#define EXPECT_HUE(hue, x, y, z) EXPECT_STREQ(Name(At(x, y, z)), Name(hue)) << "at " << x << ", " << y << ", " << z

TEST_F(View3DRendering, ContextIsCompatibilityProfileWithTheSamplesGiven) {
  TwoValuedModel m([](int, int, int) { return true; });
  Render(m, "context");
  Widget->makeCurrent();
  EXPECT_EQ(Widget->format().profile(), QSurfaceFormat::CompatibilityProfile);
  // 8 asked; whatever the driver gives (Mesa's software renderer: 4) is accepted.
  EXPECT_GT(Widget->GivenSamples(), 0);
  EXPECT_LE(Widget->GivenSamples(), 8);
  RecordProperty("samples", Widget->GivenSamples());
  Widget->doneCurrent();
}

TEST(View3DWidgetContext, WithoutMultisamplingTheOrdinaryContextDraws) {
  View3DState state;
  Init3DView(state);
  state.MultiSample = false;
  TwoValuedModel m([](int, int, int) { return true; });
  FitAxesToMesh(state, m.Nodes, nullptr);
  View3DWidget widget(state);
  SectionColourScale colours;
  colours.ColorMin = 0;
  colours.ColorMax = 2;
  colours.Palette = {MakeTColor(255, 0, 0), MakeTColor(0, 0, 255)};
  widget.SetSectionColours(colours);
  widget.SetModel(m.View);
  widget.resize(320, 240);
  widget.show();
  const QImage image = widget.CaptureFrame();
  EXPECT_EQ(widget.GivenSamples(), 0);
  EXPECT_FALSE(widget.HadGLError());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(Classify(image.pixel(image.width() / 2, image.height() / 2)), Hue::Red);
}

TEST_F(View3DRendering, PieCutFacesFollowTheDepthCut) {
  // Upper two layers blue, lower two red; seen from the front, tilted to show the top.
  TwoValuedModel m([](int, int, int k) { return k >= 2; });
  State.Camera = View3DCamera{0, 330, 100, 15};
  Render(m, "piecut_uncut");
  EXPECT_HUE(Hue::Blue, 300, 200, 0);    // top face
  EXPECT_HUE(Hue::Blue, 300, 0, 25);     // front face, upper layer
  EXPECT_HUE(Hue::Red, 300, 0, 175);     // front face, lower layer
  EXPECT_GT(Count(Hue::Blue), 1000);

  m.CutPlaneIndex[2] = 2;  // cut at z node 2: the upper (blue) layers are gone
  Render(m, "piecut_z2");
  EXPECT_HUE(Hue::Red, 300, 200, 100);  // the cut face at z node 2
  EXPECT_HUE(Hue::Red, 300, 0, 150);
  EXPECT_EQ(Count(Hue::Blue), 0);
}

TEST_F(View3DRendering, PieCutFacesFollowTheXCut) {
  // Low-x half blue, high-x half red; seen from the front.
  TwoValuedModel m([](int i, int, int) { return i >= 3; });
  State.Camera = View3DCamera{0, 0, 100, 15};
  Render(m, "piecut_x0");
  EXPECT_HUE(Hue::Blue, 150, 0, 100);
  EXPECT_HUE(Hue::Red, 450, 0, 100);

  m.CutPlaneIndex[1] = 3;
  Render(m, "piecut_x3");
  EXPECT_HUE(Hue::White, 150, 0, 100);
  EXPECT_HUE(Hue::Red, 450, 0, 100);
  EXPECT_EQ(Count(Hue::Blue), 0);
  // Turned to look at the low-x side: the cut face at x node 3 shows red.
  State.Camera = View3DCamera{300, 0, 100, 15};
  Render(m, "piecut_x3_side");
  EXPECT_HUE(Hue::Red, 300, 200, 100);
}

TEST_F(View3DRendering, CrossPlanesShowTheCellsOfEachPlane) {
  // Upper layers blue, lower red; opaque cells; cuts through the middle.
  TwoValuedModel m([](int, int, int k) { return k >= 2; });
  State.View3DMode = 4;
  m.CutPlaneIndex = {2, 3, 2};
  for (auto& t : State.OpacityTable) t.assign(20, complexM{0, 100});
  // From the front: the XZ plane at y node 2, its upper quarters blue, lower red.
  State.Camera = View3DCamera{0, 0, 100, 15};
  Render(m, "crossplanes_front");
  EXPECT_HUE(Hue::Blue, 150, 200, 50);
  EXPECT_HUE(Hue::Red, 150, 200, 150);
  EXPECT_HUE(Hue::Blue, 450, 200, 50);
  EXPECT_HUE(Hue::Red, 450, 200, 150);
  // From nearly above: the XY plane at z node 2, coloured by layer 2 (red) in every quarter.
  State.Camera = View3DCamera{0, 280, 100, 15};
  Render(m, "crossplanes_top");
  EXPECT_HUE(Hue::Red, 150, 100, 100);
  EXPECT_HUE(Hue::Red, 450, 300, 100);
  // Moving the depth cut up one layer colours the XY plane by layer 1: blue.
  m.CutPlaneIndex[2] = 1;
  Render(m, "crossplanes_top_z1");
  EXPECT_HUE(Hue::Blue, 150, 100, 50);
  EXPECT_HUE(Hue::Blue, 450, 300, 50);
}

TEST_F(View3DRendering, TranslucentCrossPlanesBlendWithTheBackground) {
  TwoValuedModel m([](int, int, int) { return true; });
  State.View3DMode = 4;
  m.CutPlaneIndex = {0, 0, 0};
  State.Camera = View3DCamera{0, 0, 100, 15};
  Render(m, "crossplanes_translucent");  // opacity 50 everywhere from the start values
  const SceneProjection p = Widget->CurrentProjection();
  float3d w;
  WindowPointOf(p, ModelToGLPoint(p, float3d{300, 0, 100, 0, 0}), w);
  const QRgb px = Image.pixel(static_cast<int>(w.x), Image.height() - 1 - static_cast<int>(w.y));
  // Half red over white: red stays high, green and blue about half.
  EXPECT_GT(qRed(px), 200);
  EXPECT_GT(qGreen(px), 60);
  EXPECT_LT(qGreen(px), 200);
}

TEST_F(View3DRendering, SmoothColoursUseThePaletteTexture) {
  TwoValuedModel m([](int i, int, int) { return i >= 3; });
  State.SmoothColors = true;
  // A palette of 101 entries, as the section's palettes are: the coordinates 0.01 and 0.99 then
  // fall on the end colours, clear of the wrap-around of a repeating texture.
  arofintM palette;
  MakePalette(100, {MakeTColor(255, 0, 0), MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)}, palette);
  State.PaletteBitmap = PaletteToBitmap(palette);
  State.Camera = View3DCamera{0, 0, 100, 15};
  Render(m, "piecut_smooth");
  EXPECT_HUE(Hue::Blue, 50, 0, 100);
  EXPECT_HUE(Hue::Red, 550, 0, 100);
  // A new palette (reversed) shows at the next paint.
  std::reverse(palette.begin(), palette.end());
  State.PaletteBitmap = PaletteToBitmap(palette);
  Render(m, "piecut_smooth_reversed");
  EXPECT_HUE(Hue::Red, 50, 0, 100);
  EXPECT_HUE(Hue::Blue, 550, 0, 100);
}

TEST_F(View3DRendering, OtherModesShowTheBuriedBlock) {
  // A 2 x 2 x 2 block of value 2 (red) in a model of 0; the opacity hides the 0 cells.
  TwoValuedModel m([](int i, int j, int k) { return i >= 2 && i <= 3 && j >= 1 && j <= 2 && k >= 1 && k <= 2; });
  State.Camera = View3DCamera{0, 345, 100, 15};
  State.OpacityTable[0] = {{0, 0}, {1, 0}, {1.5, 100}, {2, 100}};
  State.IsosurfaceSmoothness = 0;
  State.IsosurfaceValues = {1.0, 0.0, 0.0};
  struct Case {
    int mode;
    Hue block;
  } cases[] = {{1, Hue::Red}, {2, Hue::Red}, {3, Hue::Green}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    State.View3DMode = c.mode;
    Render(m, "mode" + std::to_string(c.mode));
    EXPECT_HUE(c.block, 250, 150, 75);  // the centre of one of its cells
    EXPECT_HUE(Hue::White, 50, 200, 100);  // a hidden cell of value 0
  }
  EXPECT_FALSE(State.IsosurfacePolygons[0].empty());  // rebuilt by the drawing
}

// The pixels where two pictures of the same size differ.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

TEST_F(View3DRendering, LeftDragTurnsAndTiltsTheModel) {
  // Low-x half blue, high-x half red; seen from the front, level.
  TwoValuedModel m([](int i, int, int) { return i >= 3; });
  State.Camera = View3DCamera{0, 360, 100, 15};
  Render(m, "drag_before");
  const QImage before = Image;
  const SceneProjection p0 = Widget->CurrentProjection();
  float3d frontBefore;
  WindowPointOf(p0, ModelToGLPoint(p0, float3d{300, 0, 100, 0, 0}), frontBefore);

  // 60 pixels right and 40 down: the front turns 30 degrees to the right, the top 20 degrees
  // towards the viewer.
  const QPoint from(320, 240);
  SendMouse(*Widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*Widget, QEvent::MouseMove, from + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
  SendMouse(*Widget, QEvent::MouseMove, from + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
  SendMouse(*Widget, QEvent::MouseButtonRelease, from + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_DOUBLE_EQ(State.Camera.Rotation, 330);
  EXPECT_DOUBLE_EQ(State.Camera.Elevation, 340);
  Render(m, "drag_turned_tilted");
  EXPECT_GT(Differing(before, Image), 5000);
  const SceneProjection p1 = Widget->CurrentProjection();
  float3d frontAfter;
  WindowPointOf(p1, ModelToGLPoint(p1, float3d{300, 0, 100, 0, 0}), frontAfter);
  EXPECT_GT(frontAfter.x, frontBefore.x + 20);  // the front face's centre moved right
  EXPECT_LT(frontAfter.y, frontBefore.y - 20);  // and down (window y grows upwards)
  EXPECT_HUE(Hue::Blue, 50, 50, 0);             // the top face is in view now
  EXPECT_HUE(Hue::Red, 550, 350, 0);

  // A move without the button, and a drag with the right button, change nothing.
  const View3DCamera kept = State.Camera;
  SendMouse(*Widget, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  SendMouse(*Widget, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  SendMouse(*Widget, QEvent::MouseMove, from + QPoint(80, 80), Qt::NoButton, Qt::RightButton);
  SendMouse(*Widget, QEvent::MouseButtonRelease, from + QPoint(80, 80), Qt::RightButton, Qt::NoButton);
  EXPECT_DOUBLE_EQ(State.Camera.Rotation, kept.Rotation);
  EXPECT_DOUBLE_EQ(State.Camera.Elevation, kept.Elevation);
}

TEST_F(View3DRendering, WheelZoomChangesThePicture) {
  TwoValuedModel m([](int i, int, int) { return i >= 3; });
  State.Camera = View3DCamera{0, 345, 100, 15};
  // The main window's hook: 2 percent per notch.
  Widget->OnMouseWheel = [this](int notches, bool& handled) {
    State.Camera.Zoom += 2.0 * notches;
    Widget->Redraw3DView();
    handled = true;
  };
  Render(m, "zoom_100");
  const int coloured = Count(Hue::Red) + Count(Hue::Blue);
  const QImage before = Image;
  for (int notch = 0; notch < 10; ++notch) {
    QWheelEvent wheel(QPointF(320, 240), Widget->mapToGlobal(QPointF(320, 240)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Widget.get(), &wheel);
  }
  EXPECT_DOUBLE_EQ(State.Camera.Zoom, 120);
  Render(m, "zoom_120");
  EXPECT_GT(Differing(before, Image), 5000);
  // The model's picture grows with the square of the zoom (1.44), give or take its outline.
  const double grown = double(Count(Hue::Red) + Count(Hue::Blue)) / coloured;
  EXPECT_GT(grown, 1.3);
  EXPECT_LT(grown, 1.6);
}

TEST_F(View3DRendering, DefaultOpacityFogAndSlicesShowTheBuriedBlock) {
  // A block of value 2 (200 x 100 x 50 m, in the middle) in a model of 0 of 18 x 12 x 12 cells,
  // with the start opacity (50 % for every value): many slices lie in front of the block.
  TwoValuedModel m([](int i, int j, int k) { return i >= 6 && i < 12 && j >= 5 && j < 7 && k >= 5 && k < 7; }, 3);
  State.Camera = View3DCamera{0, 345, 100, 15};
  State.IsosurfaceSmoothness = 0;
  State.IsosurfaceValues = {1.0, 0.0, 0.0};
  // The section's palette of 101 colours, so that the smooth slices' end coordinates fall on the
  // end colours (blue for the half-space, red for the block).
  arofintM palette;
  MakePalette(100, {MakeTColor(255, 0, 0), MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)}, palette);
  State.PaletteBitmap = PaletteToBitmap(palette);
  // How much more channel c (0 red, 1 green) leads the other two at the block's centre than at a
  // point of the half-space beside it, seen the same way.
  const auto excess = [this](int c) {
    const SceneProjection p = Widget->CurrentProjection();
    const auto lead = [&](double x) {
      float3d w;
      WindowPointOf(p, ModelToGLPoint(p, float3d{x, 200, 100, 0, 0}), w);
      const QRgb px = Image.pixel(static_cast<int>(w.x), Image.height() - 1 - static_cast<int>(w.y));
      const int rgb[3] = {qRed(px), qGreen(px), qBlue(px)};
      return rgb[c] - std::max(rgb[(c + 1) % 3], rgb[(c + 2) % 3]);
    };
    return lead(300) - lead(80);
  };
  struct Case {
    const char* name;
    int mode;
    bool fog, smooth;
    int channel;  // 0 red: the block's cells; 1 green: the isosurface at 1
    int least;
  } cases[] = {{"fog", 3, true, false, 1, 100},
               {"multislide", 2, false, false, 0, 25},
               {"multislide_smooth", 2, false, true, 0, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State.View3DMode = c.mode;
    State.VolumeRender = c.fog;
    State.SmoothColors = c.smooth;
    Render(m, std::string("default_") + c.name);
    EXPECT_GT(excess(c.channel), c.least);
  }
}

TEST_F(View3DRendering, BoreholeColumnShowsThroughTheTranslucentModes) {
  // A yellow lithology column down the middle of a model of 0 (y = 200, 0..200 m deep), drawn
  // in the translucent modes with the start opacity: the slices in front tint it, never hide it.
  TwoValuedModel m([](int, int, int) { return false; }, 2);
  data::carotagedata column;
  column.Kind = 2;
  column.X = 450;
  column.Y = 200;
  column.WidthPercent = 4;
  column.Samples = column.ShownSamples = {{0, 0}, {200, 0}};
  const int32_t yellow = MakeTColor(255, 255, 0);
  column.Colors = {yellow, yellow};
  column.Patterns = {0, 0};
  const data::arcar logs{column};
  m.View.Boreholes = &logs;
  State.Camera = View3DCamera{0, 360, 100, 15};
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    State.View3DMode = mode;
    Render(m, "borehole_mode" + std::to_string(mode));
    const SceneProjection p = Widget->CurrentProjection();
    float3d w;
    WindowPointOf(p, ModelToGLPoint(p, float3d{450, 200, 100, 0, 0}), w);
    const QRgb px = Image.pixel(static_cast<int>(w.x), Image.height() - 1 - static_cast<int>(w.y));
    EXPECT_GT(qRed(px), 130);
    EXPECT_GT(qGreen(px), 130);
    EXPECT_LT(qBlue(px), qRed(px));
  }
}

}  // namespace
}  // namespace pelvanor

int main(int argc, char** argv) {
  QtTestProcess process;  // outlives the application object
  QApplication app(argc, argv);
  QtTestProcess::UseProgramNumberFormat();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

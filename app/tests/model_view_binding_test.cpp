// The main window's 3D view bound to the project's model, under a real OpenGL context (Xvfb).
#include "app/ui/model_view_binding.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/project_files.h"
#include "platform/process_scan.h"
#include "view3d/depth_order.h"
#include "main_window_fixture.h"

namespace {

class ModelViewBindingTest : public MainWindowFixture {
protected:
  void AddViews() override {
    // Hooks set before the binding must keep running.
    run->ShowModel = [this] { ++earlierShowModel; };
    files->AfterOpen = [this](bool p) { earlierAfterOpen += p ? 1 : 100; };
    binding = std::make_unique<TpvModelViewBinding>(*form, project, *run, *files);
  }
  void RemoveViews() override { binding.reset(); }
  QImage Capture() {
    QImage image = binding->View3DChart->CaptureFrame();
    EXPECT_FALSE(image.isNull());
    EXPECT_FALSE(binding->View3DChart->HadGLError());
    return image.convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<TpvModelViewBinding> binding;
  int earlierShowModel = 0, earlierAfterOpen = 0;
};

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST_F(ModelViewBindingTest, TheOpenedSampleProjectIsDrawnInThe3DPaneWithItsAxesFitted) {
  ASSERT_TRUE(binding->View3DChart);
  EXPECT_TRUE(form->Chart3->isAncestorOf(binding->View3DChart));
  const QImage empty = Capture();
  EXPECT_FALSE(binding->View3DChart->LastFrame().Drawn);

  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  EXPECT_EQ(earlierAfterOpen, 1);
  const auto& nodes = project.Model.ModelNodes;
  ASSERT_FALSE(nodes.empty());
  // The axes span the node grid: its first and last nodes along x and y, the top and the deepest node.
  double zMax = -1e30;
  for (const auto& plane : nodes)
    for (const auto& column : plane)
      for (const auto& node : column) zMax = std::max(zMax, static_cast<double>(node.z));
  const auto& a = binding->View3D.Axes;
  EXPECT_DOUBLE_EQ(a.BottomMin, nodes.front()[0][0].x);
  EXPECT_DOUBLE_EQ(a.BottomMax, nodes.back()[0][0].x);
  EXPECT_DOUBLE_EQ(a.DepthMin, nodes[0].front()[0].y);
  EXPECT_DOUBLE_EQ(a.DepthMax, nodes[0].back()[0].y);
  EXPECT_DOUBLE_EQ(a.LeftMax, zMax);

  const QImage drawn = Capture();
  EXPECT_TRUE(binding->View3DChart->LastFrame().Drawn);
  EXPECT_GT(DifferentPixels(empty, drawn), drawn.width() * drawn.height() / 20);
}

// A model of 2 x 2 x 2 cells of 10 m whose cells all hold value.
void SetUniformModel(ProjectState& project, double value) {
  auto& m = project.Model;
  m.ModelNodes.assign(3, pelvanor::araroffloat3dM(3, pelvanor::aroffloat3dM(3)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m.ModelNodes[i][j][k] = pelvanor::float3d{10.0 * i, 10.0 * j, 10.0 * k, 0, 0};
  for (auto& cells : m.CellValues) cells.assign(2, pelvanor::ararofdoubleM(2, pelvanor::arofdoubleM(2, value)));
}

TEST_F(ModelViewBindingTest, ShowModelRedrawsTheNewModelAndFollowsColorscaleAuto) {
  struct Case {
    bool automatic;
    pelvanor::complexM expected;
  };
  // Every cell 2: the automatic range is (2 / 1.2, 2 x 1.2); without "Colorscale auto" the start
  // range (-100, 100) stays.
  for (const Case& c : {Case{false, {-100, 100}}, Case{true, {2 / 1.2, 2 * 1.2}}}) {
    SCOPED_TRACE(c.automatic);
    form->Settings.ColorScaleAuto = c.automatic;
    project.Model.ColorRange[0] = {-100, 100};
    SetUniformModel(project, 2.0);
    const int before = earlierShowModel;
    run->ShowModel();
    EXPECT_EQ(earlierShowModel, before + 1);
    EXPECT_NEAR(project.Model.ColorRange[0].re, c.expected.re, 1e-12);
    EXPECT_NEAR(project.Model.ColorRange[0].im, c.expected.im, 1e-12);
    // The new node grid's shape refits the axes.
    EXPECT_DOUBLE_EQ(binding->View3D.Axes.BottomMax, 20.0);
    Capture();
    EXPECT_TRUE(binding->View3DChart->LastFrame().Drawn);
    project = ProjectState{};
    run->ShowModel();  // the model is gone: nothing is drawn
    Capture();
    EXPECT_FALSE(binding->View3DChart->LastFrame().Drawn);
  }
}

TEST_F(ModelViewBindingTest, TheSampleBlockShowsInTheInsideMultiSlideAndIsosurfaceModes) {
  ASSERT_TRUE(binding->View3DChart);
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  ASSERT_EQ(project.Model.ActiveParameter, 1);
  // The density block of 0.5 g/cm^3 in a model of 0 over the colour range (0, 0.5): cells of 0
  // hidden by the opacity curve, the first isosurface at its start value, 25 % of the range, over
  // node values smoothed once (the block is one cell thick along y; more passes flatten it below).
  form->Settings.ColorScaleAuto = false;
  auto& view = binding->View3D;
  pelvanor::SectionColourScale rainbow;
  pelvanor::MakePalette(100,
                        {pelvanor::MakeTColor(255, 0, 0), pelvanor::MakeTColor(255, 255, 0),
                         pelvanor::MakeTColor(0, 128, 0), pelvanor::MakeTColor(0, 0, 255)},
                        rainbow.Palette);
  rainbow.ColorMin = 0.0;
  rainbow.ColorMax = 0.5;
  binding->SetSectionColours(rainbow);
  view.OpacityTable[1] = {{0.0, 0.0}, {0.1, 0.0}, {0.2, 100.0}, {0.5, 100.0}};
  view.IsosurfaceRange = {0.0, 0.5};
  view.IsosurfaceSmoothness = 1;
  pelvanor::ComputeIsosurfaceValues(view, false);
  // The centre of one of the block's cells, and the middle of the block.
  const auto& m = project.Model;
  pelvanor::float3d centre, middle;
  int blockCells = 0;
  for (std::size_t i = 0; i + 1 < m.ModelNodes.size(); ++i)
    for (std::size_t j = 0; j + 1 < m.ModelNodes[i].size(); ++j)
      for (std::size_t k = 0; k + 1 < m.ModelNodes[i][j].size(); ++k)
        if (m.CellValues[1][i][j][k] > 0.4) {
          const auto &a = m.ModelNodes[i][j][k], &b = m.ModelNodes[i + 1][j + 1][k + 1];
          centre = pelvanor::float3d{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, 0, 0};
          middle.x += centre.x, middle.y += centre.y, middle.z += centre.z;
          ++blockCells;
        }
  ASSERT_GT(blockCells, 0);
  middle = pelvanor::float3d{middle.x / blockCells, middle.y / blockCells, middle.z / blockCells, 0, 0};
  EXPECT_TRUE(view.IsosurfacePolygons[0].empty());  // emptied by the open
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    view.View3DMode = mode;
    run->ShowModel();
    const QImage image = Capture();
    const pelvanor::SceneProjection p = binding->View3DChart->CurrentProjection();
    pelvanor::float3d w;
    pelvanor::WindowPointOf(p, pelvanor::ModelToGLPoint(p, mode == 3 ? middle : centre), w);
    const QRgb c = image.pixel(static_cast<int>(w.x), image.height() - 1 - static_cast<int>(w.y));
    if (mode == 3) {
      image.save(PELVANOR_GL_OUTPUT "/view3d_modes.png");
      // The rainbow palette at a quarter of the range: between green and blue.
      EXPECT_GT(qGreen(c) + qBlue(c), 2 * qRed(c) + 100);
    } else {
      EXPECT_GT(qRed(c), 110);  // the range's maximum: red
      EXPECT_LT(qGreen(c), 70);
      EXPECT_LT(qBlue(c), 70);
    }
    // Cells of value 0 are see-through: a corner of the model box stays white.
    pelvanor::WindowPointOf(p, pelvanor::ModelToGLPoint(p, pelvanor::float3d{10, 10, 5, 0, 0}), w);
    EXPECT_EQ(image.pixel(static_cast<int>(w.x), image.height() - 1 - static_cast<int>(w.y)), qRgb(255, 255, 255));
  }
  EXPECT_FALSE(view.IsosurfacePolygons[0].empty());
}

}  // namespace

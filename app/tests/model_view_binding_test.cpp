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

}  // namespace

// The mesh constructor's "XYZ view" on the 3D view's OpenGL canvas (run under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QWheelEvent>

#include "mesh/ui/tests/mesh_form_fixture.h"
#include "mesh/ui/mesh_form.h"
#include "view3d/ui/view3d_widget.h"

namespace {

using namespace pelvanor;

TEST(XYZView, ShowingTheTabDrawsTheNodeBoxInBlue) {
  MeshFormFixture f;
  auto& state = f.state;
  Tmshfrm form(f.Context());
  ASSERT_TRUE(form.SpeedButton1Click());
  ASSERT_NE(form.Chart2, nullptr) << "no OpenGL under Xvfb";
  form.resize(1000, 700);
  form.show();
  form.PageControl1->setCurrentIndex(1);
  QApplication::processEvents();
  const auto& n = state.MeshNodesXY;
  const std::size_t I = n.size() - 1, J = n[0].size() - 1, K = state.NodeDepths[0][0].size() - 1;
  EXPECT_EQ(form.XYZFaces.size(), 2 * I * J + 2 * I * K + 2 * J * K);

  const QImage frame = form.Chart2->CaptureFrame();
  ASSERT_FALSE(frame.isNull());
  int blue = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QColor p = frame.pixelColor(x, y);
      if (p.blue() > 200 && p.red() < 80 && p.green() < 80) ++blue;
    }
  EXPECT_GT(blue, 500);
  EXPECT_FALSE(form.Chart2->HadGLError());
  // The title above the box and the axis titles: dark text pixels in the white band at the top.
  EXPECT_EQ(form.Chart2->Title, "XYZ view");
  EXPECT_EQ(form.Chart2->ChartAxes.Bottom.Title.Caption, "x");
  EXPECT_EQ(form.Chart2->ChartAxes.Depth.Title.Caption, "y");
  EXPECT_EQ(form.Chart2->ChartAxes.Left.Title.Caption, "z");
  int titleInk = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = frame.width() / 3; x < 2 * frame.width() / 3; ++x)
      if (qGray(frame.pixel(x, y)) < 100) ++titleInk;
  EXPECT_GT(titleInk, 10);

  QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.Chart2, &up);
  EXPECT_EQ(form.XYZView.Camera.Zoom, 48);
  form.reject();
}

// The "XYZ view" page left open shows the mesh of each showing, not the one shown before: here the
// next project's options come with six Z rows.
TEST(XYZView, ThePageLeftOpenShowsTheMeshOfEachShowing) {
  MeshFormFixture f;
  Tmshfrm form(f.Context());
  ASSERT_TRUE(form.SpeedButton1Click());
  ASSERT_NE(form.Chart2, nullptr) << "no OpenGL under Xvfb";
  const auto faces = [&f] {
    const auto& n = f.state.MeshNodesXY;
    const std::size_t I = n.size() - 1, J = n[0].size() - 1, K = f.state.NodeDepths[0][0].size() - 1;
    return 2 * I * J + 2 * I * K + 2 * J * K;
  };
  form.show();
  form.PageControl1->setCurrentIndex(1);
  QApplication::processEvents();
  const std::size_t first = form.XYZFaces.size();
  EXPECT_EQ(first, faces());
  form.hide();
  f.options.zRows = f.options.zRows + 2;
  form.ShowOptions();
  form.show();
  QApplication::processEvents();
  EXPECT_NE(form.XYZFaces.size(), first);
  EXPECT_EQ(form.XYZFaces.size(), faces());
  form.hide();
}

}  // namespace

// The 3D preview of "Set apriori boundaries " on the 3D view's OpenGL canvas (run under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <cstdlib>

#include "model/ui/apriori_form.h"
#include "view3d/ui/view3d_widget.h"

namespace {

using namespace pelvanor;

// Counts the pixels of the frame that pass the test.
template <class F>
int Count(const QImage& frame, F test) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) n += test(frame.pixelColor(x, y)) ? 1 : 0;
  return n;
}

TEST(AprioriPreview, BoxInBlueAndBoundaryCellsInSilver) {
  arararoffloat3dM nodes(6, araroffloat3dM(5, aroffloat3dM(4)));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 4; ++k) nodes[i][j][k] = {20.0 * i, 20.0 * j, 15.0 * k, 0, 0};
  model::AprioriBoundaries b;
  TFormcont1 form(b);
  form.Nodes = &nodes;
  form.resize(900, 500);
  form.show();
  ASSERT_NE(form.Chart3, nullptr) << "no OpenGL under Xvfb";
  QApplication::processEvents();
  // Silver lit by one light: a neutral grey between half and full silver (192).
  const auto silver = [](const QColor& p) {
    return std::abs(p.red() - p.green()) <= 2 && std::abs(p.green() - p.blue()) <= 2 && p.red() >= 90 && p.red() <= 194;
  };
  const auto blue = [](const QColor& p) { return p.blue() > 200 && p.red() < 80 && p.green() < 80; };
  QImage frame = form.Chart3->CaptureFrame();
  EXPECT_GT(Count(frame, blue), 300);
  const int frameGrey = Count(frame, silver);  // the chart's own grey box lines
  EXPECT_LT(frameGrey, 2000);

  form.SpeedButton2Click();  // the whole plane of level 1
  QApplication::processEvents();
  frame = form.Chart3->CaptureFrame();
  EXPECT_GT(Count(frame, silver), frameGrey + 2000);
  EXPECT_FALSE(form.Chart3->HadGLError());

  form.PreviewView.Camera.Zoom = 299;
  QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.Chart3, &up);
  EXPECT_EQ(form.PreviewView.Camera.Zoom, 300);
  form.reject();
}

}  // namespace

// Borehole columns on the 2D model section: drawn where the chart shows them at any zoom, tilted or
// not, from a picture no larger than what can be seen.
#include "survey/ui/borehole_section_painter.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "views2d/ui/model_section_widget.h"

namespace pelvanor::survey {
namespace {

constexpr int32_t Red = 0x0000FF;  // 0x00BBGGRR

// Keeps the largest picture painted on it and draws nothing.
class PictureSizes : public QPaintDevice {
 public:
  QSize Largest;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 640;
      case PdmHeight: return 360;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmWidthMM: return 169;
      case PdmHeightMM: return 95;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return QPaintDevice::metric(m);
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(PictureSizes& owner) : owner_(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap& p, const QRectF&) override { Keep(p.size()); }
    void drawImage(const QRectF&, const QImage& p, const QRectF&, Qt::ImageConversionFlags) override { Keep(p.size()); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return User; }

   private:
    void Keep(QSize s) { owner_.Largest = owner_.Largest.expandedTo(s); }
    PictureSizes& owner_;
  };
  mutable Engine engine_{*this};
};

// A 4 x 3 section over 0..40 x 0..30 drawn at 640 x 360 with one red lithology column 0..30 deep.
struct Section {
  views2d::TTModelSection2d widget;
  data::arcar logs;
  QImage frame;
  Section() {
    ararofcomplexM nodes(5, arofcomplexM(4));
    for (int c = 0; c <= 4; ++c)
      for (int r = 0; r <= 3; ++r) nodes[c][r] = {10.0 * c, 10.0 * r};
    widget.SetMesh(nodes);
    widget.SetValues(ararofdoubleM(4, arofdoubleM(3, 5.0)));
    widget.SetColorRange({0, 40});
    widget.resize(640, 360);
    data::carotagedata log;
    log.Kind = 2;
    log.OnSection = true;
    log.Position = 20;
    log.WidthPercent = 10;
    log.ShownSamples = {{0, 0}, {30, 0}};
    log.Colors = {Red, Red};
    log.Patterns = {0, 0};
    logs = {log};
    widget.OnDrawOverlays = [this](QPainter& p) { DrawSectionLogs(p, widget, logs); };
    Draw();
  }
  void Draw() {
    widget.Redraw();
    frame = widget.TeeCreateBitmap();
  }
  void ZoomTo(double x0, double z0, double x1, double z1) {
    const QPoint a = widget.DataToPixel(x0, z0), b = widget.DataToPixel(x1, z1);
    widget.ZoomRect({std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())});
    Draw();
  }
  QColor At(QPoint p) const { return frame.pixelColor(p); }
  QPoint Middle() const {
    const chart::TRectI& c = widget.ChartRect;
    return {(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2};
  }
  QSize Chart() const { return {widget.ChartRect.Right - widget.ChartRect.Left + 1, widget.ChartRect.Bottom - widget.ChartRect.Top + 1}; }
  // The largest picture the logs paint with.
  QSize LargestPicture() {
    PictureSizes device;
    QPainter painter(&device);
    DrawSectionLogs(painter, widget, logs);
    return device.Largest;
  }
};

TEST(BoreholeSectionPainter, AnUnzoomedColumnHasItsRowsFrameAndTitle) {
  Section s;
  s.logs[0].Title = "_";
  s.Draw();
  // Edges 16 and 24 (10 % of the 40 m range either side), top at the surface z = 0.
  const QPoint topLeft = s.widget.DataToPixel(16, 0), bottomRight = s.widget.DataToPixel(24, 30);
  const int middleY = s.widget.DataToPixel(20, 15).y();
  EXPECT_EQ(s.At({(topLeft.x() + bottomRight.x()) / 2, middleY}), QColor(Qt::red));
  EXPECT_EQ(s.At({topLeft.x(), middleY}), QColor(Qt::black));
  EXPECT_EQ(s.At({bottomRight.x() - 1, middleY}), QColor(Qt::black));
  EXPECT_EQ(s.At({bottomRight.x(), middleY}), s.At({bottomRight.x() + 3, middleY})) << "nothing beyond the frame";
  EXPECT_EQ(s.At(topLeft + QPoint(2, 2)), QColor(Qt::yellow));
}

// Zoom after zoom into (20, 15): the column spans a billion pixels and still shows its colour on
// its axis at the chart's middle row, painted from a picture no larger than the chart.
TEST(BoreholeSectionPainter, ADeepZoomDrawsTheColumnWhereTheChartShowsIt) {
  Section s;
  for (int zoom = 0; zoom < 3; ++zoom) {
    const QPoint centre = s.widget.DataToPixel(20, 15);
    s.widget.ZoomRect({centre.x() - 1, centre.y() - 1, centre.x() + 1, centre.y() + 1});
  }
  s.Draw();
  ASSERT_GT(s.widget.DataToPixel(20, 30).y() - s.widget.DataToPixel(20, 0).y(), 1000000);
  const QPoint onAxis(s.widget.DataToPixel(20, 15).x(), s.Middle().y());
  ASSERT_TRUE(QRect(QPoint(s.widget.ChartRect.Left, s.widget.ChartRect.Top), s.Chart()).contains(onAxis));
  EXPECT_EQ(s.At(onAxis), QColor(Qt::red));
  const QSize largest = s.LargestPicture();
  EXPECT_LE(largest.width(), s.Chart().width());
  EXPECT_LE(largest.height(), s.Chart().height());
}

TEST(BoreholeSectionPainter, AColumnReachingAboveTheChartHasNoDividerAtTheChartsTop) {
  Section s;
  s.ZoomTo(10, 10, 30, 20);
  ASSERT_LT(s.widget.DataToPixel(20, 0).y(), s.widget.ChartRect.Top);
  EXPECT_EQ(s.At({s.Middle().x(), s.widget.ChartRect.Top}), QColor(Qt::red));
  EXPECT_EQ(s.At({s.Middle().x(), s.widget.ChartRect.Top + 1}), QColor(Qt::red));
  EXPECT_LE(s.LargestPicture().height(), s.Chart().height()) << "the column is three charts tall";
}

// A column turned about its top so that a part below the chart (unturned) swings into the chart.
TEST(BoreholeSectionPainter, ATiltedColumnShowsThePartTurnedIntoTheChart) {
  Section s;
  s.logs[0].Position = 11;
  s.ZoomTo(10, 10, 30, 20);
  const QPoint pivot = s.widget.DataToPixel(11, 0);
  const QPoint target(s.widget.ChartRect.Right - 60, s.widget.ChartRect.Bottom - 30);
  const QPointF to = QPointF(target - pivot);
  const double along = std::hypot(to.x(), to.y());
  // A point (0, d) below the pivot turns to (-d sin a, d cos a) on the screen.
  s.logs[0].Angle = std::atan2(-to.x(), to.y()) * 180 / std::numbers::pi;
  ASSERT_GT(pivot.y() + along, s.widget.ChartRect.Bottom) << "unturned, this part lies below the chart";
  ASSERT_LT(along, s.widget.DataToPixel(11, 30).y() - pivot.y()) << "and the column reaches it";
  s.Draw();
  EXPECT_EQ(s.At(target), QColor(Qt::red));
  const QSize largest = s.LargestPicture();
  EXPECT_LE(largest.width() * largest.height(), 2 * s.Chart().width() * s.Chart().height());
}

}  // namespace
}  // namespace pelvanor::survey

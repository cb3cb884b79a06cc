/*
 * Shows a field's points in plan view and lets the user draw a polygon over them through a
 * PolygonDrawing that the dialog owns and the chart shares. TFilterChart converts between widget
 * pixels and data coordinates from the bounds of Series1, computed again at every conversion, so
 * added points rescale the view. Mouse presses and moves reach the drawing only until it is
 * finished. FilterFieldThroughDialog adds a field's points, runs the dialog and then keeps only
 * the points inside the finished polygon.
 */
#include "data/ui/data_filter_form.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace data = pelvanor::data;
using pelvanor::complexM;

namespace {

constexpr double kMargin = 0.05;  // axes from 5% to 95%

// Data range of the plot; the unit-square defaults are what an empty point list gets.
struct Bounds {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};

Bounds BoundsOf(const pelvanor::arofcomplexM& points) {
  if (points.empty()) return {};
  Bounds b{points[0].re, points[0].re, points[0].im, points[0].im};
  for (const complexM& p : points) {
    b.x0 = std::min(b.x0, p.re);
    b.x1 = std::max(b.x1, p.re);
    b.y0 = std::min(b.y0, p.im);
    b.y1 = std::max(b.y1, p.im);
  }
  // A zero-width range is widened by 1 on each side so the maps below never divide by zero; points
  // all at x = 5 give x from 4 to 6.
  if (b.x1 == b.x0) b.x0 -= 1, b.x1 += 1;
  if (b.y1 == b.y0) b.y0 -= 1, b.y1 += 1;
  return b;
}

}  // namespace

TFilterChart::TFilterChart(data::PolygonDrawing& drawing, QWidget* parent) : QWidget(parent), drawing_(drawing) {
  setObjectName("Chart1");
  setMouseTracking(true);
  setMinimumSize(420, 360);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// Inverse of ToScreen: the widget fraction minus the 5% margin, divided by the 90% span, then
// scaled to the bounds; y is flipped because widget y grows downward. On a 400 px wide widget, x =
// 20 gives u = (0.05 - 0.05) / 0.9 = 0, which is b.x0.
complexM TFilterChart::ToChart(QPointF position) const {
  const Bounds b = BoundsOf(Series1);
  const double u = (position.x() / width() - kMargin) / (1 - 2 * kMargin);
  const double v = (1 - position.y() / height() - kMargin) / (1 - 2 * kMargin);
  return {b.x0 + u * (b.x1 - b.x0), b.y0 + v * (b.y1 - b.y0)};
}

QPointF TFilterChart::ToScreen(complexM point) const {
  const Bounds b = BoundsOf(Series1);
  const double u = (point.re - b.x0) / (b.x1 - b.x0), v = (point.im - b.y0) / (b.y1 - b.y0);
  return {(kMargin + u * (1 - 2 * kMargin)) * width(), (1 - kMargin - v * (1 - 2 * kMargin)) * height()};
}

void TFilterChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Bounds b = BoundsOf(Series1);
  painter.setPen(Qt::gray);
  // The frame's top-left corner comes from (x0, y1) because the y axis is flipped on screen.
  const QRectF frame(ToScreen({b.x0, b.y1}), ToScreen({b.x1, b.y0}));
  painter.drawRect(frame);
  painter.setPen(Qt::black);
  painter.drawText(frame.bottomLeft() + QPointF(0, 14), QString::number(b.x0, 'g', 7));
  painter.drawText(frame.bottomRight() + QPointF(-60, 14), QString::number(b.x1, 'g', 7));
  painter.drawText(frame.bottomLeft() + QPointF(2, -4), QString::number(b.y0, 'g', 7));
  painter.drawText(frame.topLeft() + QPointF(30, 12), QString::number(b.y1, 'g', 7));  // beside "Remove polygon"
  painter.setBrush(Qt::black);
  for (const complexM& p : Series1) painter.drawEllipse(ToScreen(p), 2, 2);
  painter.setBrush(Qt::NoBrush);
  // Joins the points in order; an empty list gives an empty path, which draws nothing.
  auto polyline = [&](const pelvanor::arofcomplexM& points, const QPen& pen) {
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i)
      i == 0 ? path.moveTo(ToScreen(points[i])) : path.lineTo(ToScreen(points[i]));
    painter.setPen(pen);
    painter.drawPath(path);
  };
  polyline(drawing_.Vertices(), QPen(Qt::blue, 2));
  polyline(Series4, QPen(Qt::red, 1, Qt::DotLine));
}

void TFilterChart::mousePressEvent(QMouseEvent* event) {
  // Once the polygon is finished, clicks leave it and the rubber band unchanged until the polygon
  // is removed.
  if (drawing_.Finished()) return;
  const complexM point = ToChart(event->position());
  if (event->button() == Qt::LeftButton) drawing_.LeftPress(point);
  else if (event->button() == Qt::RightButton && drawing_.RightPress(point)) Series4.clear();
  update();
}

void TFilterChart::mouseMoveEvent(QMouseEvent* event) {
  if (drawing_.Finished()) return;
  // Each move replaces the rubber band with what the drawing returns for the mouse position.
  Series4 = drawing_.RubberBand(ToChart(event->position()));
  update();
}

Tfiltf::Tfiltf(QWidget* parent) : QDialog(parent) {
  setObjectName("filtf");
  setWindowTitle("Data filter");
  auto* layout = new QVBoxLayout(this);
  // Polygon is a member declared before Chart1, so it is already constructed when the chart takes
  // its reference.
  Chart1 = new TFilterChart(Polygon);
  // A child of the chart at its top-left corner; the y1 label is drawn 30 px to the right to sit
  // beside it.
  SpeedButton3 = new QToolButton(Chart1);
  SpeedButton3->setObjectName("SpeedButton3");
  SpeedButton3->setText("X");
  SpeedButton3->setToolTip("Remove polygon");
  SpeedButton3->move(4, 4);
  Button1 = new QPushButton("Apply");
  Button1->setObjectName("Button1");
  layout->addWidget(Chart1, 1);
  layout->addWidget(Button1, 0, Qt::AlignRight);
  connect(SpeedButton3, &QToolButton::clicked, this, &Tfiltf::SpeedButton3Click);
  connect(Button1, &QPushButton::clicked, this, &Tfiltf::Button1Click);
}

void Tfiltf::ClearAll() {
  Chart1->Series1.clear();
  Chart1->Series4.clear();
  Polygon.Remove();
  Chart1->update();
}

void Tfiltf::AddPoints(const data::tdata& points) {
  // Only the x and y slots are plotted, and they are appended to the points already shown.
  for (const data::obspoint& p : points) Chart1->Series1.push_back({p[data::kSlotX], p[data::kSlotY]});
  Chart1->update();
}

void Tfiltf::SpeedButton3Click() {
  Chart1->Series4.clear();
  Polygon.Remove();
  Chart1->update();
}

void Tfiltf::Button1Click() { accept(); }

bool FilterFieldThroughDialog(Tfiltf& filtf, data::tdata& points, const std::function<bool(Tfiltf&)>& show) {
  // Fields with at most kFilterMaxSkippedPoints points skip the dialog and are returned unchanged.
  if (points.size() <= data::kFilterMaxSkippedPoints) return false;
  filtf.AddPoints(points);
  const bool applied = show ? show(filtf) : filtf.exec() == QDialog::Accepted;
  // KeepPointsInPolygon runs only when the dialog was applied, and its result is the return value.
  return applied && data::KeepPointsInPolygon(points, filtf.Polygon.Polygon());
}

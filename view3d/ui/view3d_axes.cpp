/*
 * Draws the 3D chart's axes and title over the scene with a QPainter. DrawAxes3D projects the
 * model box's centre, builds candidate box edges for each axis, and lets OuterEdge choose for each
 * axis the edge whose middle lies farthest out on screen. DrawEdge then draws that edge's line,
 * ticks, labels and title. It shares one list of label rectangles across all three axes, so a
 * label overlapping an earlier one is dropped. SyncAxisLimits exchanges limits between the chart
 * axes and the view state, and DrawTitle3D centres the title.
 */
#include "view3d/ui/view3d_axes.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <vector>

#include "chartext/markup_painter.h"

namespace pelvanor {

namespace {

// A point in the box's canvas coordinates.
struct CanvasPoint {
  double x, y, z;
};

// Where a canvas point lands in painter pixels; false when it cannot be projected.
bool ToPainter(const SceneProjection& proj, CanvasPoint p, double ratio, QPointF& out) {
  double w[3];
  if (!ProjectToWindow(proj, p.x, -p.y, -p.z, w)) return false;
  // Window y counts up from the viewport's bottom, so it is flipped to the painter's top-down y,
  // then divided by the device pixel ratio: viewport height 800, ratio 2, w[1] 600 gives (800 -
  // 600) / 2 = 100.
  out = QPointF(w[0] / ratio, (proj.Viewport[3] - w[1]) / ratio);
  return true;
}

// One axis along the box edge from a to b; value v sits at a + (b - a) t with t = (pixel(v) -
// startPixel) / length.
struct AxisEdge {
  const chart::TChartAxis* axis;
  CanvasPoint a, b;
  double min, max;
};

QPointF Outward(QPointF p, QPointF centre, double length) {
  QPointF d = p - centre;
  const double n = std::hypot(d.x(), d.y());
  // A point at the centre itself gets the straight-down direction (painter y grows downward).
  return n > 0 ? d * (length / n) : QPointF(0, length);
}

// Labels that would overlap one already drawn (drawn holds their rectangles) are left out.
void DrawEdge(QPainter& painter, const SceneProjection& proj, const AxisEdge& e, QPointF centre, double ratio,
              std::vector<QRectF>& drawn) {
  const chart::TChartAxis& axis = *e.axis;
  if (!axis.Visible) return;
  QPointF a, b;
  if (!ToPainter(proj, e.a, ratio, a) || !ToPainter(proj, e.b, ratio, b)) return;
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(a, b);
  const double span = e.max - e.min;
  const double pixels = std::hypot(b.x() - a.x(), b.y() - a.y());
  const QFontMetrics metrics(painter.font());
  if (axis.Labels && span > 0) {
    // Example: a 400 px edge with "-00000" 40 px wide gives 400 / 48 = 8 labels at most, clamped
    // to 2..12.
    const int maxLabels = std::clamp(static_cast<int>(pixels / (metrics.horizontalAdvance("-00000") + 8)), 2, 12);
    for (const chart::TAxisLabel& label : axis.LinearOrLogLabels(maxLabels)) {
      const double t = (label.Value - e.min) / span;
      // The small tolerance keeps labels exactly at min or max despite rounding in t.
      if (t < -1e-9 || t > 1 + 1e-9) continue;
      const CanvasPoint c{e.a.x + (e.b.x - e.a.x) * t, e.a.y + (e.b.y - e.a.y) * t, e.a.z + (e.b.z - e.a.z) * t};
      QPointF p;
      if (!ToPainter(proj, c, ratio, p)) continue;
      const QPointF out = Outward(p, centre, 1.0);
      painter.drawLine(p, p + out * 5);
      const QString text = QString::fromStdString(label.Text);
      // The label's centre sits 10 px plus half its width out from the edge, so the text clears
      // the 5 px tick.
      const QPointF at = p + out * (10 + metrics.horizontalAdvance(text) / 2.0);
      QRectF box = metrics.boundingRect(text);
      box.moveCenter(at);
      // The check runs against labels of every axis drawn so far in this paint, not only this one.
      if (std::any_of(drawn.begin(), drawn.end(), [&box](const QRectF& r) { return r.intersects(box); })) continue;
      drawn.push_back(box);
      painter.drawText(QRectF(at.x() - 60, at.y() - 10, 120, 20), Qt::AlignCenter, text);
    }
  }
  if (axis.Title.Visible && !axis.Title.Caption.empty()) {
    const QPointF middle = (a + b) / 2;
    const QPointF at = middle + Outward(middle, centre, 48);
    // The title sits 48 px outward from the edge's middle, moved 20 px left.
    chartext::DrawMarkupText(painter, static_cast<int>(at.x()) - 20, static_cast<int>(at.y()), axis.Title.Caption,
                             axis.Title.Font);
  }
}

// Of the candidate edges, the one whose middle lies farthest along the screen direction (dx, dy):
// the axes stay on the outside of the box as it turns.
AxisEdge OuterEdge(const SceneProjection& proj, double ratio, std::initializer_list<AxisEdge> candidates, double dx,
                   double dy) {
  // The first candidate is returned when none of them projects.
  AxisEdge best = *candidates.begin();
  double bestScore = -1e300;
  for (const AxisEdge& e : candidates) {
    QPointF m;
    if (!ToPainter(proj, {(e.a.x + e.b.x) / 2, (e.a.y + e.b.y) / 2, (e.a.z + e.b.z) / 2}, ratio, m)) continue;
    // The dot product with the direction: because painter y grows downward, (0, 1) picks the
    // lowest middle, (1, 0) the rightmost and (-1, 0) the leftmost.
    const double score = m.x() * dx + m.y() * dy;
    if (score > bestScore) bestScore = score, best = e;
  }
  return best;
}

}  // namespace

View3DChartAxes::View3DChartAxes() {
  Depth.IsDepthAxis = true;
  Left.DisplayFactor = -1.0;
  for (chart::TChartAxis* axis : {&Bottom, &Depth, &Left}) axis->AxisValuesFormat = "0.##";
}

void SyncAxisLimits(View3DChartAxes& axes, View3DState& state) {
  const auto sync = [](chart::TChartAxis& axis, double& min, double& max) {
    if (axis.Automatic) {
      // An automatic axis takes the state's limits in ascending order: min 5, max 2 gives an axis
      // from 2 to 5, and the state is left as it is.
      axis.Minimum = std::min(min, max);
      axis.Maximum = std::max(min, max);
    } else {
      // A fixed axis overwrites the state, so the projection built afterwards uses the user's
      // range.
      min = axis.Minimum;
      max = axis.Maximum;
    }
  };
  sync(axes.Bottom, state.Axes.BottomMin, state.Axes.BottomMax);
  sync(axes.Depth, state.Axes.DepthMin, state.Axes.DepthMax);
  sync(axes.Left, state.Axes.LeftMin, state.Axes.LeftMax);
}

void DrawTitle3D(QPainter& painter, const std::string& title, int width) {
  const chart::TTeeFont font;
  const int textWidth = chartext::MarkupTextExtent(painter, title, font).Width;
  // Centred horizontally over width, 6 px from the top, in a default-constructed font.
  chartext::DrawMarkupText(painter, (width - textWidth) / 2, 6, title, font);
}

void DrawAxes3D(QPainter& painter, const SceneProjection& proj, const View3DChartAxes& axes, double pixelRatio) {
  const double l = proj.BoxLeft, r = proj.BoxRight, t = proj.BoxTop, b = proj.BoxBottom, d = proj.BoxDepth;
  QPointF centre;
  // When the box centre does not project, nothing is drawn.
  if (!ToPainter(proj, {(l + r) / 2, (t + b) / 2, d / 2}, pixelRatio, centre)) return;
  const auto along = [](const chart::TChartAxis& axis, CanvasPoint a, CanvasPoint b) {
    // Each edge carries the axis's current Minimum and Maximum; in the widget's paint, PaintScene
    // runs SyncAxisLimits before the axes are drawn.
    return AxisEdge{&axis, a, b, axis.Minimum, axis.Maximum};
  };
  const chart::TChartAxis &x = axes.Bottom, &y = axes.Depth, &z = axes.Left;
  // The bottom axis on the lowest bottom edge, the depth axis on the rightmost one, the left axis
  // on the leftmost vertical edge.
  const AxisEdge edges[] = {
      OuterEdge(proj, pixelRatio, {along(x, {l, b, 0}, {r, b, 0}), along(x, {l, b, d}, {r, b, d})}, 0, 1),
      OuterEdge(proj, pixelRatio, {along(y, {r, b, 0}, {r, b, d}), along(y, {l, b, 0}, {l, b, d})}, 1, 0),
      OuterEdge(proj, pixelRatio,
                {along(z, {l, t, 0}, {l, b, 0}), along(z, {l, t, d}, {l, b, d}), along(z, {r, t, 0}, {r, b, 0}),
                 along(z, {r, t, d}, {r, b, d})},
                -1, 0),
  };
  // Saved and restored so the antialiasing hint does not reach the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  std::vector<QRectF> drawn;
  // In this order the bottom axis's labels go first and win overlaps against the depth and left
  // axes.
  for (const AxisEdge& e : edges) DrawEdge(painter, proj, e, centre, pixelRatio, drawn);
  painter.restore();
}

}  // namespace pelvanor

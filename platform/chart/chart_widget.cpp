/*
 * TChart is the Qt widget that paints the chart model through DrawChart, exports it to images and
 * printers, and routes input. A press goes first to OnMouseDown, which can set CancelMouse. Next,
 * the first active tool that accepts it takes it. Otherwise DispatchClick handles image tools and
 * the clicked part, and a remaining click inside ChartRect starts a zoom or pan drag. Move and
 * release continue that drag. The layer state decides whether repaints and wheel scrolling happen.
 */
#include "platform/chart/chart_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QCursor>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "platform/chart/chart_image_tool.h"
#include "platform/chart/image_file.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_point_tools.h"

namespace pelvanor::chart {

namespace {

// ssDouble is never set here; mouseDoubleClickEvent adds it.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

TMouseButton ButtonOf(Qt::MouseButton button) {
  // Every button other than right and middle, extra buttons included, becomes mbLeft.
  return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

}  // namespace

TChart::TChart(QWidget* parent, TChartLayerState* layer) : QWidget(parent), Layer(layer ? layer : &DefaultLayer) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  if (OnChartCreated) OnChartCreated(*this);
}

void TChart::Repaint() {
  // update() only queues a paint event; a layer with ChartNoRepaint suppresses even that.
  if (!Layer->ChartNoRepaint) update();
}

void TChart::Draw(QPainter& painter, const QRect& target) {
  DrawChart(painter, *this, target);
  // Exports and printing also pass through here, so OnAfterDraw decorations appear in them.
  if (OnAfterDraw) OnAfterDraw(painter);
}

QImage TChart::TeeCreateBitmap(QSize size) {
  // An empty size means the widget's current size; the white fill serves as background wherever
  // DrawChart leaves pixels alone.
  if (size.isEmpty()) size = this->size();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Draw(painter, QRect(QPoint(0, 0), size));
  return image;
}

bool TChart::SaveToPictureFile(const QString& path, QSize size) {
  const QString suffix = path.section('.', -1).toLower();
  // Any suffix other than png, jpg or jpeg, including a path without a dot, saves as BMP; the
  // error text is dropped.
  const char* format = suffix == "png" ? "PNG" : (suffix == "jpg" || suffix == "jpeg") ? "JPG" : "BMP";
  std::string error;
  return SaveImageFile(TeeCreateBitmap(size), path, format, error);
}

QRect TChart::PrintRect(const QRect& page) const {
  // PrintMargins holds left, top, right and bottom percentages of the page. Example: page width
  // 1000 with margins 10 and 5 gives left 100, width 850.
  QRect r(page.left() + page.width() * PrintMargins[0] / 100, page.top() + page.height() * PrintMargins[1] / 100,
          page.width() * (100 - PrintMargins[0] - PrintMargins[2]) / 100,
          page.height() * (100 - PrintMargins[1] - PrintMargins[3]) / 100);
  if (PrintProportional && width() > 0 && height() > 0 && r.width() > 0 && r.height() > 0) {
    // Keeps the widget's aspect ratio at the top-left corner. Example: 850x600 for a 425x200
    // widget gives scales 2 and 3; 2 wins, giving 850x400.
    const double scale = std::min(static_cast<double>(r.width()) / width(), static_cast<double>(r.height()) / height());
    r.setSize(QSize(static_cast<int>(width() * scale), static_cast<int>(height() * scale)));
  }
  return r;
}

bool TChart::PrintOn(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  Draw(painter, PrintRect(QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size())));
  return painter.end();
}

bool TChart::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintOn(printer);
}

void TChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, rect());
  // The zoom rectangle is drawn over the chart while dragging; normalized() handles any drag
  // direction.
  if (Drag == TDrag::Zoom) {
    painter.setPen(ToQColor(ZoomPenColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(DragStart, DragLast).normalized());
  }
}

bool TChart::DispatchClick(TMouseButton button, TShiftState shift, int x, int y) {
  // Active image tools with OnClick see the click before anything else; only CancelMouse set
  // during their handler stops the dispatch.
  for (const auto& tool : ToolList())
    if (const auto* image = dynamic_cast<const TChartImageTool*>(tool.get());
        image && image->Active && image->OnClick && image->Rect(*this).Contains(x, y)) {
      image->OnClick(x, y);
      if (CancelMouse) return true;
    }
  const TChartClickedPart part = CalcClickedPart(x, y);
  switch (part.Part) {
    case cpLegend:
      for (const auto& item : Legend.Items)
        if (Legend.CheckBoxes && button == mbLeft && item.CheckRect.Contains(x, y)) {
          item.Series->Active = !item.Series->Active;
          if (LegendCheckEvent) LegendCheckEvent(*item.Series);
          Repaint();
        }
      if (OnClickLegend) OnClickLegend(button, shift, x, y);
      return true;
    case cpSeries:
      if (OnClickSeries) OnClickSeries(*part.ASeries, part.PointIndex, button, shift, x, y);
      return true;
    case cpAxis:
      if (OnClickAxis) OnClickAxis(*part.AAxis, button, shift, x, y);
      return true;
    default:
      if (OnClickBackground) OnClickBackground(button, shift, x, y);
      // Only a background click returns false, which lets mousePressEvent start a zoom or pan.
      return false;
  }
}

void TChart::mousePressEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
  const TMouseButton button = ButtonOf(event->button());
  const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
  // Cleared on each press so that handlers can cancel this press alone.
  CancelMouse = false;
  if (OnMouseDown) OnMouseDown(button, shift, x, y);
  if (CancelMouse) return;
  for (const auto& tool : ToolList())
    if (tool->Active && tool->MouseDown(*this, button, shift, x, y)) {
      Repaint();
      return;
    }
  if (DispatchClick(button, shift, x, y) || CancelMouse) return;
  if (!ChartRect.Contains(x, y)) return;
  if (button == mbLeft && AllowZoom) Drag = TDrag::Zoom;
  else if (button == mbRight && AllowPanning != pmNone) Drag = TDrag::Pan;
  DragStart = DragLast = QPoint(x, y);
}

void TChart::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
  if (OnMouseMove) OnMouseMove(shift, p.x(), p.y());
  bool repaint = false;
  for (const auto& tool : ToolList()) {
    if (!tool->Active || !tool->MouseMove(*this, shift, p.x(), p.y())) continue;
    // A marks-tip tool schedules a tooltip instead of asking for a repaint.
    if (const auto* tip = dynamic_cast<const TMarksTipTool*>(tool.get())) ShowMarksTip(*tip);
    else repaint = true;
  }
  if (repaint) Repaint();
  if (Drag == TDrag::Pan) {
    // Pans from the previous position; DragLast is updated below, so each move pans by its own
    // step.
    Pan(DragLast.x(), DragLast.y(), p.x(), p.y());
    if (OnScroll) OnScroll();
  }
  if (Drag != TDrag::None) {
    DragLast = p;
    Repaint();
  }
}

void TChart::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  for (const auto& tool : ToolList())
    if (tool->Active) tool->MouseUp(*this, p.x(), p.y());
  if (Drag == TDrag::Zoom) {
    // Dragging right and down zooms in; dragging left or up undoes the zoom.
    if (p.x() > DragStart.x() + 3 && p.y() > DragStart.y() + 3) {
      ZoomRect({DragStart.x(), DragStart.y(), p.x(), p.y()});
      if (OnZoom) OnZoom();
    } else if (p.x() < DragStart.x() - 3 || p.y() < DragStart.y() - 3) {
      UndoZoom();
      if (OnUndoZoom) OnUndoZoom();
    }
  }
  // Clearing the drag and repainting removes the zoom rectangle.
  Drag = TDrag::None;
  Repaint();
  if (OnMouseUp) OnMouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TChart::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TChartClickedPart part = CalcClickedPart(p.x(), p.y());
  if (part.Part == cpSeries && OnDblClickSeries)
    OnDblClickSeries(*part.ASeries, part.PointIndex, ButtonOf(event->button()),
                     ShiftOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
}

void TChart::wheelEvent(QWheelEvent* event) {
  // Counts whole notches of 120 units; partial steps from fine-grained wheels give 0 and are
  // ignored.
  const int delta = event->angleDelta().y() / 120;
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(delta, ShiftOf(event->modifiers(), event->buttons()), handled);
  if (handled || !Layer->ChartWheelScroll || delta == 0) return;
  // Scrolls the left and right axes by a tenth of the chart height per notch, at least 1 pixel; a
  // height of 300 gives 30.
  const int step = std::max(1, ChartRect.Height() / 10) * delta;
  for (TChartAxis* axis : {&LeftAxis, &RightAxis}) axis->Scroll(axis->IStartPos, axis->IStartPos + step);
  if (OnScroll) OnScroll();
  Repaint();
}

void TChart::ShowMarksTip(const TMarksTipTool& tool) {
  QToolTip::hideText();
  if (tool.Text.empty()) return;
  // The tip shows after the tool's delay if the mouse still rests on the same text.
  const QString text = QString::fromStdString(tool.Text);
  // With this as context the timer is dropped if the widget goes away; the lambda checks that the
  // tool is still in the list by address before reading it.
  QTimer::singleShot(std::max(0, tool.Delay), this, [this, &tool, text] {
    bool present = false;
    for (const auto& t : ToolList()) present = present || t.get() == &tool;
    if (present && tool.Active && QString::fromStdString(tool.Text) == text)
      QToolTip::showText(QCursor::pos(), text, this);
  });
}

void TChart::resizeEvent(QResizeEvent*) {
  if (OnResize) OnResize();
}

}  // namespace pelvanor::chart

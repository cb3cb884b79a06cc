/*
 * Draws the preview page and lets the mouse pick, move and resize the current item. paintEvent
 * paints a shadowed white paper from Paper(), then each item from last to first through DrawItem,
 * which renders the chart into an offscreen white image at ItemDrawScale of the paper's pixels per
 * inch, then may XOR-draw dotted margin lines through the front item's edges. A press brings the
 * item under the cursor to the front and records the grabbed part, each move rewrites that item's
 * PrintMargins and calls OnMarginsChanged, and release ends the drag. While a drag runs,
 * ItemRectOf gives the live drag rectangle for the front item.
 */
#include "chartext/ui/print_preview_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace pelvanor::chartext::ui {

using chart::TRectI;

namespace {

constexpr int kShadowSize = 4;

// Right and Bottom are treated as one past the last pixel, while QRect's two-point form takes
// inclusive corners; {0,0,10,10} becomes a 10 x 10 QRect at (0,0).
QRect ToQRect(const TRectI& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

TPrintMargins ItemMargins(const chart::TChart& item) {
  return {item.PrintMargins[0], item.PrintMargins[1], item.PrintMargins[2], item.PrintMargins[3]};
}

}  // namespace

TPrintPreviewPanel::TPrintPreviewPanel(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumSize(300, 200);
}

TRectI TPrintPreviewPanel::Paper() const {
  return PaperRect(PageSize.width(), PageSize.height(), width(), height());
}

TRectI TPrintPreviewPanel::ItemRectOf(const chart::TChart& item) const {
  // During a drag the front item follows DragRectNow rather than the rectangle recomputed from its
  // rewritten margins.
  if (Drag != dpNone && !Items.empty() && &item == Items.front()) return DragRectNow;
  return ItemRect(Paper(), ItemMargins(item));
}

void TPrintPreviewPanel::DrawItem(QPainter& painter, chart::TChart& item, const QRect& rect, bool smooth,
                                  double scale) {
  // The negated test also skips a NaN scale.
  if (rect.isEmpty() || !(scale > 0)) return;
  // Example: a 200 x 100 rect with smooth on gives a 400 x 200 image; with scale 1.5, s is 3 and
  // the chart draws into 133 x 66 chart pixels.
  const int oversample = smooth ? 2 : 1;
  QImage picture(rect.size() * oversample, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter itemPainter(&picture);
    const double s = scale * oversample;
    itemPainter.scale(s, s);
    item.Draw(itemPainter, QRect(0, 0, static_cast<int>(picture.width() / s), static_cast<int>(picture.height() / s)));
  }
  if (smooth) picture = picture.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter.drawImage(rect.topLeft(), picture);
}

double TPrintPreviewPanel::PaperPixelsPerInch() const {
  // Example: a paper 842 pixels wide on an 11.69 inch page gives about 72 pixels per inch; a zero
  // or negative width falls back to kChartPixelsPerInch.
  return PageInches.width() > 0 ? Paper().Width() / PageInches.width() : kChartPixelsPerInch;
}

void TPrintPreviewPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect paper = ToQRect(Paper());
  painter.fillRect(paper.translated(kShadowSize, kShadowSize), Qt::gray);
  painter.fillRect(paper, Qt::white);
  const double ppi = PaperPixelsPerInch();
  // Reverse order paints the front item last, so it lies on top.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it)
    DrawItem(painter, **it, ToQRect(ItemRectOf(**it)), Smooth, ItemDrawScale(ppi, (*it)->PrintDetail));
  if (ViewMargins && !Items.empty()) {
    // XOR keeps the dotted lines visible over any colour beneath; each line crosses the whole
    // paper.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    const TRectI r = ItemRectOf(*Items.front());
    painter.drawLine(r.Left, paper.top(), r.Left, paper.bottom());
    painter.drawLine(r.Right, paper.top(), r.Right, paper.bottom());
    painter.drawLine(paper.left(), r.Top, paper.right(), r.Top);
    painter.drawLine(paper.left(), r.Bottom, paper.right(), r.Bottom);
  }
}

void TPrintPreviewPanel::SelectAt(const QPoint& p) {
  // Items are tested from the front, so a click where items overlap keeps the current one; the
  // swap moves the old front item to index i.
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (ItemRectOf(*Items[i]).Contains(p.x(), p.y())) {
      std::swap(Items[0], Items[i]);
      if (OnMarginsChanged) OnMarginsChanged();
      update();
      return;
    }
}

void TPrintPreviewPanel::mousePressEvent(QMouseEvent* event) {
  if (Items.empty()) return;
  const QPoint p = event->position().toPoint();
  const TDragPart grabbed = HitTest(ItemRectOf(*Items.front()), p.x(), p.y(), AllowMove, AllowResize);
  // A press on an edge or corner of the current item keeps it current even if another item lies
  // there; plain clicks and right clicks select.
  if (grabbed == dpNone || grabbed == dpMove || event->button() == Qt::RightButton) SelectAt(p);
  if (event->button() != Qt::LeftButton) return;
  // Recomputed after SelectAt because the front item may have changed.
  PressRect = DragRectNow = ItemRectOf(*Items.front());
  Drag = HitTest(PressRect, p.x(), p.y(), AllowMove, AllowResize);
  Press = p;
}

void TPrintPreviewPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TRectI paper = Paper();
  // Moves with the right button held, outside the paper or with no items are ignored.
  if ((event->buttons() & Qt::RightButton) || !paper.Contains(p.x(), p.y()) || Items.empty()) return;
  if (Drag == dpNone) {
    SetCursorFor(HitTest(ItemRectOf(*Items.front()), p.x(), p.y(), AllowMove, AllowResize));
    const bool overItem = std::any_of(Items.begin(), Items.end(),
                                      [&](const chart::TChart* item) { return ItemRectOf(*item).Contains(p.x(), p.y()); });
    setToolTip(overItem ? "Use mouse to move or change size" : QString());
    return;
  }
  // Ctrl is passed to DragRect as the flag that keeps the rectangle's shape.
  const bool keepShape = event->modifiers() & Qt::ControlModifier;
  DragRectNow = DragRect(Drag, PressRect, DragRectNow, Press.x(), Press.y(), p.x(), p.y(), keepShape, paper);
  chart::TChart& item = *Items.front();
  // A dragged rectangle sets explicit margins, so the proportional layout is turned off.
  item.PrintProportional = false;
  // The margins are taken from the drag rectangle relative to the paper and copied into the chart
  // in order.
  const TPrintMargins margins = MarginsOf(DragRectNow, paper);
  std::copy(margins.begin(), margins.end(), item.PrintMargins.begin());
  if (OnMarginsChanged) OnMarginsChanged();
  update();
}

void TPrintPreviewPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Clearing Drag makes ItemRectOf return the margin-based rectangle again.
  Drag = dpNone;
  update();
}

void TPrintPreviewPanel::SetCursorFor(TDragPart part) {
  switch (part) {
    case dpLeft:
    case dpRight: setCursor(Qt::SplitHCursor); break;
    case dpTop:
    case dpBottom: setCursor(Qt::SplitVCursor); break;
    case dpTopLeft:
    case dpBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case dpTopRight:
    case dpBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    case dpMove: setCursor(Qt::OpenHandCursor); break;
    case dpNone: unsetCursor(); break;
  }
}

}  // namespace pelvanor::chartext::ui

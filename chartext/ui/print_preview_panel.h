// The print preview's page: the paper with its items (charts) drawn from the last to the first, so
// that the current (first) item lies on top. Clicking an item makes it the current one; its edges,
// corners and inside can be dragged to resize or move it, which rewrites its print margins.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "chartext/print_layout.h"
#include "platform/chart/chart_widget.h"

namespace pelvanor::chartext::ui {

// The kind of the 2D model section among the preview's items (always printed as a bitmap).
inline constexpr int kModelSectionPanelKind = 6;

class TPrintPreviewPanel : public QWidget {
 public:
  explicit TPrintPreviewPanel(QWidget* parent = nullptr);

  std::vector<chart::TChart*> Items;  // not owned; Items.front() is the current one
  QSize PageSize{1, 1};               // proportions of the printed page
  QSizeF PageInches{11.69, 8.27};     // the printed page's size (A4 landscape until told)
  bool AllowMove = true, AllowResize = true;
  bool ViewMargins = true;
  bool Smooth = false;  // items drawn from a bitmap of twice their size, smoothly reduced
  std::function<void()> OnMarginsChanged;  // after a drag changed the current item's margins

  chart::TRectI Paper() const;
  chart::TRectI ItemRectOf(const chart::TChart& item) const;
  // The item drawn by itself into rect of the painter, scale device pixels per chart pixel (see
  // ItemDrawScale); smooth draws it at twice the size and reduces it smoothly.
  static void DrawItem(QPainter& painter, chart::TChart& item, const QRect& rect, bool smooth, double scale);
  // Panel pixels per inch of the printed page.
  double PaperPixelsPerInch() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TDragPart Drag = dpNone;
  QPoint Press;
  chart::TRectI PressRect, DragRectNow;
  void SelectAt(const QPoint& p);
  void SetCursorFor(TDragPart part);
};

}  // namespace pelvanor::chartext::ui

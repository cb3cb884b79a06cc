#include "app/ui/rms_window.h"

#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/chart/chart_widget.h"

using pelvanor::chart::TChart;
using pelvanor::chart::TLineSeries;

Trmsiter::Trmsiter(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("rmsiter");
  setWindowTitle("RMS vs iteration");
  resize(320, 240);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Chart1 = new TChart(this);
  Chart1->setObjectName("Chart1");
  layout->addWidget(Chart1);
  Chart1->Legend.Visible = false;  // one untitled curve
  Series1 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
}

QPoint PlaceBesidePane(const QRect& mainFrame, const QRect& pane, const QSize& frame, const QRect& screen) {
  const int top = std::clamp(pane.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height()));
  if (mainFrame.right() + frame.width() <= screen.right()) return {mainFrame.right() + 1, top};
  return {std::max(screen.left(), pane.left() - frame.width()), top};
}

void Trmsiter::AddMisfit(double misfitPercent, bool showProgress, const QWidget& pane3D) {
  if (Series1->Count() == 0) {
    if (showProgress && !isVisible()) {
      const QRect pane(pane3D.mapToGlobal(QPoint(0, 0)), pane3D.size());
      const QScreen* screen = pane3D.screen();
      const QRect available = screen ? screen->availableGeometry() : pane3D.window()->frameGeometry();
      show();  // shown first, so that the frame around it counts in its size
      move(PlaceBesidePane(pane3D.window()->frameGeometry(), pane, frameGeometry().size(), available));
    }
    Series1->AddXY(1, misfitPercent);
  } else {
    Series1->AddXY(Series1->XValue(Series1->Count() - 1) + 1, misfitPercent);
  }
  Chart1->Repaint();
}

void Trmsiter::ClearSeries() {
  Series1->Clear();
  Chart1->Repaint();
}

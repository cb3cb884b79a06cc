/*
 * Plots the misfit of each inversion iteration as one line series in a small tool window. The
 * first point of a run places the window over the 3D pane and shows it. Every point recomputes the
 * label step of the iteration axis so that the labels stay few.
 */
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
  Chart1->BottomAxis.Title.Caption = "Iteration";
  Chart1->LeftAxis.Title.Caption = "Misfit, %";
  Chart1->BottomAxis.Increment = IterationLabelStep(0);
  Series1 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
}

QPoint PlaceOverPane(const QRect& mainFrame, const QRect& pane, const QSize& frame, const QRect& screen) {
  // Puts the right edge on the main frame's right edge unless that starts left of the pane.
  // Example: main frame right 1599 and width 320 give left 1280, but a pane starting at 1400 moves
  // it to 1400.
  const int left = std::max(pane.left(), mainFrame.right() + 1 - frame.width());
  // The max keeps clamp's upper bound at or above its lower bound when the window is wider than
  // the screen; the window then sits at the screen's left.
  const int x = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width()));
  const int y = std::clamp(pane.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height()));
  return {x, y};
}

double IterationLabelStep(int iterations) {
  constexpr int kMaxLabels = 8;
  double step = 1;
  // Traced for 20 iterations: 20/1 > 8 gives step 2 (k 0), 20/2 = 10 > 8 gives 5 (k 1, times 2.5),
  // and 20/5 = 4 stops, so the step is 5.
  for (int k = 0; iterations / step > kMaxLabels; ++k) step *= k % 3 == 1 ? 2.5 : 2;  // 1, 2, 5, 10, 20, 50, ...
  return step;
}

void Trmsiter::AddMisfit(double misfitPercent, bool showProgress, const QWidget& pane3D) {
  if (Series1->Count() == 0) {
    if (showProgress && !isVisible()) {
      const QRect pane(pane3D.mapToGlobal(QPoint(0, 0)), pane3D.size());
      const QScreen* screen = pane3D.screen();
      const QRect available = screen ? screen->availableGeometry() : pane3D.window()->frameGeometry();
      show();  // shown first, so that the frame around it counts in its size
      move(PlaceOverPane(pane3D.window()->frameGeometry(), pane, frameGeometry().size(), available));
    }
    Series1->AddXY(1, misfitPercent);
  } else {
    Series1->AddXY(Series1->XValue(Series1->Count() - 1) + 1, misfitPercent);
  }
  Chart1->BottomAxis.Increment = IterationLabelStep(Series1->Count());
  Chart1->Repaint();
}

void Trmsiter::ClearSeries() {
  Series1->Clear();
  hide();  // an empty chart shows nothing; the next run's first result brings the window back
}

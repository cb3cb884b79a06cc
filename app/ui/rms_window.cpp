#include "app/ui/rms_window.h"

#include <QVBoxLayout>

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
  Series1 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
}

void Trmsiter::AddMisfit(double misfitPercent, bool showProgress, const QWidget& mainWindow) {
  if (Series1->Count() == 0) {
    if (showProgress && !isVisible()) {
      const QRect frame = mainWindow.frameGeometry();
      move(frame.right() - frameGeometry().width() + 1, frame.top());
      show();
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

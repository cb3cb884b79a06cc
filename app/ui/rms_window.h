#pragma once
// The "RMS vs iteration" window `Trmsiter`: one point per inversion iteration, the misfit of the
// field in percent against the iteration number (whole numbers, axes titled).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace pelvanor::chart {
class TChart;
class TLineSeries;
}  // namespace pelvanor::chart

// Top-left corner of a window of size frame placed over the 3D pane (all in global coordinates):
// its right edge on the main window's right edge and its top on the pane's top, so that it covers
// neither the toolbar above the pane nor the data map (and its colour bar) left of it; a pane
// narrower than the window puts its left edge on the pane's; kept on the screen.
QPoint PlaceOverPane(const QRect& mainFrame, const QRect& pane, const QSize& frame, const QRect& screen);

// The step of the iteration labels for a chart of that many iterations: whole numbers 1, 2, 5,
// 10, 20, ... so that at most about eight labels show.
double IterationLabelStep(int iterations);

class Trmsiter : public QWidget {
  Q_OBJECT
public:
  explicit Trmsiter(QWidget* parent = nullptr);

  // Adds the misfit of the next iteration: x = 1 for the first point, else the last x + 1. Before
  // the first point, when showProgress is set and the window is hidden, it is placed over pane3D
  // (the main window's 3D pane, PlaceOverPane) and shown.
  void AddMisfit(double misfitPercent, bool showProgress, const QWidget& pane3D);
  // Empties the series and closes the window ("Start inversion" does before the run, an open of a
  // file after it, so that no empty window stays over the 3D pane).
  void ClearSeries();

  pelvanor::chart::TChart* Chart1;
  pelvanor::chart::TLineSeries* Series1;
};

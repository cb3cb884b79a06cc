#pragma once
// The "RMS vs iteration" window `Trmsiter`: one point per inversion result read, the misfit of
// the field in percent against the iteration number.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace pelvanor::chart {
class TChart;
class TLineSeries;
}  // namespace pelvanor::chart

// Top-left corner of a window of size frame placed beside the 3D pane (all in global
// coordinates): right of the main window, top level with the pane, when the screen has room there;
// otherwise with its right edge on the pane's left edge (over the data map), kept on the screen.
QPoint PlaceBesidePane(const QRect& mainFrame, const QRect& pane, const QSize& frame, const QRect& screen);

class Trmsiter : public QWidget {
  Q_OBJECT
public:
  explicit Trmsiter(QWidget* parent = nullptr);

  // Adds the misfit of the next iteration: x = 1 for the first point, else the last x + 1. Before
  // the first point, when showProgress is set and the window is hidden, it is placed beside
  // pane3D (the main window's 3D pane, PlaceBesidePane) and shown.
  void AddMisfit(double misfitPercent, bool showProgress, const QWidget& pane3D);
  // Empties the series ("Start inversion" does before the run, an open of a file after it).
  void ClearSeries();

  pelvanor::chart::TChart* Chart1;
  pelvanor::chart::TLineSeries* Series1;
};

#pragma once
// The "RMS vs iteration" window `Trmsiter`: one point per inversion result read, the misfit of
// the field in percent against the iteration number.

#include <QWidget>

namespace pelvanor::chart {
class TChart;
class TLineSeries;
}  // namespace pelvanor::chart

class Trmsiter : public QWidget {
  Q_OBJECT
public:
  explicit Trmsiter(QWidget* parent = nullptr);

  // Adds the misfit of the next iteration: x = 1 for the first point, else the last x + 1. Before
  // the first point, when showProgress is set and the window is hidden, it is placed with its top
  // right corner on the top right corner of mainWindow and shown.
  void AddMisfit(double misfitPercent, bool showProgress, const QWidget& mainWindow);
  // Empties the series ("Start inversion" does before the run).
  void ClearSeries();

  pelvanor::chart::TChart* Chart1;
  pelvanor::chart::TLineSeries* Series1;
};

#pragma once
// "UTM zone" (`Tutmfrm`): sets the project's signed UTM zone with a spin, a country list or a right
// click on a world picture. Callers put the zone in with SetZone, show the window modally and,
// unless Cancelled(), take the spin's value afterwards. The chosen zone is marked on the picture
// (its column in its hemisphere).

#include "survey/ui/ok_cancel_dialog.h"

class QCheckBox;
class QPainter;
class QComboBox;
class QSpinBox;
namespace pelvanor::chart {
class TChart;
class TPointSeries;
}  // namespace pelvanor::chart

class Tutmfrm : public OkCancelDialog {
  Q_OBJECT
public:
  explicit Tutmfrm(QWidget* parent = nullptr);

  // Shows the project's zone in SpinEdit1; a zone not fixed (kZoneNotFixed, or any value that
  // names no zone) leaves the spin as it is (30 in a new window).
  void SetZone(int zone);

  QSpinBox* SpinEdit1;               // the zone, -60..60, negative in the southern hemisphere
  QComboBox* ComboBox1;              // "Not available" and the countries
  QCheckBox* CheckBox1;              // "km/m units", checked and hidden
  pelvanor::chart::TChart* Chart1;   // the world picture; x over the zones, y over the latitudes

private:
  void ComboBox1Change(int index);
  void MarkChosenZone(QPainter& painter);
  void Chart1MouseDown(int button, int x, int y);
};

/*
 * Builds the "UTM zone" dialog around one signed zone kept in SpinEdit1. The country list and
 * right clicks on the chart write into the spin, and each change of the spin repaints the chart,
 * whose after-draw hook paints the chosen zone's column over the world picture. An invisible
 * two-point series fixes the chart's axes, and an image tool stretches the world picture over that
 * series, redrawing it whenever the chart is resized.
 */
#include "survey/ui/utm_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_widget.h"
#include "survey/ui/utm_world_picture.h"
#include "survey/utm.h"
#include "survey/utm_zone_table.h"

using namespace pelvanor;
using namespace pelvanor::chart;

Tutmfrm::Tutmfrm(QWidget* parent) : OkCancelDialog(parent) {
  setObjectName("utmfrm");
  setWindowTitle("UTM zone");
  setSizeGripEnabled(true);
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Zone"));
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setObjectName("SpinEdit1");
  // The range includes 0, which names no zone; MarkChosenZone then draws nothing.
  SpinEdit1->setRange(-60, 60);
  SpinEdit1->setValue(30);
  SpinEdit1->setToolTip("positive for northern semisphere\nnegative for southern semisphere");
  row->addWidget(SpinEdit1);
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setToolTip("Find UTM zone by country");
  // Item index equals the index into UtmZoneCountries(), which ComboBox1Change relies on to look
  // up the zone.
  for (const CountryZone& c : UtmZoneCountries())
    ComboBox1->addItem(QString::fromUtf8(c.Name.data(), int(c.Name.size())));
  row->addWidget(ComboBox1, 1);
  CheckBox1 = new QCheckBox("km/m units");
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setChecked(true);
  CheckBox1->hide();
  row->addWidget(CheckBox1);
  column->addLayout(row);

  Chart1 = new TChart(this);
  Chart1->setObjectName("Chart1");
  Chart1->setToolTip("Use right click on picture to select zone.");
  Chart1->setMinimumSize(640, 360);
  Chart1->Legend.Visible = false;
  Chart1->Title.Visible = false;
  Chart1->BottomAxis.Title.Caption = "zone";
  Chart1->AllowZoom = false;
  Chart1->AllowPanning = pmNone;
  auto& carrier = Chart1->AddSeries(std::make_unique<TPointSeries>());
  carrier.Pointer.Visible = false;
  // These two points span zone x 0.5..60 and latitude 90..-90, the same area DrawUtmWorldPicture
  // maps onto its pixels, so the axes and the picture agree.
  carrier.AddXY(0.5, 90);
  carrier.AddXY(60, -90);
  auto& map = Chart1->AddTool(std::make_unique<TChartImageTool>());
  map.Series = &carrier;
  // Drawn at the size it is shown, so that the zone numbers stay readable.
  map.OnResize = [&map](const TRectI& rect) {
    // At least 60 by 30 pixels, so a collapsed chart still gets a picture to draw.
    map.Picture = DrawUtmWorldPicture(QSize(std::max(rect.Width(), 60), std::max(rect.Height(), 30)));
  };
  column->addWidget(Chart1, 1);
  column->addWidget(ButtonBox);

  Chart1->OnAfterDraw = [this](QPainter& painter) { MarkChosenZone(painter); };
  // The repaint lets the marked column follow every spin change, whether it comes from typing, the
  // list or a click.
  connect(SpinEdit1, &QSpinBox::valueChanged, Chart1, [this] { Chart1->Repaint(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tutmfrm::ComboBox1Change);
  Chart1->OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { Chart1MouseDown(button, x, y); };
}

void Tutmfrm::SetZone(int zone) {
  // IsUtmZone rejects 0, kZoneNotFixed and anything beyond ±60, so the spin keeps its value
  // instead of clamping.
  if (IsUtmZone(zone)) SpinEdit1->setValue(zone);
}

void Tutmfrm::ComboBox1Change(int index) {
  const auto countries = UtmZoneCountries();
  // Index 0, the first entry, is skipped, and so is an out-of-range index such as -1 from an
  // emptied list.
  if (index > 0 && index < int(countries.size())) SpinEdit1->setValue(countries[index].Zone);
}

void Tutmfrm::MarkChosenZone(QPainter& painter) {
  const int zone = SpinEdit1->value();
  if (zone == 0) return;
  const int z = std::abs(zone);
  // The column spans z-0.5..z+0.5 on x and runs from the hemisphere's pole to the equator; zone
  // -20, for example, gives x 19.5..20.5 and latitude -90..0.
  const QPoint a(Chart1->BottomAxis.CalcPosValue(z - 0.5), Chart1->LeftAxis.CalcPosValue(zone > 0 ? 90 : -90));
  const QPoint b(Chart1->BottomAxis.CalcPosValue(z + 0.5), Chart1->LeftAxis.CalcPosValue(0));
  // Normalised because pixel y grows downward while latitude grows upward.
  const QRect column = QRect(a, b).normalized();
  painter.save();
  painter.fillRect(column, QColor(255, 170, 0, 120));
  painter.setPen(QPen(QColor(210, 60, 0), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(column);
  painter.restore();
}

void Tutmfrm::Chart1MouseDown(int button, int x, int y) {
  // Only the right button picks a zone; other clicks leave the spin unchanged.
  if (button != mbRight) return;
  // Pixel coordinates become axis values first; setValue clamps the result to -60..60.
  SpinEdit1->setValue(ZoneAtMapPoint(Chart1->BottomAxis.CalcPosPoint(x), Chart1->LeftAxis.CalcPosPoint(y)));
  Chart1->CancelMouse = true;
}

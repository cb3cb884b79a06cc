/*
 * Draws survey-line values over a chart, either as value bands beside each line rendered into an
 * image tool's picture (mode 0) or as coloured dots (mode 1). AttachToChart hooks the chart's
 * events and creates the label series, and ComputeBounds and ComputeScaling fill Settings with the
 * box, origin, range and scale. RebuildSeries turns each line into a series that also carries the
 * second graph in an extra value list. RenderOverlay rasterises the shown error series using
 * Settings and the Palette that BuildTexture derives from the stops, and clicks, the wheel and the
 * settings dialog render again.
 */
#include "views2d/ui/line_graph_overlay.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/number_text.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"
#include "views2d/overlay_geometry.h"
#include "views2d/overlay_scaling.h"
#include "views2d/triangle_raster.h"
#include "views2d/ui/overlay_settings_form.h"

namespace pelvanor::views2d {

namespace {

// Name of the extra value list on each line series; entry i holds the Second of the series' i-th
// added point.
constexpr const char* kSecondValues = "ser123";  // the second graph's values beside each point
// Steps asked of MakeStopPalette; DrawLineGraph hands at most this many palette colours to the
// rasteriser.
constexpr int kPaletteSteps = 256;

QColor Colour(TColor c, int alpha = 255) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c), alpha); }

// Chart units per screen pixel along an axis of the last drawing; 0 for an axis without length.
double UnitsPerPixel(const chart::TChartAxis& axis) {
  if (axis.IStartPos == axis.IEndPos) return 0;
  // The absolute value makes the result positive in either direction: Minimum 0, Maximum 100,
  // IStartPos 50 and IEndPos 450 give |100 / -400| = 0.25.
  return std::abs((axis.Maximum - axis.Minimum) / (axis.IStartPos - axis.IEndPos));
}

// A line segment of the picture with its colour and alpha.
struct OutlineSegment {
  QPointF a, b;
  QColor colour;
};

}  // namespace

setting::setting(chart::TChart& owner) : owner_(owner) {}

setting::~setting() = default;

void setting::AttachToChart() {
  // Defaults and the palette are set only while the stop list is empty, so settings read before
  // attaching survive.
  if (Settings.Colors.empty()) {
    SetOverlayDefaults(Settings);
    BuildTexture();
  }
  owner_.OnAfterDraw = [this](QPainter& painter) {
    if (!Lines.empty()) DrawColorLegend(painter);
  };
  owner_.OnMouseWheel = [this](int delta, chart::TShiftState, bool& handled) {
    // A positive delta counts as wheel up, zero or negative as wheel down, and the event is always
    // marked handled.
    delta > 0 ? WheelUp() : WheelDown();
    handled = true;
  };
  owner_.OnClickSeries = [this](chart::TChartSeries& series, int, chart::TMouseButton button, chart::TShiftState,
                                int, int) {
    if (button == chart::mbLeft) SeriesClick(series);
  };
  // Relabelled because FillLineEndLabels shows a title only while the line's series is Active.
  owner_.LegendCheckEvent = [this](chart::TChartSeries&) { RelabelLineEnds(); };
  owner_.AxisBehind = false;
  owner_.ZoomPenColor = chart::clBlack;
  owner_.Legend.Visible = true;
  // The picture is placed by the extent series, whose two corners RebuildSeries sets.
  if (ImageTool) ImageTool->Series = ExtentSeries;
  if (ExtentSeries) {
    ExtentSeries->Pointer.Style = chart::psNothing;
    ExtentSeries->ShowInLegend = false;
  }
  // The label series is created once; AddSeries takes ownership, and DetachFromChart only empties
  // it, so later attaches reuse it.
  if (!LabelSeries) {
    auto labels = std::make_unique<chart::TPointSeries>();
    labels->Pointer.Style = chart::psNothing;
    labels->Pointer.Visible = false;
    labels->ShowInLegend = false;
    labels->NoAutoX = labels->NoAutoY = true;
    labels->NotClickable = true;
    // LabelMarkText only turns the marks along each line's last segment; it leaves the text as
    // given.
    labels->OnGetMarkText = [this](int index, std::string& text) { LabelMarkText(index, text); };
    labels->Marks.Visible = labels->Marks.Transparent = labels->Marks.Clip = true;
    labels->Marks.Font.Height = -9;
    labels->Marks.Shadow.HorizSize = labels->Marks.Shadow.VertSize = 0;
    labels->Marks.Arrow.Color = chart::clBlack;
    labels->Marks.Callout.Brush.Color = chart::clBlack;
    labels->Marks.Callout.Arrow.Color = chart::clBlack;
    labels->Marks.Callout.ArrowHeadSize = 9;
    LabelSeries = &owner_.AddSeries(std::move(labels));
  }
}

// The line series leave the chart, while the label series stays on it, emptied.
void setting::DetachFromChart() {
  FreeSeries();
  if (LabelSeries) LabelSeries->Clear();
  owner_.OnMouseWheel = nullptr;
  owner_.OnClickSeries = nullptr;
  owner_.LegendCheckEvent = nullptr;
  owner_.AxisBehind = true;
}

void setting::ComputeBounds() {
  // Starting at plus or minus 1e19 lets the first point set every bound; with no points the bounds
  // keep these inverted values.
  Settings.XMin = Settings.YMin = 1e19;
  Settings.XMax = Settings.YMax = -1e19;
  for (const auto& line : Lines)
    for (const TLineGraphPoint& p : line) {
      Settings.XMin = std::min(Settings.XMin, p.X);
      Settings.XMax = std::max(Settings.XMax, p.X);
      Settings.YMin = std::min(Settings.YMin, p.Y);
      Settings.YMax = std::max(Settings.YMax, p.Y);
    }
  ComputeScaling();
}

void setting::ComputeScaling() {
  std::vector<double> values;
  for (const auto& line : Lines)
    for (const TLineGraphPoint& p : line) values.push_back(p.Value);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  const auto scaling = ComputeOverlayScaling(std::move(values), size.width(), size.height());
  // Without a scaling result the previous origin, range and scale are kept.
  if (!scaling) return;
  Settings.Origin = scaling->Origin;
  Settings.MinValue = scaling->MinValue;
  Settings.MaxValue = scaling->MaxValue;
  Settings.Scale = scaling->Scale;
}

void setting::FreeSeries() {
  for (chart::TChartSeries* series : LineSeries) owner_.RemoveSeries(series);
  LineSeries.clear();
}

void setting::FillSeries(chart::TChartSeries& series, const std::vector<TLineGraphPoint>& line) const {
  // The extra list is requested on every fill, and each added point's Second is written into its
  // last entry, taken as the entry of the point just added.
  chart::TChartValueList& second = series.AddValueList(kSecondValues);
  auto* error = dynamic_cast<chart::TErrorSeries*>(&series);
  for (const TLineGraphPoint& p : line) {
    // Points without a value are skipped, so a series can hold fewer points than its line, with
    // indices that differ from the line's.
    if (IsMissing(p.Value)) continue;
    // An error series carries the value as its error, which DrawLineGraph reads back through
    // ErrorValue; point series get a palette colour per point instead.
    if (error) error->AddXYError(p.X, p.Y, p.Value);
    else series.AddXY(p.X, p.Y, {}, ValueColor(p.Value));
    second.Values.back() = p.Second;
  }
}

// With both flags false only the picture and extent series are switched on; rebuild refills the
// existing series in place, while full, or a line count differing from the series count, recreates
// every series.
void setting::RebuildSeries(bool rebuild, bool full) {
  if (ImageTool) ImageTool->Transparent = false;
  if (ExtentSeries) ExtentSeries->Active = true;
  if (!rebuild && !full) return;
  if (Lines.size() != LineSeries.size()) full = true;
  if (!full) {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      LineSeries[i]->Clear();
      FillSeries(*LineSeries[i], Lines[i]);
    }
    owner_.Repaint();
    return;
  }
  // An axis without extent borrows the other one's: X 10..10 with Y 0..50 gives ex = ey = 50.
  const double ex = Settings.XMax != Settings.XMin ? std::abs(Settings.XMax - Settings.XMin) : std::abs(Settings.YMax - Settings.YMin);
  const double ey = Settings.YMax != Settings.YMin ? std::abs(Settings.YMax - Settings.YMin) : std::abs(Settings.XMax - Settings.XMin);
  if (ExtentSeries) {
    ExtentSeries->Clear();
    // The corners lie 30% of each extent beyond the bounds: X 0..100 puts them at -30 and 130.
    ExtentSeries->AddXY(Settings.XMin - 0.3 * ex, Settings.YMin - 0.3 * ey);
    ExtentSeries->AddXY(Settings.XMax + 0.3 * ex, Settings.YMax + 0.3 * ey);
  }
  FreeSeries();
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    std::unique_ptr<chart::TChartSeries> series;
    if (Settings.Mode == 0) {
      auto error = std::make_unique<chart::TErrorSeries>();
      // The values stand for offsets drawn in the overlay picture, not for bars on the y axis.
      error->ErrorPen.Visible = false;
      error->NoAutoY = true;
      series = std::move(error);
    } else {
      auto points = std::make_unique<chart::TPointSeries>();
      points->Pointer.Style = chart::psCircle;
      points->Pointer.HorizSize = points->Pointer.VertSize = Settings.PointerSize;
      points->Pointer.Pen.Visible = false;
      points->ColorEachPoint = true;
      series = std::move(points);
    }
    series->SeriesColor = chart::clBlack;
    series->Transparency = Settings.Transparency;
    series->Title = i < Titles.size() ? Titles[i] : std::string();
    series->SeriesEditorOff = true;
    FillSeries(*series, Lines[i]);
    LineSeries.push_back(&owner_.AddSeries(std::move(series)));
  }
  if (LabelSeries) owner_.MoveSeriesToEnd(LabelSeries);
  owner_.Repaint();
}

void setting::LabelLineEnds() {
  if (!LabelSeries || LineSeries.size() < Lines.size()) return;
  FillLineEndLabels();
}

void setting::RelabelLineEnds() {
  FillLineEndLabels();
  owner_.Repaint();
}

void setting::FillLineEndLabels() {
  if (!LabelSeries) return;
  LabelSeries->Clear();
  for (std::size_t i = 0; i < Lines.size() && i < LineSeries.size(); ++i) {
    // An empty line has no last point and gets no label.
    if (Lines[i].empty()) continue;
    // A line whose series is not Active keeps its label point, with empty text.
    const std::string title = LineSeries[i]->Active && i < Titles.size() ? Titles[i] : std::string();
    LabelSeries->AddXY(Lines[i].back().X, Lines[i].back().Y, title);
  }
}

void setting::LabelMarkText(int index, std::string& text) const {
  if (!LabelSeries || index < 0 || index >= static_cast<int>(Lines.size()) || Lines[index].size() < 2) return;
  const auto& line = Lines[index];
  const chart::TChartAxis& h = owner_.BottomAxis;
  const chart::TChartAxis& v = owner_.LeftAxis;
  const double xl = h.CalcPosValue(line.back().X), yl = v.CalcPosValue(line.back().Y);
  const double xb = h.CalcPosValue(line[line.size() - 2].X), yb = v.CalcPosValue(line[line.size() - 2].Y);
  const double length = std::hypot(xl - xb, yl - yb);
  // The angle comes from the last segment in pixels: acos of (yl - yb) / length, minus 90. A level
  // segment gives acos(0) = 90 and angle 0; one running straight down the screen gives acos(1) = 0
  // and angle -90.
  if (length != 0)
    LabelSeries->Marks.Angle =
        static_cast<int>(std::nearbyint(std::acos(-(yb - yl) / length) * 180 / std::numbers::pi)) - 90;
  (void)text;
}

TColor setting::ValueColor(double value) const {
  return OverlayValueColor(Palette, value, Settings.Origin, Settings.MinValue, Settings.MaxValue);
}

void setting::BuildTexture() {
  TOverlayStops stops{};
  TOverlayStopFlags enabled{};
  // Stops beyond the Colors list get colour 0 and stay disabled, as do flags beyond ColorEnabled.
  for (int i = 0; i < kOverlayStopCount; ++i) {
    stops[i] = i < static_cast<int>(Settings.Colors.size()) ? Settings.Colors[i] : 0;
    enabled[i] = i < static_cast<int>(Settings.ColorEnabled.size()) && Settings.ColorEnabled[i];
  }
  Palette = MakeStopPalette(kPaletteSteps, stops, enabled);
}

void setting::ResizeOverlay() {
  // Mode 1 only relabels the line ends; mode 0 also sizes the picture to the tool rectangle, never
  // below zero, and renders it.
  if (Settings.Mode == 1) LabelLineEnds();
  if (Settings.Mode == 1 || !ImageTool) return;
  const chart::TRectI r = ImageTool->Rect(owner_);
  ImageWidth = std::max(0, r.Width());
  ImageHeight = std::max(0, r.Height());
  RenderOverlay();
}

void setting::RenderOverlay() {
  if (!ImageTool) return;
  if (Palette.empty()) BuildTexture();
  LabelLineEnds();
  // Mode 1, or a picture of zero size, leaves the image tool's current picture in place.
  if (Settings.Mode == 1 || ImageWidth <= 0 || ImageHeight <= 0) return;
  QImage picture(ImageWidth, ImageHeight, QImage::Format_ARGB32);
  // Fully transparent, so the map shows wherever no band is drawn.
  picture.fill(Qt::transparent);
  for (chart::TChartSeries* series : LineSeries)
    if (series->Active && dynamic_cast<const chart::TErrorSeries*>(series)) DrawLineGraph(picture, *series);
  ImageTool->Picture = picture;
}

// Draws one error series: for each pair of neighbouring points it builds the band polygons between
// the line and the value offset, fans them into palette-coloured triangles in a CPU raster, copies
// the raster back, then strokes outlines with QPainter over the band.
void setting::DrawLineGraph(QImage& picture, const chart::TChartSeries& series) {
  const chart::TChartAxis& h = *series.GetHorizAxis();
  const chart::TChartAxis& v = *series.GetVertAxis();
  // A horizontal axis without length yields nothing; otherwise both axes' units per pixel are
  // stored in the members.
  if (h.IStartPos == h.IEndPos) return;
  XUnitsPerPixel = UnitsPerPixel(h);
  YUnitsPerPixel = UnitsPerPixel(v);
  const auto* error = dynamic_cast<const chart::TErrorSeries*>(&series);
  const int n = series.Count();
  if (!error || n == 0) return;
  const chart::TRectI r = ImageTool->Rect(owner_);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // A chart position as a pixel of the picture, which the tool mirrors along inverted axes.
  const auto pixel = [&](double x, double y) {
    // A chart pixel is scaled into the picture: r.Left 100 and width 400 with a 200-wide picture
    // map 200 to (200 - 100) * 200 / 400 = 50, or to 150 along an inverted axis.
    double column = (h.CalcPosValue(x) - r.Left) * double(picture.width()) / r.Width();
    double row = (v.CalcPosValue(y) - r.Top) * double(picture.height()) / r.Height();
    if (h.Inverted) column = picture.width() - column;
    if (v.Inverted) row = picture.height() - row;
    return QPointF(column, row);
  };
  const double origin = Settings.Origin;
  const auto texture = [&](double value) {
    return OverlayPosition(value, origin, Settings.MinValue, Settings.MaxValue);
  };
  // Transparency is a percentage: 40 gives lround(255 * 0.6) = 153.
  const int alpha = std::clamp(static_cast<int>(std::lround(255 * (1 - series.Transparency / 100.0))), 0, 255);
  const std::vector<double> xs(series.XValues.begin(), series.XValues.begin() + n);
  const std::vector<double> ys(series.YValues.begin(), series.YValues.begin() + n);
  // One normal per point, smoothed and computed with both axes' units per pixel.
  const std::vector<TOverlayNormal> normals = SmoothedLineNormals(xs, ys, XUnitsPerPixel, YUnitsPerPixel);
  const TOverlayOffset offset{origin, Settings.Scale, XUnitsPerPixel, YUnitsPerPixel};
  const chart::TChartValueList* second = series.ValueList(kSecondValues);

  RasterImage raster(picture.width(), picture.height(), 0);
  // The picture's 32-bit pixels are copied into the raster, so the triangles are drawn over what
  // it already holds.
  std::copy_n(reinterpret_cast<const uint32_t*>(picture.constBits()), raster.Pixels.size(), raster.Pixels.begin());
  const arofintM texels(Palette.begin(), Palette.begin() + std::min<std::size_t>(Palette.size(), kPaletteSteps));
  std::vector<OutlineSegment> outlines;
  const QColor outline = Colour(series.SeriesColor, alpha);
  const QColor secondColour = Colour(Settings.SecondColor);
  // The polygons between points i - 1 and i of the graph of values vals.
  const auto polygons = [&](int i, const auto& vals) {
    // The same builder serves both graphs: vals supplies the value at a point index, either the
    // error or the second value.
    const TOverlayVertex previousLine{xs[i - 1], ys[i - 1], origin}, currentLine{xs[i], ys[i], origin};
    return SegmentPolygons(previousLine, offset.At(xs[i - 1], ys[i - 1], vals(i - 1), normals[i - 1]), currentLine,
                           offset.At(xs[i], ys[i], vals(i), normals[i]), origin);
  };
  const auto value = [&](int i) { return error->ErrorValue(i); };
  const auto secondValue = [&](int i) { return second ? second->Values[i] : MissingValue; };
  for (int i = 1; i < n; ++i) {
    const auto shapes = polygons(i, value);
    for (const auto& shape : shapes) {
      std::vector<RasterVertex> corners;
      for (const TOverlayVertex& vertex : shape) {
        const QPointF p = pixel(vertex.X, vertex.Y);
        corners.push_back({p.x(), p.y(), texture(vertex.Value)});
      }
      // A shape of k corners is fanned from corner 0 into k - 2 triangles, e.g. four corners give
      // (0,1,2) and (0,2,3).
      for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        DrawPaletteTriangle(raster, corners[0], corners[k], corners[k + 1], texels, alpha);
    }
    // While the pen is visible, each shape's first edge, corners 0 and 1, and its base on the line
    // become outline segments.
    if (series.Pen.Visible)
      for (std::size_t s = 0; s < shapes.size(); ++s) {
        const auto& shape = shapes[s];
        outlines.push_back({pixel(shape[0].X, shape[0].Y), pixel(shape[1].X, shape[1].Y), outline});
        // The base on the line: corners 0 and 2 of the second triangle, else the last two corners.
        const bool secondTriangle = shapes.size() == 2 && s == 1;
        const TOverlayVertex& a = secondTriangle ? shape[0] : shape[shape.size() - 2];
        const TOverlayVertex& b = secondTriangle ? shape[2] : shape.back();
        outlines.push_back({pixel(a.X, a.Y), pixel(b.X, b.Y), outline});
      }
    // The second graph is outlined only where both ends of the segment have a value, and only
    // along the first edge of each of its shapes.
    if (!IsMissing(secondValue(i - 1)) && !IsMissing(secondValue(i)))
      for (const auto& shape : polygons(i, secondValue))
        outlines.push_back({pixel(shape[0].X, shape[0].Y), pixel(shape[1].X, shape[1].Y), secondColour});
  }
  std::copy(raster.Pixels.begin(), raster.Pixels.end(), reinterpret_cast<uint32_t*>(picture.bits()));
  QPainter painter(&picture);
  for (const OutlineSegment& segment : outlines) {
    // A zero-width pen draws a one-pixel cosmetic line.
    painter.setPen(QPen(segment.colour, 0));
    painter.drawLine(segment.a, segment.b);
  }
}

// Draws a 6-pixel strip under the chart legend with the palette's last entry at the top, then
// labels the maximum at the top, the minimum at the bottom and the origin halfway, each with a
// tick.
void setting::DrawColorLegend(QPainter& painter) {
  if (Palette.empty()) return;
  const int x0 = owner_.Legend.Rect.Left, y0 = owner_.Legend.Rect.Bottom + 15;
  // The strip ends 10 pixels above the chart bottom and stays between 20 and 150 pixels: bottom
  // 400 with y0 200 gives 190, cut to 150.
  const int height = std::max(20, std::min(150, owner_.ChartRect.Bottom - y0 - 10));
  const int high = static_cast<int>(Palette.size()) - 1;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int k = 0; k <= height; ++k) {
    // Row k takes palette entry high - r with r = lround(k * size / height): 256 entries and
    // height 150 give entry 255 at k = 0, 127 at k = 75 and 0 at k = 150.
    const int r = static_cast<int>(std::lround(double(k) * Palette.size() / height));
    painter.setPen(Colour(Palette[std::min(high, std::max(high - r, 0))]));
    painter.drawLine(x0, y0 + k, x0 + 6, y0 + k);
  }
  chart::TTeeFont font;
  font.Name = "small fonts";
  font.Size = 6;
  painter.setFont(chart::ToQFont(font));
  const QFontMetrics metrics(painter.font(), painter.device());
  const int h = metrics.height();
  painter.setPen(Qt::black);
  painter.setBackground(Qt::white);
  painter.setBackgroundMode(Qt::OpaqueMode);
  const auto text = [&](double value, int y) {
    painter.drawText(x0 + 12, y + metrics.ascent(), QString::fromStdString(FormatNumber(value, 0, 1)));
  };
  text(Settings.MaxValue, y0 - h / 2);
  text(Settings.MinValue, y0 + height - h / 2);
  text(Settings.Origin, y0 + height / 2 - h / 2);
  painter.setBackgroundMode(Qt::TransparentMode);
  for (int y : {y0, y0 + height / 2, y0 + height}) painter.drawLine(x0 + 7, y, x0 + 10, y);
  painter.restore();
}

// Clicks on anything but a line series are ignored. A black line turns to colour 255 while all
// others turn black; clicking a line that is not black makes every line black. The clicked series
// moves last on the chart and in LineSeries, so its band is drawn last.
void setting::SeriesClick(chart::TChartSeries& clicked) {
  if (std::find(LineSeries.begin(), LineSeries.end(), &clicked) == LineSeries.end()) return;
  const bool wasBlack = clicked.SeriesColor == chart::clBlack;
  for (chart::TChartSeries* series : LineSeries) series->SeriesColor = chart::clBlack;
  if (wasBlack) clicked.SeriesColor = 255;
  owner_.MoveSeriesToEnd(&clicked);
  std::stable_partition(LineSeries.begin(), LineSeries.end(), [&](auto* s) { return s != &clicked; });
  RenderOverlay();
  owner_.Repaint();
}

void setting::Wheel(bool up) {
  // Guards against a nested wheel call while one is still rendering or repainting.
  if (inWheel_) return;
  inWheel_ = true;
  OverlayWheel(Settings, up);
  // Mode 1 resizes the dots to PointerSize; other modes render the picture again.
  if (Settings.Mode == 1) {
    for (chart::TChartSeries* series : LineSeries)
      if (chart::TSeriesPointer* pointer = series->PointerOrNull())
        pointer->HorizSize = pointer->VertSize = Settings.PointerSize;
  } else {
    RenderOverlay();
  }
  owner_.Repaint();
  inWheel_ = false;
}

std::string setting::SettingsToText() const {
  std::string text;
  OverlaySettingsToText(Settings, text);
  return text;
}

void setting::SettingsFromText(const std::string& text) {
  // The palette is rebuilt only when the text was read.
  if (OverlaySettingsFromText(Settings, text)) BuildTexture();
}

void setting::ShowSettingsDialog(QWidget* owner) {
  if (Settings.Colors.empty()) SetOverlayDefaults(Settings);
  {
    Tgrsetfr dialog(Settings, owner);
    dialog.exec();
  }
  for (chart::TChartSeries* series : LineSeries)
    if (dynamic_cast<chart::TPointSeries*>(series)) series->Transparency = Settings.Transparency;
  BuildTexture();
  RenderOverlay();
  owner_.Repaint();
  if (OnSettingsChanged) OnSettingsChanged();
}

}  // namespace pelvanor::views2d

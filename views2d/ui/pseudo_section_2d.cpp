/*
 * A chart widget that draws the contour map held in Map, together with its colour bar, isoline
 * labels and cursor read-out. Points go into Map through AddPoint; Rebuild triangulates them and
 * refreshes the grid-point series. ViewChanged then computes plotted coordinates and the picture
 * extent, and records the contour picture into a QPicture. RefreshImage replays that picture, over
 * optional smooth bands, into the picture tool's image at the tool's pixel size, and AfterDraw
 * adds the colour bar and labels on top. Label placement and the cursor's value both read band
 * colours back from that image. In view modes 2 and 3 the picture tool and extent series are
 * handed to the line-graph overlay instead.
 */
#include "views2d/ui/pseudo_section_2d.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chartext/markup_painter.h"
#include "numerics/number_text.h"
#include "platform/chart/chart_legend_scroll_bar.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_series.h"
#include "views2d/colour_bar_scale.h"
#include "views2d/contour_colour_bar.h"
#include "views2d/contour_levels.h"
#include "views2d/contour_picture.h"
#include "views2d/contour_settings.h"
#include "views2d/contour_smooth.h"
#include "views2d/contour_triangulation.h"

namespace pelvanor::views2d {

namespace {

QColor Colour(TColor c) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)); }

TColor TColorOf(QRgb rgb) { return MakeTColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// Records the contour picture: polygons filled with brush and pen of their colour, lines with
// cosmetic 1-pixel pens, no anti-aliasing, so that every drawn pixel has exactly its colour.
class PainterCanvas : public ContourCanvas {
 public:
  explicit PainterCanvas(QPainter& painter) : painter_(painter) { painter_.setRenderHint(QPainter::Antialiasing, false); }
  // The outline uses the fill colour, so the edge pixels of a polygon take the same colour as its
  // inside.
  void FillPolygon(const PicturePolygon& points, TColor colour) override {
    QPen pen(Colour(colour), 0);
    painter_.setPen(pen);
    painter_.setBrush(Colour(colour));
    painter_.drawPolygon(ToQPolygon(points));
  }
  void Polyline(const PicturePolygon& points, TColor colour) override {
    painter_.setPen(QPen(Colour(colour), 0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(ToQPolygon(points));
  }

 private:
  QPainter& painter_;
  static QPolygon ToQPolygon(const PicturePolygon& points) {
    QPolygon polygon(static_cast<int>(points.size()));
    for (int i = 0; i < polygon.size(); ++i) polygon[i] = QPoint(points[i].x, points[i].y);
    return polygon;
  }
};

// The same font measures labels in PlaceIsolineLabels and draws them in DrawIsolineLabels; if the
// two differed, the placed boxes would not fit the text.
QFont LabelFont() {
  chart::TTeeFont font;
  font.Name = "Arial";
  font.Size = 6;
  return chart::ToQFont(font);
}

// A tool that draws nothing and runs a hook when the tools are drawn, before those after it: the
// line-graph overlay renders its picture there, with the axes of the drawing laid out.
class BeforeToolsHook : public chart::TChartTool {
 public:
  explicit BeforeToolsHook(std::function<void()> hook) : hook_(std::move(hook)) {}
  void Draw(QPainter&, const chart::TChartModel&) const override { hook_(); }

 private:
  std::function<void()> hook_;
};

std::unique_ptr<chart::TPointSeries> HiddenSeries() {
  auto series = std::make_unique<chart::TPointSeries>();
  series->ShowInLegend = false;
  return series;
}

}  // namespace

TPseudoSection2d::TPseudoSection2d(QWidget* parent) : chart::TChart(parent) {
  ColorBarFont.Name = "Small fonts";
  ColorBarFont.Size = 7;
  ColorBarFont.Height = -9;
  Title.Font.Name = "arial";
  Title.Font.Size = 8;
  Title.Text.clear();
  View3D = false;
  Color = BackWallColor = chart::clWhite;
  MarginUnits = chart::muPixels;
  Legend.Visible = false;
  Legend.CheckBoxes = true;
  for (chart::TChartAxis* axis : {&LeftAxis, &BottomAxis}) {
    axis->Grid.Visible = false;
    axis->Axis.Visible = false;
    axis->LabelsSeparation = 30;
    axis->MinorTickCount = 1;
    axis->LabelsFont.Size = 7;
    // Each axis leaves 3% of the plot free at both ends.
    axis->StartPosition = 3;
    axis->EndPosition = 97;
  }
  LeftAxis.Inverted = true;

  auto extent = HiddenSeries();
  extent->Pointer.Visible = false;
  // The extent series carries two corner points that the image tool stretches the picture over;
  // ViewChanged refills it.
  PictureExtent = &AddSeries(std::move(extent));
  auto tool = std::make_unique<chart::TChartImageTool>();
  tool->Series = PictureExtent;
  // A new tool size re-renders the image at the new pixel size.
  tool->OnResize = [this](const chart::TRectI&) { RefreshImage(); };
  PictureTool = &AddTool(std::move(tool));
  // Moved to the front so that the overlay resizes its picture before the image tool draws it.
  MoveToolToFront(&AddTool(std::make_unique<BeforeToolsHook>([this] {
    if (Map.ViewMode == 2 || Map.ViewMode == 3) LineGraphs.ResizeOverlay();
  })));

  auto boreholes = HiddenSeries();
  boreholes->Title = "quorv_ps_st";
  boreholes->Pointer.Style = chart::psDiagCross;
  boreholes->Pointer.HorizSize = boreholes->Pointer.VertSize = 5;
  boreholes->NoAutoX = boreholes->NoAutoY = true;
  BoreholeSeries = &AddSeries(std::move(boreholes));
  auto grid = HiddenSeries();
  grid->Title = "quorv_ps_grid";
  grid->Pointer.Style = chart::psCircle;
  grid->Pointer.HorizSize = grid->Pointer.VertSize = 2;
  grid->Pointer.Brush.Color = chart::clBlack;
  grid->Marks.Visible = true;
  grid->Marks.Transparent = true;
  grid->Marks.Font.Name = "Small fonts";
  grid->Marks.Font.Size = 7;
  grid->Marks.Frame.Visible = false;
  grid->Marks.Arrow.Visible = false;
  grid->Active = false;
  GridPointSeries = &AddSeries(std::move(grid));

  // White legend scroll bar with a silver thumb, 7 pixels wide (the defaults of the bar).
  AddTool(std::make_unique<chart::TLegendScrollBar>());

  for (multigraph* curves : {&CurvesA, &CurvesB}) {
    curves->SetDefaults();
    curves->Owner = this;
  }
  // Map defaults come before ApplyViewMode, which reads Map.ViewMode.
  SetDefaults();
  OnAfterDraw = [this](QPainter& p) { AfterDraw(p); };
  OnMouseMove = [this](chart::TShiftState, int x, int y) { ChartMouseMove(x, y); };
  OnMouseDown = [this](chart::TMouseButton b, chart::TShiftState s, int x, int y) { ChartMouseDown(b, s, x, y); };
  // Zoom, unzoom, scroll and any axis change all alter the plotted extent, so each one records the
  // picture again.
  OnZoom = OnUndoZoom = OnScroll = [this] { ViewChanged(); };
  LeftAxis.OnChange = BottomAxis.OnChange = [this](chart::TChartAxis&) { ViewChanged(); };
  OnGetLegendPos = [this](int& left, int& top) { PlaceLegend(left, top); };
  BuildPopupMenu();
  ApplyViewMode();
  // Runs last, so the program's hooks see a fully built map.
  if (OnMapCreated) OnMapCreated(*this);
}

TPseudoSection2d::~TPseudoSection2d() = default;

void TPseudoSection2d::SetDefaults() {
  Map.SetDefaults();
  ApplyMargins();
}

void TPseudoSection2d::ApplyMargins() {
  MarginLeft = Map.MarginLeft;
  MarginRight = Map.MarginRight;
  MarginTop = Map.MarginTop;
  MarginBottom = Map.MarginBottom;
}

void TPseudoSection2d::ReadMargins() {
  Map.MarginLeft = MarginLeft;
  Map.MarginRight = MarginRight;
  Map.MarginTop = MarginTop;
  Map.MarginBottom = MarginBottom;
  // Also captures whether the grid points are shown; SettingsToText calls this before it writes
  // Map.
  Map.GridPointsActive = GridPointSeries->Active;
}

void TPseudoSection2d::AddPoint(const std::string& label, std::uint8_t flag, double x, double y, double value) {
  Map.AddPoint(label, flag, x, y, value);
}

void TPseudoSection2d::Rebuild(bool changed) {
  // The trimming measures on screen proportions: the plot's, or the window's before a layout.
  const chart::TRectI& r = ChartRect;
  // With a plot 400 pixels wide and 300 high, PlotAspect = 300 / 400 = 0.75.
  if (r.Width() > 0 && r.Height() > 0) Map.PlotAspect = static_cast<double>(r.Height()) / r.Width();
  else if (width() > 0 && height() > 0) Map.PlotAspect = static_cast<double>(height()) / width();
  // A failed rebuild clears the recorded picture, so the previous map is not replayed.
  if (!views2d::Rebuild(Map, changed)) ContourPicture = QPicture();
  RefreshGridPoints(changed);
}

void TPseudoSection2d::RefreshGridPoints(bool changed) {
  chart::TPointSeries& series = *GridPointSeries;
  // Map.Points starts at index 1: with PointCount 5 the series gets 4 points and label i goes to
  // entry i - 1. A full refill happens on a change, or when the series is active but empty;
  // otherwise only the labels are refreshed.
  if (changed || (series.Active && series.Count() == 0)) {
    series.Clear();
    series.Pointer.Visible = true;
    for (int i = 1; i < Map.PointCount; ++i) series.AddXY(Map.Points[i].dataX, Map.Points[i].dataY, Map.Points[i].label);
  } else if (series.Active) {
    for (int i = 1; i < Map.PointCount && i <= static_cast<int>(series.Labels.size()); ++i) series.Labels[i - 1] = Map.Points[i].label;
  }
}

void TPseudoSection2d::UpdateLevels() { views2d::UpdateLevels(Map); }

void TPseudoSection2d::UpdatePlottedCoordinates() {
  // A logarithmic axis plots log10, or the linear-logarithmic transform in that mode.
  const auto plotted = [](const chart::TChartAxis& axis, double v) {
    if (!axis.Logarithmic) return v;
    if (axis.LinLogMode) return chart::LinLogForward(v, axis.LinLogConstant);
    // On a plain log axis 100 plots at 2, and values of 0 or less pass through unchanged.
    return v > 0 ? std::log10(v) : v;
  };
  for (int i = 1; i < Map.PointCount; ++i) {
    dVertex3d& p = Map.Points[i];
    p.x = plotted(BottomAxis, p.dataX);
    p.y = plotted(LeftAxis, p.dataY);
  }
}

void TPseudoSection2d::ViewChanged() {
  ApplyPictureTransparency();
  // The transparency is applied even on an early return. Nothing is recorded in modes 2 and 3,
  // with fewer than two points (index 0 is unused), or while the picture tool is off.
  if (Map.ViewMode > 1 || Map.PointCount <= 2 || !PictureTool->Active) return;
  double x0 = Map.Points[1].dataX, x1 = x0, y0 = Map.Points[1].dataY, y1 = y0;
  for (int i = 2; i < Map.PointCount; ++i) {
    x0 = std::min(x0, Map.Points[i].dataX);
    x1 = std::max(x1, Map.Points[i].dataX);
    y0 = std::min(y0, Map.Points[i].dataY);
    y1 = std::max(y1, Map.Points[i].dataY);
  }
  // With points (0, 5) and (10, 2) the extent series spans (0, 2) to (10, 5).
  PictureExtent->Clear();
  PictureExtent->AddXY(x0, y0);
  PictureExtent->AddXY(x1, y1);
  UpdatePlottedCoordinates();
  // The scale is updated after the plotted coordinates change, and the picture is recorded after
  // both.
  Map.UpdateScale();
  ContourPicture = QPicture();
  {
    QPainter painter(&ContourPicture);
    PainterCanvas canvas(painter);
    DrawContourPicture(Map, canvas);
  }
  // Invalidating the last placement makes the next draw place the isoline labels again.
  labelPlacement_ = {-1, -1, -1, -1};
  RefreshImage();
}

QSize TPseudoSection2d::PictureSize() const {
  const chart::TRectI r = PictureTool->Rect(*this);
  if (r.Width() > 1 && r.Height() > 1) return {r.Width(), r.Height()};
  // Before the tool is laid out, the window minus the margins is used, at least 64 pixels each
  // way.
  return {std::max(64, width() - MarginLeft - MarginRight), std::max(64, height() - MarginTop - MarginBottom)};
}

void TPseudoSection2d::RefreshImage() {
  if (Map.ViewMode == 2 || Map.ViewMode == 3) {
    LineGraphs.ResizeOverlay();
    Repaint();
    return;
  }
  // Leaving an empty image hides the picture when there is nothing to draw: fewer than three
  // triangles or a zero range.
  if (Map.ViewMode > 1 || Map.TriangleCount < 3 || Map.XRange <= 0 || Map.YRange <= 0) {
    PictureTool->Picture = QImage();
    Repaint();
    return;
  }
  const QSize size = PictureSize();
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  if (Map.SmoothMode) {
    RasterImage bands(size.width(), size.height(), 0);
    RenderSmoothBands(Map, bands);
    // The smooth bands are copied pixel for pixel into the image's buffer, and the contour picture
    // is then drawn over them.
    std::copy(bands.Pixels.begin(), bands.Pixels.end(), reinterpret_cast<uint32_t*>(image.bits()));
  }
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Picture units, y up, onto the image's pixels, row 0 at the top.
    painter.translate(0, size.height());
    // With PictureWidth 1000 and an image 500 pixels wide, x is scaled by 0.5. The negative y
    // scale together with the translation puts picture y 0 on the image's bottom row.
    painter.scale(static_cast<double>(size.width()) / Map.PictureWidth, -static_cast<double>(size.height()) / Map.PictureHeight);
    painter.drawPicture(0, 0, ContourPicture);
  }
  PictureTool->Picture = image;
  Repaint();
}

void TPseudoSection2d::ApplyViewMode() {
  const int mode = Map.ViewMode;
  const bool contour = mode <= 1;
  if (mode == 0)
    for (chart::TChartAxis* axis : {&LeftAxis, &BottomAxis}) axis->Automatic = axis->AutomaticMinimum = axis->AutomaticMaximum = true;
  CurvesA.FreeCurves();
  CurvesB.FreeCurves();
  LineGraphs.DetachFromChart();
  LeftAxis.Inverted = mode == 0;
  Legend.Visible = !contour;
  // Mode 3 switches the picture tool off. The background is shown from mode 1 on, and only when a
  // picture is loaded.
  PictureTool->Active = mode != 3;
  PictureTool->Picture = QImage();
  if (BackgroundTool) BackgroundTool->Active = mode >= 1 && !BackgroundTool->Picture.isNull();
  if (contour) PictureExtent->Clear();
  if (!contour) GridPointSeries->Clear();
  LeftAxis.Title.Caption = mode == 0 ? "sp, m" : "Y, m";
  BottomAxis.Title.Caption = "X, m";
  OnMouseWheel = nullptr;
  // The draw and legend hooks are set again here, after the overlay has been detached, and
  // attached in the graph modes.
  OnAfterDraw = [this](QPainter& p) { AfterDraw(p); };
  if (mode == 2 || mode == 3) {
    LineGraphs.ImageTool = PictureTool;
    LineGraphs.ExtentSeries = PictureExtent;
    LineGraphs.AttachToChart();
    LineGraphs.Settings.Mode = mode == 2 ? 0 : 1;
  }
  OnGetLegendPos = [this](int& left, int& top) { PlaceLegend(left, top); };
  ApplyPictureTransparency();
  RefreshImage();
}

void TPseudoSection2d::PlaceLegend(int& left, int& top) {
  // The legend is laid out before the plot rectangle of this drawing; before the first one there
  // is none yet, and the chart's own placement (right edge) stands.
  if (ChartRect.Right <= ChartRect.Left) return;
  left = ChartRect.Right + 15;
  top = ChartRect.Top;
}

std::string TPseudoSection2d::SettingsToText() {
  ReadMargins();
  return ContourSettingsToText(Map);
}

void TPseudoSection2d::SettingsFromText(const std::string& text) {
  if (!ContourSettingsFromText(Map, text)) return;
  ApplyMargins();
  GridPointSeries->Active = Map.GridPointsActive;
}

void TPseudoSection2d::AfterDraw(QPainter& painter) {
  // Without triangles (points on one line) the map draws nothing and its levels are those of the
  // data shown before: no colour bar then.
  if (Map.ViewMode > 1 || Map.PointCount < 3 || Map.TriangleCount < 3) return;
  if (Map.ColorBarVisible) DrawColorBar(painter, ChartRect.Right + 10, ChartRect.Top, ChartRect.Height(), 15);
  if (Map.IsolineLabels && Map.IsolinesVisible) PlaceIsolineLabels(painter);
}


void TPseudoSection2d::PlaceIsolineLabels(QPainter& painter) {
  const chart::TRectI r = PictureTool->Rect(*this);
  const std::array<int, 4> placement{r.Left, r.Top, r.Width(), r.Height()};
  const QImage& picture = PictureTool->Picture;
  // Placement runs again only when the tool rectangle has moved or resized since the last pass,
  // and only when the image already has that size; otherwise the previous labels are drawn again.
  if (placement != labelPlacement_ && !picture.isNull() && picture.width() == r.Width() && picture.height() == r.Height()) {
    labelPlacement_ = placement;
    IsolineLabelList.clear();
    const QRect visible = QRect(r.Left, r.Top, r.Width(), r.Height()).intersected(
        QRect(ChartRect.Left, ChartRect.Top, ChartRect.Width() + 1, ChartRect.Height() + 1));
    labelArea_ = visible;
    // The picture as the tool draws it: mirrored along inverted axes.
    const QImage shown = picture.mirrored(BottomAxis.Inverted, LeftAxis.Inverted).convertToFormat(QImage::Format_ARGB32);
    const std::vector<LevelLabel> labels = LabelLevels(Map);
    LabelRaster raster{visible.width(), visible.height(),
                       std::vector<int>(static_cast<std::size_t>(std::max(0, visible.width() * visible.height())), -1)};
    for (int row = 0; row < raster.height; ++row) {
      for (int column = 0; column < raster.width; ++column) {
        const QRgb p = shown.pixel(visible.left() + column - r.Left, visible.top() + row - r.Top);
        // Only opaque pixels count. A pixel whose colour matches several labels keeps the last
        // index that matches.
        if (qAlpha(p) != 255) continue;
        const TColor colour = TColorOf(p);
        for (std::size_t i = 0; i < labels.size(); ++i)
          if (labels[i].colour == colour) raster.Set(column, row, static_cast<int>(i));
      }
    }
    const QFontMetrics metrics(LabelFont(), painter.device());
    IsolineLabelList = views2d::PlaceIsolineLabels(raster, labels, [&metrics](const std::string& text) {
      return std::pair{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
    });
  }
  DrawIsolineLabels(painter);
}

void TPseudoSection2d::DrawIsolineLabels(QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QFont font = LabelFont();
  painter.setFont(font);
  const QFontMetrics metrics(font, painter.device());
  const int e = metrics.horizontalAdvance("1");
  for (const tmet& label : IsolineLabelList) {
    const QString text = QString::fromStdString(label.text);
    // The box has half the text width plus one digit of padding on each side: text 20 pixels wide
    // with a digit of 4 gives w = 14, so the box is 28 pixels wide.
    const int w = metrics.horizontalAdvance(text) / 2 + e, h = metrics.height() / 2;
    painter.save();
    painter.translate(labelArea_.left() + label.column, labelArea_.top() + label.row);
    // Vertical labels are turned to read bottom to top around their centre.
    if (label.vertical) painter.rotate(-90);
    painter.setPen(Colour(label.colour));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRect(-w, -h, 2 * w, 2 * h), w / 2.0, h / 2.0);
    painter.setPen(Qt::black);
    painter.drawText(QRect(-w, -h, 2 * w, 2 * h), Qt::AlignCenter, text);
    painter.restore();
  }
  painter.restore();
}

void TPseudoSection2d::DrawColorBar(QPainter& painter, int x, int y, int h, int w) {
  const QFont font = chart::ToQFont(ColorBarFont);
  const QFontMetrics metrics(font, painter.device());
  const ColourBarLayout layout = LayoutColourBar(Map, y, h, metrics.height());
  if (layout.bands.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (Map.SmoothMode) {
    TGradPalette palette = Map.FillPalette;
    const arofintM table = palette.GetColors(1023);
    const int last = static_cast<int>(table.size()) - 1;
    for (int j = y; j <= y + h; ++j) {
      // The top row takes the last table colour and the bottom row colour 0: with h = 200 and last
      // = 1023, row y + 100 gives 511.5, which nearbyint rounds to 512.
      const double index = std::clamp(last - last * static_cast<double>(j - y) / h, 0.0, static_cast<double>(last));
      painter.setPen(Colour(table[static_cast<int>(std::nearbyint(index))]));
      painter.drawLine(x, j, x + w, j);
    }
  } else {
    // Each band reaches one pixel further right and down, so adjacent bands meet with no gap.
    for (const ColourBarBand& band : layout.bands) painter.fillRect(x, band.top, w + 1, band.bottom - band.top + 1, Colour(band.colour));
  }
  painter.setFont(font);
  for (const ColourBarLabel& label : layout.labels) {
    painter.setPen(Colour(label.tickColour));
    painter.drawLine(x + w, label.row, x + w + 3, label.row);
    // Hidden labels still get their 3-pixel tick.
    if (!label.shown) continue;
    painter.setPen(Qt::black);
    painter.drawText(x + w + 6, label.textTop + metrics.ascent(), QString::fromStdString(label.text));
  }
  chart::TTeeFont titleFont = ColorBarFont;
  titleFont.Size += 2;
  // The title font grows by 2 away from zero: a Height of -9 becomes -11. The title sits above the
  // bar by its own height plus 3 pixels.
  titleFont.Height = titleFont.Height < 0 ? titleFont.Height - 2 : titleFont.Height + 2;
  const QFontMetrics titleMetrics(chart::ToQFont(titleFont), painter.device());
  const int titleWidth = chartext::MarkupTextExtent(painter, ColorBarTitle, titleFont).Width;
  chartext::DrawMarkupText(painter, ColourBarTitleLeft(x, titleWidth, ChartWidth), y - titleMetrics.height() - 3,
                           ColorBarTitle, titleFont);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(x, y, w, h);
  painter.restore();
}

void TPseudoSection2d::UpdateCursorZone(int x, int y) {
  const chart::TRectI& r = ChartRect;
  const bool inRows = r.Top <= y && y <= r.Bottom, inColumns = r.Left <= x && x <= r.Right;
  // A point outside every test, such as a corner beyond both the rows and the columns, leaves
  // CursorZone as it was.
  if (r.Left < x && x <= r.Right && inRows) CursorZone = 0;
  else if (x < r.Left && inRows) CursorZone = 1;
  else if (inColumns && y < r.Top) CursorZone = 3;
  else if (inColumns && y > r.Bottom) CursorZone = 4;
  else if (x > r.Right && inRows) CursorZone = 2;
}

void TPseudoSection2d::ChartMouseMove(int x, int y) {
  CursorX = BottomAxis.CalcPosPoint(x);
  CursorY = LeftAxis.CalcPosPoint(y);
  UpdateCursorZone(x, y);
  CursorXYText = FormatNumber(CursorX, 0, 1);
  CursorXYText += ' ';
  // y as the left axis labels it: (value + offset) x factor, the offset left out on a log axis.
  const double offset = LeftAxis.Logarithmic ? 0.0 : LeftAxis.DisplayOffset;
  // With CursorY 10, offset 2 and factor 0.5 the text shows (10 + 2) x 0.5 = 6.
  CursorXYText += FormatNumber((CursorY + offset) * LeftAxis.DisplayFactor, 0, 1);
  CursorValueText.clear();
  const QImage& picture = PictureTool->Picture;
  if (Map.ViewMode <= 1 && x >= 0 && y > 0 && !picture.isNull()) {
    const QPoint p = PictureTool->PicturePixel(*this, x, y);
    // The value is looked up from the colour of the opaque image pixel under the cursor, and only
    // in the contour modes.
    if (picture.valid(p) && qAlpha(picture.pixel(p)) == 255) CursorValueText = views2d::CursorValueText(Map, TColorOf(picture.pixel(p)));
  }
  if (OnCursorInfo) OnCursorInfo(*this);
}

void TPseudoSection2d::ChartMouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y) {
  UpdateCursorZone(x, y);
  // The popup menu of the margins; no zoom follows the click.
  if (button == chart::mbRight && !(shift & chart::ssShift) && CursorZone != 0) {
    CancelMouse = true;
    ShowPopup(*this);
  }
}

}  // namespace pelvanor::views2d

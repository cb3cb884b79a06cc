/*
 * Shows a two-dimensional model section as coloured cells on a chart and turns mouse, key and menu
 * input into edits of the shared SectionModel. Mouse and key handlers find the area and cell under
 * the pointer, pass them to the model and hand the event bits it returns to Fire, which calls the
 * owner's callbacks and repaints. Drawing runs through the chart's hooks: PaintCells draws a
 * cached picture of the cells before the series, rendered again when pictureDirty_, the visible
 * rectangle or the model's revision changes, and DrawColorBar adds the bar, its ticks and the
 * cursor marker afterwards. Setters mark the picture dirty, and the three popup menus are built
 * once and dispatched by item index.
 */
#include "views2d/ui/model_section_widget.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chartext/markup_painter.h"
#include "chartext/ui/chart_mouse_extension.h"
#include "chartext/ui/print_preview_form.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_series.h"
#include "platform/widgets/refused_apply.h"
#include "views2d/colour_bar_scale.h"
#include "views2d/section_picture.h"
#include "views2d/section_settings.h"
#include "views2d/ui/range_input.h"
#include "views2d/ui/section_setup_form.h"

namespace pelvanor::views2d {

namespace {

QColor Colour(TColor c) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)); }

// The 8 x 8 dot pattern of selected cells: dots at columns 0 and 4 of rows 1 and 5.
QBrush HatchBrush(TColor cell, TColor selection, bool inverted) {
  QColor dots = Colour(selection);
  if (inverted || selection == 16777215)
    dots = TColorRed(cell) + TColorGreen(cell) + TColorBlue(cell) < 384 ? Qt::white : Qt::black;
  QImage pattern(8, 8, QImage::Format_RGB32);
  pattern.fill(Colour(cell));
  for (int y : {1, 5})
    for (int x : {0, 4}) pattern.setPixelColor(x, y, dots);
  return QBrush(pattern);
}

// Windows key codes of the keys the section handles.
int KeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_S: return 83;
    case Qt::Key_V: return 86;
    case Qt::Key_X: return 88;
    case Qt::Key_Z: return 90;
    // Other keys give 0 and go to the chart's own handling.
    default: return 0;
  }
}

// Keeps only the modifier and mouse-button bits the model reads.
int SectionShiftOf(chart::TShiftState s) { return s & (kShift | kAlt | kCtrl | kLeftButton | kRightButton | kMiddleButton); }

QString Number(double v) { return QString::fromStdString(FormatNumber(v, 0, 1)); }

// Both corners lie inside the QRect: Left 10 and Right 19 give a width of 10.
QRect ToQRect(const chart::TRectI& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)); }

}  // namespace

TTModelSection2d::TTModelSection2d(QWidget* parent) : chart::TChart(parent) {
  ColorBarFont.Name = "Small fonts";
  ColorBarFont.Size = 7;
  ColorBarFont.Height = -9;
  Title.Font.Name = "Small fonts";
  Title.Font.Size = 7;
  Title.Font.Height = -9;
  View3D = false;
  Legend.Visible = false;
  Color = BackWallColor = chart::clWhite;
  MarginUnits = chart::muPixels;
  AllowZoom = false;
  AllowPanning = chart::pmNone;
  for (chart::TChartAxis* axis : {&LeftAxis, &BottomAxis}) {
    axis->Grid.Visible = false;
    axis->Axis.Visible = false;
    axis->StartPosition = 5;
    axis->MinorTickCount = 1;
    axis->LabelsSeparation = 50;
  }
  // SetAxes later sets this from the section's axes.
  LeftAxis.Inverted = true;
  // The ruler is switched on only when the chart has a mouse extension.
  if (auto* tools = chartext::ui::TChartMouseExtension::Of(*this)) tools->RulerEnabled = true;
  auto extent = std::make_unique<chart::TPointSeries>();
  extent->Pointer.Visible = false;
  extent->ShowInLegend = false;
  // Its two invisible corners, set by SetExtent, give the chart the model's extent.
  ExtentSeries = &AddSeries(std::move(extent));
  ApplyMargins();
  // Cells are painted before the series, and the colour bar after everything, followed by any
  // owner overlays.
  OnBeforeDrawSeries = [this](QPainter& p) { PaintCells(p); };
  OnAfterDraw = [this](QPainter& p) {
    DrawColorBar(p);
    if (OnDrawOverlays) OnDrawOverlays(p);
  };
  OnMouseDown = [this](chart::TMouseButton b, chart::TShiftState s, int x, int y) { SectionMouseDown(b, s, x, y); };
  OnMouseMove = [this](chart::TShiftState s, int x, int y) { SectionMouseMove(s, x, y); };
  OnMouseUp = [this](chart::TMouseButton b, chart::TShiftState s, int x, int y) { SectionMouseUp(b, s, x, y); };
  // The range and text prompts are replaceable members; these defaults open dialogs over the
  // widget.
  InputMinMax = [this](const QString& caption, double& lo, double& hi, bool bounded, complexM bounds) {
    return AskMinMax(this, caption, lo, hi, bounded, bounds);
  };
  InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
    return AskText(this, caption, prompt, text);
  };
  BuildMenus();
}

TTModelSection2d::~TTModelSection2d() = default;

// --- the model's view ---

void TTModelSection2d::SetMesh(const ararofcomplexM& grid) {
  Model.SetMesh(grid, true);
  // The extent follows the mesh's bounds, and the cached picture is rendered again on the next
  // paint.
  SetExtent({Model.XMin, Model.ZMin}, {Model.XMax, Model.ZMax});
  pictureDirty_ = true;
}

const ararofdoubleM& TTModelSection2d::Values() const {
  // A static empty layer keeps the returned reference valid when the model has no layers.
  static const ararofdoubleM none;
  return Model.ValueLayers.empty() ? none : Model.ValueLayers[0];
}

void TTModelSection2d::SetValues(const ararofdoubleM& values) { Model.SetLayer0(values); }

void TTModelSection2d::SetLimits(const ararofcomplexM& limits) {
  // Limits of another shape, judged by the outer size and the first inner size, are ignored.
  if (limits.size() == Model.Limits.size() && (limits.empty() || limits[0].size() == Model.Limits[0].size()))
    Model.Limits = limits;
}

void TTModelSection2d::SetMask(const ararofboolM& mask) {
  Model.HiddenCells = mask;
  pictureDirty_ = true;
}

void TTModelSection2d::SetColorRange(complexM range) {
  Model.SetColorRange(range.re, range.im);
  pictureDirty_ = true;
}

void TTModelSection2d::SetBackgroundValues(double top, double bottom) {
  Model.TopBackground = top;
  Model.BottomBackground = bottom;
}

void TTModelSection2d::SetLogScale(bool on) {
  // Asking for the current mode does nothing; the log threshold is refreshed before log colouring
  // starts.
  if (on == LogScale()) return;
  if (on) Model.UpdateLogThreshold();
  Model.SetColorMode(on ? kLogScale : kLinearScale);
  pictureDirty_ = true;
}

void TTModelSection2d::SetExtent(complexM corner1, complexM corner2) {
  ExtentSeries->Clear();
  ExtentSeries->AddXY(corner1.re, corner1.im);
  ExtentSeries->AddXY(corner2.re, corner2.im);
}

void TTModelSection2d::SetAxes(const model::SectionAxes& axes) {
  LeftAxis.Inverted = axes.verticalInverted;
  LeftAxis.DisplayFactor = axes.verticalLabelFactor;
  BottomAxis.Inverted = axes.horizontalInverted;
  LeftAxis.Title.Caption = axes.verticalTitle;
  BottomAxis.Title.Caption = axes.horizontalTitle;
  pictureDirty_ = true;
}

void TTModelSection2d::FollowCellsOnAxes() {
  UndoZoom();
  for (chart::TChartAxis* axis : {&LeftAxis, &BottomAxis})
    axis->Automatic = axis->AutomaticMinimum = axis->AutomaticMaximum = true;
}

void TTModelSection2d::SetEqualScale(bool vertical, bool horizontal) {
  LeftAxis.AxisEqualScale = vertical;
  BottomAxis.AxisEqualScale = horizontal;
}

void TTModelSection2d::Redraw() {
  pictureDirty_ = true;
  // -1 for both clears the current cell; PaintCells outlines a cell only when Model.InGrid accepts
  // it.
  Model.CurrentColumn = Model.CurrentRow = -1;
  Repaint();
}

std::string TTModelSection2d::SettingsToText() const {
  SectionModel copy = Model;  // the writer normalises the palette's positions
  return SectionSettingsToText(copy);
}

void TTModelSection2d::SettingsFromText(const std::string& text) {
  // A text that fails to parse leaves everything unchanged; otherwise the model's own colour mode
  // is set again and the margins are copied to the chart.
  if (!SectionSettingsFromText(Model, text)) return;
  Model.SetColorMode(Model.ColorMode);
  ApplyMargins();
  pictureDirty_ = true;
}

void TTModelSection2d::ApplyMargins() {
  MarginLeft = Model.MarginLeft;
  MarginTop = Model.MarginTop;
  MarginRight = Model.MarginRight;
  MarginBottom = Model.MarginBottom;
}

// --- geometry ---

QPoint TTModelSection2d::DataToPixel(double x, double z) const {
  // Model x goes along the bottom axis and z along the vertical axis.
  return {BottomAxis.CalcPosValue(x), LeftAxis.CalcPosValue(z)};
}

QRect TTModelSection2d::CellsRect() const {
  // Corners are normalised, so inverted axes still give a rectangle of positive size.
  const QPoint a = DataToPixel(Model.XMin, Model.ZMin), b = DataToPixel(Model.XMax, Model.ZMax);
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// The colour bar is tested first, with 5 pixels to spare on each side: ChartRect.Right 500,
// ColorBarOffset 20 and ColorBarWidth 15 catch x from 515 to 540. Any point left of, above or
// below the chart rectangle counts as the left-axis area; the cells take one extra pixel on the
// right and bottom.
int TTModelSection2d::MouseAreaAt(int x, int y) const {
  const chart::TRectI& c = ChartRect;
  const QRect cells = CellsRect().intersected(ToQRect(c));
  const bool onBar = Model.ShowColorBar && x >= c.Right + ColorBarOffset - 5 &&
                     x <= c.Right + ColorBarOffset + ColorBarWidth + 5 && y >= c.Top && y <= c.Bottom;
  if (onBar) return kAreaColorBar;
  if (x < c.Left || y < c.Top || y > c.Bottom) return kAreaLeftAxis;
  if (x > cells.left() && x <= cells.right() + 1 && y >= cells.top() && y <= cells.bottom() + 1) return kAreaCells;
  return kAreaNone;
}

// --- mouse ---

void TTModelSection2d::SectionMouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y) {
  lastMouse_ = {x, y};
  const int area = MouseAreaAt(x, y);
  const int modifiers = shift & (kShift | kAlt | kCtrl);
  // A right click without modifiers outside the cells of an editable model opens the colour-bar or
  // view menu and sets CancelMouse for the chart.
  if (button == chart::mbRight && modifiers == 0 && area != kAreaCells && Model.Editable()) {
    CancelMouse = true;
    Model.Dragging = false;
    if (area == kAreaColorBar) {
      // Item 4 is Log scale: shown when view-only, without a LogScaleAllowed callback, or when
      // that callback allows it.
      ColorBarMenu->actions()[4]->setVisible(Model.ViewOnly || !LogScaleAllowed || LogScaleAllowed());
      ColorBarMenu->actions()[4]->setChecked(Model.ColorMode != kLinearScale);
      ColorBarMenu->actions()[6]->setChecked(Model.Smooth);
      PopupAt(ColorBarMenu);
    } else {
      // Indices follow the View captions; X:Y 1:1 shows the vertical axis's equal-scale flag
      // alone.
      const auto items = ViewMenu->actions();
      items[0]->setChecked(Model.ShowMesh);
      items[1]->setChecked(Model.ShowBorders);
      items[3]->setChecked(Model.ShowColorBar);
      items[4]->setChecked(AllowZoom);
      items[6]->setChecked(LeftAxis.AxisEqualScale);
      PopupAt(ViewMenu);
    }
    return;
  }
  // A left click on the bar of an editable, non-view-only model outside smooth mode picks the
  // cursor value at that row and switches to the paint tool.
  if (area == kAreaColorBar && button == chart::mbLeft && !Model.ViewOnly && Model.Editable() && !Model.Smooth) {
    Model.CursorValue = Model.ValueFromBar(y, BarTop(), BarBottom());
    Model.ToolMode = kPaint;
    Repaint();
    return;
  }
  // The pointer becomes a cell only inside the cell area; elsewhere an empty CellIndex goes to the
  // model.
  const CellIndex cell = area == kAreaCells
                             ? Model.CellAt(BottomAxis.CalcPosPoint(x), LeftAxis.CalcPosPoint(y))
                             : CellIndex{};
  const int events = Model.MouseDown(button, SectionShiftOf(shift), area, cell);
  if (events & kOpenCellMenu) {
    const auto items = CellMenu->actions();
    // Display cell setup is enabled only while OnCellSetup is set.
    items[0]->setEnabled(static_cast<bool>(OnCellSetup));
    items[2]->setChecked(Model.ToolMode == kPaint);
    // Same order as the first four Selection captions.
    const int tools[] = {kFreeForm, kRectangle, kEllipse, kMagicWand};
    const auto selection = items[4]->menu()->actions();
    for (int i = 0; i < 4; ++i) selection[i]->setChecked(Model.ToolMode == tools[i]);
    PopupAt(CellMenu);
  }
  Fire(events);
}

void TTModelSection2d::SectionMouseMove(chart::TShiftState shift, int x, int y) {
  lastMouse_ = {x, y};
  // The pointer is clamped into the model's bounds in either axis direction: XMin 100, XMax 0 and
  // a pointer at 120 give 100.
  const double mx = std::clamp(BottomAxis.CalcPosPoint(x), std::min(Model.XMin, Model.XMax), std::max(Model.XMin, Model.XMax));
  const double mz = std::clamp(LeftAxis.CalcPosPoint(y), std::min(Model.ZMin, Model.ZMax), std::max(Model.ZMin, Model.ZMax));
  const int area = MouseAreaAt(x, y);
  const CellIndex cell = area == kAreaCells ? Model.CellAt(mx, mz) : CellIndex{};
  // A revision that changes during the move means the model changed and needs a repaint.
  const unsigned before = Model.Revision;
  const int events = Model.MouseMove(SectionShiftOf(shift), area, cell);
  // z is reported with the vertical axis's display factor, as its labels are.
  Model.UpdateStatusTexts(mx, mz * LeftAxis.DisplayFactor);
  if (OnCursorInfo) OnCursorInfo();
  // The cursor shape tracks the tool only for an editable model.
  if (!Model.ViewOnly && Model.Editable())
    setCursor(area != kAreaCells ? Qt::ArrowCursor
              : Model.ToolMode == kPaint ? Qt::CrossCursor
              : Model.ToolMode == kMoveSelection ? Qt::SizeAllCursor
                                                 : Qt::PointingHandCursor);
  Fire(events);
  if (Model.Revision != before) Repaint();
}

void TTModelSection2d::SectionMouseUp(chart::TMouseButton, chart::TShiftState, int x, int y) {
  // Mouse up always repaints, whatever events the model reports.
  Fire(Model.MouseUp(MouseAreaAt(x, y)));
  Repaint();
}

// Each bit maps to one callback; a missing callback is skipped, and a cursor move repaints.
void TTModelSection2d::Fire(int events) {
  if ((events & kAfterChangingParameter) && OnAfterChangingParameter) OnAfterChangingParameter();
  if ((events & kChangingGrid) && OnChangingGrid) OnChangingGrid();
  if (events & kCursorMoved) Repaint();
}

void TTModelSection2d::ChangeCB() {
  if (OnAfterChangeCB) OnAfterChangeCB();
}

// Menus open at the global mouse position.
void TTModelSection2d::PopupAt(QMenu* menu) { menu->popup(QCursor::pos()); }

void TTModelSection2d::keyPressEvent(QKeyEvent* event) {
  const int key = KeyCode(event->key());
  if (key == 0) return chart::TChart::keyPressEvent(event);
  HandleKeyDown(key);
}

void TTModelSection2d::HandleKeyDown(int key) {
  // Keys reaching a hidden section are ignored.
  if (!isVisible()) return;
  Fire(Model.HandleKeyDown(key));
  Repaint();
}

// --- menus ---

void TTModelSection2d::BuildMenus() {
  // Each caption adds an action, "-" a separator, and the click handler receives the caption's
  // position counting separators, so indices equal positions in actions(): Selection is 4, Clear
  // model 7.
  auto build = [this](QMenu* menu, std::initializer_list<const char*> captions, void (TTModelSection2d::*click)(int)) {
    int index = 0;
    for (const char* caption : captions) {
      QAction* item = std::string(caption) == "-" ? menu->addSeparator() : menu->addAction(caption);
      const int i = index++;
      if (!item->isSeparator()) connect(item, &QAction::triggered, this, [this, click, i] { (this->*click)(i); });
    }
  };
  CellMenu = new QMenu(this);
  build(CellMenu,
        {"Display cell setup", "Cell to cursor value", "Edit mode", "-", "Selection", "Mesh options", "-", "Clear model"},
        &TTModelSection2d::CellMenuClick);
  auto* selection = new QMenu(CellMenu);
  build(selection,
        {"Free-form selection", "Rectangular selection", "Elleptical selection", "MagicWand", "-", "Remove selection"},
        &TTModelSection2d::SelectionMenuClick);
  auto* mesh = new QMenu(CellMenu);
  build(mesh, {"Add column/row", "Remove column/row", "Resize column/row"}, &TTModelSection2d::SelectionMenuClick);
  const auto cellItems = CellMenu->actions();
  cellItems[4]->setMenu(selection);
  cellItems[5]->setMenu(mesh);
  cellItems[5]->setVisible(false);  // the grid editing tools have no editing behind them
  cellItems[2]->setCheckable(true);
  // The four selection tools and Edit mode show a check mark for the current tool.
  for (int i = 0; i < 4; ++i) selection->actions()[i]->setCheckable(true);

  ViewMenu = new QMenu(this);
  build(ViewMenu,
        {"Display model mesh", "Display objects border", "Setup", "Display color bar", "Zoom&&Scroll", "Print preview",
         "X:Y 1:1"},
        &TTModelSection2d::ViewMenuClick);
  for (int i : {0, 1, 3, 4, 6}) ViewMenu->actions()[i]->setCheckable(true);

  ColorBarMenu = new QMenu(this);
  build(ColorBarMenu,
        {"Set range", "Set maximum", "Automatic", "-", "Log scale", "-", "Smooth image", "Set cursor value"},
        &TTModelSection2d::ColorBarMenuClick);
  // Set maximum is hidden, so case 1 of ColorBarMenuClick is not reached from this menu.
  ColorBarMenu->actions()[1]->setVisible(false);
  ColorBarMenu->actions()[4]->setCheckable(true);
  ColorBarMenu->actions()[6]->setCheckable(true);
}

void TTModelSection2d::CellMenuClick(int index) {
  // Dragging stops and a view-only model ignores the menu; indices follow the Cell captions.
  Model.Dragging = false;
  if (Model.ViewOnly) return;
  switch (index) {
    case 0:
      if (!OnCellSetup) return;
      // After the owner's cell setup the section redraws and reports a parameter change.
      OnCellSetup();
      Redraw();
      Fire(kAfterChangingParameter);
      break;
    case 1:
      Model.CursorValue = Model.CurrentValue;
      Repaint();
      break;
    case 2:
      Model.ToolMode = kPaint;
      break;
    case 7:
      // Clearing the model is reported as a parameter change too.
      Model.ClearModel();
      Redraw();
      Fire(kAfterChangingParameter);
      break;
    default:
      break;
  }
}

void TTModelSection2d::SelectionMenuClick(int index) {
  Model.Dragging = false;
  const int tools[] = {kFreeForm, kRectangle, kEllipse, kMagicWand};
  // Indices 0 to 3 pick the tools, 4 is the separator, 5 removes the selection.
  if (index >= 0 && index < 4) Model.ToolMode = tools[index];
  if (index == 5) {
    Model.RemoveSelection();
    Repaint();
  }
}

void TTModelSection2d::ShowPrintPreview() {
  PrintPreviewPanelKind = chartext::ui::kModelSectionPanelKind;
  // OnAfterDraw is saved so PreviewPainter can be chained after it during the preview, and the
  // saved handler is put back once the preview call returns.
  const auto afterDraw = OnAfterDraw;
  if (PreviewPainter)
    OnAfterDraw = [afterDraw, extra = PreviewPainter](QPainter& painter) {
      if (afterDraw) afterDraw(painter);
      extra(painter);
    };
  if (ShowPreview) ShowPreview(*this);
  else chartext::ui::ShowChartPreview(this, *this);
  OnAfterDraw = afterDraw;
  Repaint();
}

// Each item toggles or opens something and then redraws; unknown indices return without a redraw.
void TTModelSection2d::ViewMenuClick(int index) {
  switch (index) {
    case 0:
      Model.ShowMesh = !Model.ShowMesh;
      ChangeCB();
      break;
    case 1:
      Model.ShowBorders = !Model.ShowBorders;
      break;
    case 2:
      ShowSetup();
      ChangeCB();
      break;
    case 3:
      Model.ShowColorBar = !Model.ShowColorBar;
      break;
    case 4:
      AllowZoom = !AllowZoom;
      AllowPanning = AllowZoom ? chart::pmBoth : chart::pmNone;
      break;
    case 5:
      ShowPrintPreview();
      break;
    case 6:
      // Equal scale is switched off if either axis has it, else turned on.
      if (LeftAxis.AxisEqualScale || BottomAxis.AxisEqualScale)
        SetEqualScale(false, false);
      else
        SetEqualScale(true, !LeftAxis.Inverted);  // the horizontal plane shows depth upright
      break;
    default:
      return;
  }
  Redraw();
}

void TTModelSection2d::ColorBarMenuClick(int index) {
  switch (index) {
    case 0: {
      // Values are shown and entered multiplied by ValueFactor, 1 when it is zero, unless the
      // model is view-only: ColorMin 0.002 with factor 1000 is offered as 2, and an answer of 5 is
      // stored as 0.005.
      const double f = Model.ValueFactor != 0 ? Model.ValueFactor : 1.0;
      const bool bounded = !Model.ViewOnly;
      double lo = Model.ColorMin * (bounded ? f : 1), hi = Model.ColorMax * (bounded ? f : 1);
      // Cancelling the dialog changes nothing.
      if (!InputMinMax("Colorbar range", lo, hi, bounded, {Model.ValueRange.re * f, Model.ValueRange.im * f})) return;
      if (bounded) lo /= f, hi /= f;
      SetColorRange({lo, hi});
      break;
    }
    case 1: {
      // Above ColorMin and within ValueRange: any other answer is named and asked again, never
      // clamped; an answer equal to the text offered changes nothing.
      const QString start = Number(Model.ColorMax);
      // The lower bound is ColorMin when it is not below ValueRange's lower end, else that end.
      const bool aboveMin = Model.ColorMin >= Model.ValueRange.re;
      const double low = aboveMin ? Model.ColorMin : Model.ValueRange.re, high = Model.ValueRange.im;
      const std::string lowText = FormatNumberExact(low), highText = FormatNumberExact(high);
      const auto ask = [&](const QString& prompt, QString& answer) {
        return InputQuery("Set maximal value", prompt, answer) && answer != start;
      };
      double maximum = 0;
      if (!AskNumberUntilNotRefused("Enter value >" + Number(Model.ColorMin), start, ask,
                                    {"Maximal value", {}, low, high, lowText, highText, aboveMin}, maximum))
        return;
      SetColorRange({Model.ColorMin, maximum});
      break;
    }
    case 2: {
      complexM range;
      // A layered model takes the range of its layers, others the AutomaticRange callback; no
      // range leaves the colours unchanged.
      const bool found = Model.Layered ? LayerValueRange(Model.LayerModel, range) : AutomaticRange && AutomaticRange(range);
      if (!found) return;
      // Ends in either order become an ascending range.
      SetColorRange({std::min(range.re, range.im), std::max(range.re, range.im)});
      Model.UpdateLogThreshold();
      break;
    }
    case 4:
      // Toggles log scale, refreshing the threshold before switching to it.
      if (Model.ColorMode != kLinearScale) {
        Model.SetColorMode(kLinearScale);
      } else {
        Model.UpdateLogThreshold();
        Model.SetColorMode(kLogScale);
      }
      break;
    case 6:
      Model.Smooth = !Model.Smooth;
      Redraw();
      return;
    case 7:
      SetCursorValueCommand();
      return;
    default:
      return;
  }
  Redraw();
  ChangeCB();
}

void TTModelSection2d::SetCursorValueCommand() {
  if (Model.ViewOnly) return;
  // From ColorMin up to, not including, ColorMax: any other answer is named and asked again; an
  // answer equal to the text offered changes nothing.
  const QString start = Number(Model.CursorValue);
  const double low = Model.ColorMin, high = Model.ColorMax;
  const std::string lowText = FormatNumberExact(low), highText = FormatNumberExact(high);
  const auto ask = [&](const QString& prompt, QString& answer) {
    return InputQuery("Set cursor value", prompt, answer) && answer != start;
  };
  // A valid answer is written straight into Model.CursorValue.
  if (!AskNumberUntilNotRefused("Enter value " + Number(low) + ".." + Number(high), start, ask,
                                {"Cursor value", {}, low, high, lowText, highText, false, true}, Model.CursorValue))
    return;
  Repaint();
  ChangeCB();
}

void TTModelSection2d::ShowSetup() {
  // The setup dialog is created once, as a child of the section, and reused.
  if (!setup_) setup_ = new TSetupfrm(this);
  setup_->LoadFromSection(this);
  setup_->exec();
}

void TTModelSection2d::SetupChanged() {
  // The palette table is rebuilt before the redraw that uses it.
  Model.RebuildPaletteTable();
  ApplyMargins();
  Redraw();
}

// --- drawing ---

void TTModelSection2d::PaintCells(QPainter& painter) {
  if (!Model.HasGrid()) return;
  // A zoom leaves cells beyond the chart's rectangle: only the part inside is drawn, off the axes.
  const QRect cells = CellsRect();
  const QRect rect = cells.intersected(ToQRect(ChartRect));
  if (rect.width() < 1 || rect.height() < 1) return;
  // The picture is rendered again when marked dirty, when the visible part or the whole cell
  // rectangle moves, as in a zoom or scroll, or when the model's revision changed.
  if (pictureDirty_ || rect != pictureRect_ || cells != pictureCells_ || pictureRevision_ != Model.Revision) {
    pictureCells_ = cells;
    RenderPicture(rect);
  }
  painter.save();
  // Transparency is a percentage clamped to 0..100: 30 draws the picture at opacity 0.7.
  painter.setOpacity(1.0 - std::clamp(Model.Transparency, 0, 100) / 100.0);
  painter.drawImage(rect.topLeft(), picture_);
  painter.restore();
  // The current cell's white outline.
  const int c = Model.CurrentColumn, r = Model.CurrentRow;
  // The current cell's outline joins its four corner nodes, c..c+1 and r..r+1.
  if (Model.ViewOnly || Model.Smooth || !Model.InGrid(c, r)) return;
  const auto& n = Model.Nodes;
  const QPoint corners[4] = {DataToPixel(n[c][r].re, n[c][r].im), DataToPixel(n[c + 1][r].re, n[c + 1][r].im),
                             DataToPixel(n[c + 1][r + 1].re, n[c + 1][r + 1].im),
                             DataToPixel(n[c][r + 1].re, n[c][r + 1].im)};
  painter.save();
  painter.setPen(Qt::white);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(corners, 4);
  painter.restore();
}

void TTModelSection2d::RenderPicture(const QRect& rect) {
  picture_ = QImage(rect.size(), QImage::Format_ARGB32);
  // Pixels start transparent, the same value later written for raster pixels of
  // TransparentCellColor.
  picture_.fill(qRgba(255, 255, 254, 0));
  pictureRect_ = rect;
  // The cache keys are recorded at the start, so the early returns below also count as rendered.
  pictureDirty_ = false;
  pictureRevision_ = Model.Revision;
  // Positions are relative to the visible rectangle's top-left corner, the picture's origin.
  auto toPixel = [&](double x, double z, double& px, double& py) {
    px = BottomAxis.CalcPosValue(x) - rect.left();
    py = LeftAxis.CalcPosValue(z) - rect.top();
  };
  // Layered or smooth models are rasterised on the CPU and copied pixel by pixel; plain cells are
  // drawn with QPainter.
  if (Model.Layered || Model.Smooth) {
    RasterImage image(rect.width(), rect.height(), 0);
    std::vector<LayerOutline> outlines;
    if (Model.Layered) {
      outlines = LayerOutlines(Model);
      RenderLayeredSection(Model, outlines, toPixel, image);
    } else {
      RenderSmoothSection(Model, toPixel, image);
    }
    const uint32_t transparent = ArgbOf(TransparentCellColor);
    for (int y = 0; y < image.Height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
      for (int x = 0; x < image.Width; ++x) {
        const uint32_t p = image.At(x, y);
        line[x] = p == transparent ? qRgba(255, 255, 254, 0) : p;
      }
    }
    // Layer marks are drawn after the pixels are copied, so they lie on top.
    if (Model.Layered) DrawLayerMarks(outlines, rect);
    return;
  }
  if (Model.LastColumn < 1 || Model.LastRow < 1) return;  // mouse editing and drawing need a 2 x 2 grid
  QPainter p(&picture_);
  DrawCellsPicture(p, rect);
}

void TTModelSection2d::DrawLayerMarks(const std::vector<LayerOutline>& outlines, const QRect& rect) {
  // Draws each layer outline's top line in black, then the layer value labels.
  QPainter p(&picture_);
  auto pixel = [&](double x, double z) {
    return QPoint(BottomAxis.CalcPosValue(x) - rect.left(), LeftAxis.CalcPosValue(z) - rect.top());
  };
  p.setPen(Qt::black);
  for (const LayerOutline& o : outlines)
    for (std::size_t i = 0; i + 1 < o.X.size(); ++i) p.drawLine(pixel(o.X[i], o.Top[i]), pixel(o.X[i + 1], o.Top[i + 1]));
  // The value labels: small black text on white, or on red for a fixed value.
  chart::TTeeFont labelFont = ColorBarFont;
  labelFont.Size = 6;
  labelFont.Height = -8;
  const QFont font = chart::ToQFont(labelFont);
  p.setFont(font);
  const QFontMetrics metrics(font, p.device());
  // Labels are placed using the larger of the vertical axis's limits.
  for (const LayerLabel& label : LayerLabels(Model, std::max(LeftAxis.Minimum, LeftAxis.Maximum))) {
    const QString text = QString::fromStdString(label.Text);
    const QPoint at = pixel(label.X, label.Z);
    const int w = metrics.horizontalAdvance(text) + 2, h = metrics.height();
    // Align below zero starts the box at the point, above zero ends it there, zero centres it: a
    // 40-pixel box at x 100 starts at 100, 60 or 80.
    const int left = label.Align < 0 ? at.x() : label.Align > 0 ? at.x() - w : at.x() - w / 2;
    const QRect box(left, at.y() - h / 2, w, h);
    p.fillRect(box, label.Fixed ? Qt::red : Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
  }
}

// Each cell is the quadrilateral of nodes c..c+1 and r..r+1; hidden cells are skipped and selected
// ones get the dot pattern.
void TTModelSection2d::DrawCellsPicture(QPainter& p, const QRect& rect) {
  const SectionModel& m = Model;
  auto pixel = [&](int c, int r) {
    return QPoint(BottomAxis.CalcPosValue(m.Nodes[c][r].re) - rect.left(),
                  LeftAxis.CalcPosValue(m.Nodes[c][r].im) - rect.top());
  };
  auto colour = [&](int c, int r) { return m.ValueToColor(m.GetCellValue(c, r)); };
  for (int c = 0; c <= m.LastColumn; ++c)
    for (int r = 0; r <= m.LastRow; ++r) {
      if (m.IsHidden(c, r)) continue;
      const QPoint a = pixel(c, r), b = pixel(c + 1, r), cc = pixel(c + 1, r + 1), d = pixel(c, r + 1);
      const TColor k = colour(c, r);
      p.setBrush(m.Selection[c][r] ? HatchBrush(k, m.SelectionColor, m.SelectionInverted) : QBrush(Colour(k)));
      if (m.ShowMesh) {
        p.setPen(Colour(m.MeshColor));
        const QPoint q[4] = {a, b, cc, d};
        p.drawPolygon(q, 4);
      } else {
        // Each cell leaves its right and bottom pixel line to its neighbours.
        const int ec = c == m.LastColumn ? 1 : 0, er = r == m.LastRow ? 1 : 0;
        p.setPen(Colour(k));
        const QPoint q[4] = {a, {b.x() - 1 + ec, b.y()}, {cc.x() - 1 + ec, cc.y() - 1 + er}, {d.x(), d.y() - 1 + er}};
        p.drawPolygon(q, 4);
      }
      // Borders are skipped for cells under 2 pixels tall or wide.
      if (!m.ShowBorders || std::abs(cc.y() - a.y()) < 2 || std::abs(b.x() - a.x()) < 2) continue;
      p.setPen(Colour(m.BorderColor));
      // A left or top border is drawn at the grid's edge or where the neighbour's colour differs;
      // the right border only on the last column.
      if (c == 0 || colour(c - 1, r) != k) p.drawLine(a, d);
      if (r == 0 || colour(c, r - 1) != k) p.drawLine(a, b);
      if (c == m.LastColumn) p.drawLine(b, cc);
    }
}

void TTModelSection2d::DrawColorBar(QPainter& painter) {
  if (!Model.ShowColorBar || !Model.HasGrid() || Model.PaletteTable.empty()) return;
  // The bar's position comes from BarLeft, BarTop and BarBottom, the same rows a bar click reads
  // values from.
  const int x = BarLeft(), y = BarTop(), h = std::abs(BarBottom() - BarTop()), w = ColorBarWidth;
  if (h < 1) return;
  painter.save();
  const int last = static_cast<int>(Model.PaletteTable.size()) - 1;
  for (int k = 0; k <= h; ++k) {
    // Row k takes the entry nearest k * PaletteSize / h, clamped to the table: PaletteSize 256 and
    // h 200 give entry 0 at the top and 128 at k = 100.
    const int index = std::clamp(static_cast<int>(std::nearbyint(static_cast<double>(k) * Model.PaletteSize / h)), 0, last);
    painter.setPen(Colour(Model.PaletteTable[index]));
    painter.drawLine(x, y + k, x + w, y + k);
  }
  const QFont font = chart::ToQFont(ColorBarFont);
  painter.setFont(font);
  const QFontMetrics metrics(font, painter.device());
  const int right = x + w;
  // A white strip as wide as twice "123456789" plus 6 pixels clears the label area.
  painter.fillRect(right + 1, y, 2 * metrics.horizontalAdvance("123456789") + 6, h + 1, Qt::white);
  painter.setPen(Qt::black);
  painter.drawLine(right, y, right, y + h);
  const auto ticks = ColourBarTicks(Model, y, h, metrics.height());
  const int half = static_cast<int>(std::lround(metrics.height() / 2.0));
  // lastBottom keeps the bottom of the last label drawn; a later label is drawn only below it and
  // fully above the bar's bottom, except the first and last, which are always drawn.
  int lastBottom = -1000000;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const int ty = static_cast<int>(std::lround(ticks[i].y));
    painter.drawLine(right, ty, right + 4, ty);
    if (i > 0) {
      // A short tick halfway between neighbouring ticks.
      const int mid = static_cast<int>(std::lround((ticks[i].y + ticks[i - 1].y) / 2));
      painter.drawLine(right, mid, right + 2, mid);
    }
    const int top = ty - half;
    const bool always = i == 0 || i + 1 == ticks.size();
    if (always || (top > lastBottom && top + metrics.height() < y + h)) {
      painter.drawText(right + 6, top + metrics.ascent(), QString::fromStdString(ticks[i].label));
      lastBottom = top + metrics.height();
    }
  }
  DrawCursorMarker(painter);
  chart::TTeeFont titleFont = ColorBarFont;
  titleFont.Size += 2;
  // The title font is two sizes larger, keeping the height's sign: -9 becomes -11, 9 becomes 11.
  titleFont.Height = titleFont.Height < 0 ? titleFont.Height - 2 : titleFont.Height + 2;
  const int titleWidth = chartext::MarkupTextExtent(painter, ColorBarTitle, titleFont).Width;
  chartext::DrawMarkupText(painter, ColourBarTitleLeft(x, titleWidth, ChartWidth), y - metrics.height() - 3,
                           ColorBarTitle, titleFont);
  painter.restore();
}

void TTModelSection2d::DrawCursorMarker(QPainter& painter) {
  if (Model.Smooth || Model.ViewOnly || !Model.ShowColorBar) return;
  const int R = BarLeft(), top = BarTop(), bottom = BarBottom();
  // Clears the 5-pixel strip left of the bar before drawing the triangle there.
  painter.fillRect(R - 5, top - 3, 5, bottom - top + 6, Qt::white);
  const int p = Model.MarkerRow(Model.CursorValue, top, bottom);
  // A marker at the bar's ends turns red: top 50 and p 50 give p - 1 = 49, above the top, so m is
  // held at 50.
  const bool atEnd = p - 1 < top || p + 1 > bottom;
  const int m = std::max(p - 1, top);
  const QPoint triangle[3] = {{R - 1, m}, {R - 5, m - 3}, {R - 5, m + 3}};
  painter.setPen(Qt::black);
  painter.setBrush(atEnd ? Qt::red : Qt::black);
  painter.drawPolygon(triangle, 3);
  const double v = Model.CursorValue;
  // Values of 10 or more show no decimals: 123.4 becomes 123.
  const QString text = v >= 10 ? QString::number(v, 'f', 0) : Number(v);
  // Only the value's own box is cleared: the bottom axis's last label may reach under the bar.
  const QFontMetrics metrics(painter.font(), painter.device());
  const QRect box(R + ColorBarWidth, bottom + 5, metrics.horizontalAdvance(text) + 2, metrics.height());
  painter.fillRect(box, Qt::white);
  painter.drawText(box.left(), box.top() + metrics.ascent(), text);
}

}  // namespace pelvanor::views2d

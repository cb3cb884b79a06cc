#pragma once
// TTModelSection2d, the 2D model section: a chart that shows one plane of the model as cells (or
// a smooth picture) with the colour bar, its scale, the cursor marker and the title; the mouse,
// key and popup-menu editing of the cells; the model's view of it (model::ModelSectionView).
// The cell logic is views2d::SectionModel (Model); this class converts pixels and draws.
// GUI thread only.

#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "model/model_views.h"
#include "platform/chart/chart_widget.h"
#include "views2d/layered_picture.h"
#include "views2d/section_model.h"

class QMenu;
class QAction;

namespace pelvanor::chart {
class TPointSeries;
}

namespace pelvanor::views2d {

class TSetupfrm;

class TTModelSection2d : public chart::TChart, public model::ModelSectionView {
 public:
  explicit TTModelSection2d(QWidget* parent = nullptr);
  ~TTModelSection2d() override;

  SectionModel Model;
  int ColorBarOffset = 10, ColorBarWidth = 15;
  std::string ColorBarTitle = "<font name=symbol>r<font name=arial size=-3>m";
  chart::TTeeFont ColorBarFont;
  // The settings string of the setup dialog's hidden "Default" button (empty: nothing changes).
  std::string DefaultSettings;

  // Events: cell values changed by an edit; end of a resize gesture; the colour scale or the
  // display changed from a menu; the status texts were rebuilt after a mouse move.
  std::function<void()> OnAfterChangingParameter, OnChangingGrid, OnAfterChangeCB, OnCursorInfo;
  // "Display cell setup": the owner shows the cell setup for the current cell; the item is
  // disabled while this is empty.
  std::function<void()> OnCellSetup;
  // Paints what lies over the section (the borehole logs) after every drawing, printing included.
  std::function<void(QPainter&)> OnDrawOverlays;
  // "Automatic": the owner stores the plane and gives the model's automatic range; false: none.
  // In layered mode the range of the layers' values instead.
  std::function<bool(complexM& range)> AutomaticRange;
  // Whether the parameter shown allows a logarithmic scale (the "Log scale" item); true when empty.
  std::function<bool()> LogScaleAllowed;
  // Questions; tests replace them. InputMinMax asks a range (bounds used when bounded);
  // InputQuery one text. True when answered.
  std::function<bool(const QString& caption, double& lo, double& hi, bool bounded, complexM bounds)> InputMinMax;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
  // Extra drawing over the section in its print preview (the borehole logs); none when empty.
  std::function<void(QPainter&)> PreviewPainter;
  // "Print preview": the section alone in the chart print preview, with the extra drawing.
  // ShowPreview shows the preview (tests replace it).
  void ShowPrintPreview();
  std::function<void(TTModelSection2d&)> ShowPreview;

  // --- the model's view of the section ---
  void SetMesh(const ararofcomplexM& grid) override;
  const ararofdoubleM& Values() const override;
  void SetValues(const ararofdoubleM& values) override;
  const ararofcomplexM& Limits() const override { return Model.Limits; }
  void SetLimits(const ararofcomplexM& limits) override;
  void SetMask(const ararofboolM& mask) override;
  complexM ColorRange() const override { return {Model.ColorMin, Model.ColorMax}; }
  void SetColorRange(complexM range) override;
  double CursorValue() const override { return Model.CursorValue; }
  void SetCursorValue(double value) override { Model.CursorValue = value; }
  void SetBackgroundValues(double top, double bottom) override;
  bool LogScale() const override { return Model.ColorMode != kLinearScale; }
  void SetLogScale(bool on) override;
  void SetUnitFactor(double factor) override { Model.ValueFactor = factor; }
  void SetColorBarCaption(const std::string& markup) override { ColorBarTitle = markup; }
  void SetValueRange(complexM range) override { Model.ValueRange = range; }
  void SetExtent(complexM corner1, complexM corner2) override;
  void SetTitle(const std::string& title) override { Title.Text = title; }
  void SetAxes(const model::SectionAxes& axes) override;
  bool VerticalEqualScale() const override { return LeftAxis.AxisEqualScale; }
  void SetEqualScale(bool vertical, bool horizontal) override;
  void Redraw() override;
  std::string SettingsToText() const override;
  void SettingsFromText(const std::string& text) override;
  const arofdoubleM& ColumnPositions() const override { return Model.SurfaceX; }
  const arofdoubleM& TopProfile() const override { return Model.SurfaceZ; }
  // For a new mesh: a zoom, a scroll or a fixed axis range of the former one is dropped, and both
  // axes follow the cells again.
  void FollowCellsOnAxes();

  // --- drawing ---
  // The cells picture as last drawn (transparent pixels RGB(255, 255, 254) with alpha 0), laid over
  // PictureRect(): the rectangle the node grid spans cut at the chart's edges, so that a deep zoom
  // never asks for more pixels than the chart shows.
  const QImage& CellsPicture() const { return picture_; }
  QRect PictureRect() const { return pictureRect_; }
  QRect CellsRect() const;
  // Chart pixel of a data point (x, z) in the last layout.
  QPoint DataToPixel(double x, double z) const;
  // The rows of the colour bar (top, bottom) and its left edge in the last layout.
  int BarTop() const { return ChartRect.Top; }
  int BarBottom() const { return ChartRect.Bottom; }
  int BarLeft() const { return ChartRect.Right + ColorBarOffset; }

  // --- editing ---
  // Keyboard editing by Windows key code (37..40, 45, 46, 83, 86, 88, 90); the main window
  // forwards its keys here.
  void HandleKeyDown(int key);
  // The popup commands by index in their menus (separators count).
  void CellMenuClick(int index);
  void SelectionMenuClick(int index);
  void ViewMenuClick(int index);
  void ColorBarMenuClick(int index);
  // Mouse area of a chart pixel (views2d::SectionArea) as a mouse move takes it.
  int MouseAreaAt(int x, int y) const;
  // After the setup dialog: palette table, margins and picture anew.
  void SetupChanged();

  QMenu* CellMenu = nullptr;
  QMenu* ViewMenu = nullptr;
  QMenu* ColorBarMenu = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenus();
  void SectionMouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y);
  void SectionMouseMove(chart::TShiftState shift, int x, int y);
  void SectionMouseUp(chart::TMouseButton button, chart::TShiftState shift, int x, int y);
  void Fire(int events);
  void ChangeCB();
  void PaintCells(QPainter& painter);
  void RenderPicture(const QRect& rect);
  void DrawCellsPicture(QPainter& p, const QRect& rect);
  void DrawLayerMarks(const std::vector<LayerOutline>& outlines, const QRect& rect);
  void DrawColorBar(QPainter& painter);
  void DrawCursorMarker(QPainter& painter);
  void PopupAt(QMenu* menu);
  void SetCursorValueCommand();
  void ApplyMargins();
  void ShowSetup();

  chart::TPointSeries* ExtentSeries = nullptr;
  QImage picture_;
  QRect pictureRect_, pictureCells_;  // where the picture lies, and the cells' rectangle it was cut from
  unsigned pictureRevision_ = ~0u;
  bool pictureDirty_ = true;
  QPoint lastMouse_;
  TSetupfrm* setup_ = nullptr;
};

}  // namespace pelvanor::views2d

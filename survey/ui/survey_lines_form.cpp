/*
 * Hosts the survey-line editor: a chart of stations and lines under a toolbar and above a status
 * bar. The line logic lives in Lines, and this class turns mouse, key and button input into calls
 * on it followed by RedrawPlot. RedrawPlot rebuilds the series from Lines and fills nodeOfPoint_,
 * which maps points of the node series back to node indices so a drag can be handed back to Lines.
 * Holding Alt switches on a brush that marks stations under a circular cursor. Backgrounds sit in
 * one image tool spanned by a two-point series, and dialogs go through replaceable std::function
 * members.
 */
#include "survey/ui/survey_lines_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "numerics/number_text.h"
#include "platform/cad/dxf_drawing.h"
#include "platform/cad/dxf_picture.h"
#include "platform/cad/picture_file.h"
#include "platform/cad/emf_picture.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_point_tools.h"
#include "platform/chart/chart_widget.h"
#include "platform/web_tasks.h"
#include "platform/widgets/message_boxes.h"
#include "survey/section_picture_file.h"
#include "survey/ui/aerial_map_loader.h"
#include "survey/ui/locations_form.h"
#include "survey/ui/points_color_map.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/utm_form.h"
#include "views2d/ui/pseudo_section_2d.h"
#include "platform/widgets/file_dialogs.h"

using namespace pelvanor;
using namespace pelvanor::chart;
using pelvanor::survey::PlotNode;

namespace {

constexpr TColor clLime = 0x00FF00;

QToolButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  return b;
}

// Reads an edit of "Set rectangle" as its callers do.
double Field(const QLineEdit* edit) { return ParseNumber(edit->text().toStdString(), true, 0, 0); }

}  // namespace

// Each dialog and prompt goes through a std::function member, so a caller can swap it; these
// defaults run the real dialogs modally.
TFormsurv::TFormsurv(QWidget* parent) : QDialog(parent), web_(new WebTasks(this)) {
  setObjectName("Formsurv");
  setWindowTitle("Line settings");
  resize(900, 680);
  // BuildChart must come first, because BuildToolbar puts Chart1 into the layout.
  BuildChart();
  BuildToolbar();
  locfrm = new Tlocfrm(this);
  ChooseBackgroundFile = [this] { return pelvanor::ChooseOpenFileName(this, "Map", "Pictures (*.bmp *.emf *.sec *.dxf)"); };
  ShowRectDialog = [](Trectfrm& f) { f.exec(); };
  ShowUtmDialog = [](Tutmfrm& f) { f.exec(); };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(this, QMessageBox::Warning, "Pelvanor", text);
  };
  // answer carries the current text in and the edited text out; false means the input dialog was
  // cancelled.
  AskXYZ = [this](const QString& prompt, QString& answer) {
    bool ok = false;
    answer = QInputDialog::getText(this, "Pelvanor", prompt, QLineEdit::Normal, answer, &ok);
    return ok;
  };
  ShowLocations = [](Tlocfrm& f) { f.exec(); };
}

TFormsurv::~TFormsurv() = default;

void TFormsurv::BuildChart() {
  Chart1 = new TChart(this);
  Chart1->setObjectName("Chart1");
  Chart1->Legend.Visible = false;
  Chart1->AxisBehind = false;
  Chart1->BottomAxis.Title.Caption = "<font name=arial>X<font name=arial size=-2>m";
  Chart1->LeftAxis.Title.Caption = "<font name=arial>Y<font name=arial size=-2>m";
  Chart1->LeftAxis.AxisEqualScale = true;
  // Stations at the ends of the range and the line numbers beside them stay clear of the frame.
  for (TChartAxis* axis : {&Chart1->LeftAxis, &Chart1->BottomAxis}) axis->MinimumOffset = axis->MaximumOffset = 16;
  // Series1 holds the stations, each with its own colour and its name as a mark; the other series
  // are filled by RedrawPlot and Chart1MouseMove.
  Series1 = &Chart1->AddSeries(std::make_unique<TPointSeries>());
  Series1->Pointer.Style = psCircle;
  Series1->ColorEachPoint = true;
  Series1->Marks.Visible = true;
  Series1->Marks.Transparent = true;
  Series1->Marks.Clip = true;  // the captions of the outer lines stay inside the plot
  Series1->Marks.Font.Size = 8;
  // Series2 holds the line nodes, coloured one by one so that an uncoloured point can break the
  // line between two lines.
  Series2 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
  Series2->SeriesColor = clRed;
  Series2->ColorEachPoint = true;
  Series2->Pointer.Visible = true;
  Series2->Pointer.HorizSize = Series2->Pointer.VertSize = 2;
  Series2->Marks.Visible = true;
  Series2->Marks.Transparent = true;
  Series2->Marks.Clip = true;  // the captions of the outer lines stay inside the plot
  // Series3 shows the plot's feet, Series4 the rubber-band segment while drawing, and Series5 the
  // selection band.
  Series3 = &Chart1->AddSeries(std::make_unique<TPointSeries>());
  Series3->SeriesColor = clLime;
  Series3->Pointer.Style = psCircle;
  Series3->Pointer.HorizSize = Series3->Pointer.VertSize = 2;
  Series4 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
  Series4->SeriesColor = clRed;
  Series4->Pointer.Visible = false;
  Series5 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
  Series5->SeriesColor = clBlack;
  Series5->Pointer.Visible = false;
  for (TChartSeries* s : std::initializer_list<TChartSeries*>{Series1, Series2, Series3, Series4, Series5}) s->ShowInLegend = false;
  // The nearest-point and tip tools follow the stations, the drag tool moves line nodes, and the
  // circular cursor is the brush, sized from Lines.BrushRadius.
  ChartTool1 = &Chart1->AddTool(std::make_unique<TNearestTool>());
  ChartTool1->Series = Series1;
  ChartTool1->Size = 6;
  ChartTool2 = &Chart1->AddTool(std::make_unique<TMarksTipTool>());
  ChartTool2->Series = Series1;
  ChartTool2->Delay = 300;
  ChartTool2->OnGetText = [this](const TChartSeries&, int index, std::string& text) { text = MarksTipText(index); };
  ChartTool3 = &Chart1->AddTool(std::make_unique<TDragPointTool>());
  ChartTool3->Series = Series2;
  ChartTool4 = &Chart1->AddTool(std::make_unique<TCircularCursorTool>());
  ChartTool4->Series = Series1;
  ChartTool4->Radius = Lines.BrushRadius;
  Chart1->setMouseTracking(true);
  Chart1->setFocusPolicy(Qt::StrongFocus);
  // The filter lets Alt start the brush while the chart has focus, as keyPressEvent does for the
  // dialog.
  Chart1->installEventFilter(this);
  // Every chart mouse event is routed to a member, which works on Lines and redraws.
  Chart1->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { Chart1MouseDown(b, s, x, y); };
  Chart1->OnMouseMove = [this](TShiftState s, int x, int y) { Chart1MouseMove(s, x, y); };
  Chart1->OnMouseUp = [this](TMouseButton, TShiftState, int x, int y) { Chart1MouseUp(x, y); };
  Chart1->OnClickSeries = [this](TChartSeries& series, int index, TMouseButton b, TShiftState, int, int) {
    if (&series == Series1) ClickStation(index, b);
  };
  // The wheel resizes the brush only while the brush is on; otherwise the event is left unhandled.
  Chart1->OnMouseWheel = [this](int delta, TShiftState, bool& handled) {
    if (!brush_) return;
    Lines.WheelBrush(delta > 0);
    ChartTool4->Radius = Lines.BrushRadius;
    handled = true;
    Chart1->Repaint();
  };
}

void TFormsurv::BuildToolbar() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  SpeedButton9 = Button("SpeedButton9", "Map", "Load map as background, or hide map (right click)", bar);
  SpeedButton10 = Button("SpeedButton10", "Aerial map", "Load bing map.\nCoordinates should be in UTM.", bar);
  SpeedButton1 = Button("SpeedButton1", "Add line",
                        "Add new line. Use left mouse button to add line point\nand right button to close line.", bar);
  SpeedButton1->setCheckable(true);
  SpeedButton2 = Button("SpeedButton2", "Select", "Activate point in selection rectangle", bar);
  SpeedButton3 = Button("SpeedButton3", "Remove line", "Remove active line", bar);
  SpeedButton4 = Button("SpeedButton4", "Remove all", "Remove all lines", bar);
  SpinEdit1 = new QSpinBox(bar);
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setToolTip("Active line index");
  // The real range comes from Lines in SyncSpin.
  SpinEdit1->setRange(0, 0);
  SpeedButton6 = Button("SpeedButton6", "Table", "Set coordinates in table", bar);
  SpeedButton7 = Button("SpeedButton7", "1:1", "Choose  plot scale 1:1 or for  best fitting", bar);
  SpeedButton7->setCheckable(true);
  SpeedButton7->setChecked(true);
  auto* perc = new QWidget(bar);
  auto* percLayout = new QHBoxLayout(perc);
  percLayout->setContentsMargins(4, 0, 4, 0);
  percLayout->addWidget(new QLabel("perc", perc));
  SpinEdit2 = new QSpinBox(perc);
  SpinEdit2->setObjectName("SpinEdit2");
  SpinEdit2->setToolTip("Wideness of selection rectangle,%");
  SpinEdit2->setRange(1, 100);
  // Starts from Lines.PerMille, and every change is written back and redrawn.
  SpinEdit2->setValue(Lines.PerMille);
  percLayout->addWidget(SpinEdit2);
  Edit1 = new QLineEdit(perc);
  Edit1->setObjectName("Edit1");
  Edit1->setToolTip("Line name");
  Edit1->setMaximumWidth(110);
  percLayout->addWidget(Edit1);
  SpeedButton8 = Button("SpeedButton8", "Goto Interpretation mode", "Goto Interpretation mode", bar);
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton9, SpeedButton10, SpeedButton1, SpeedButton2, SpeedButton3,
                                                    SpeedButton4, SpinEdit1, SpeedButton6, SpeedButton7, perc, SpeedButton8})
    bar->addWidget(w);
  layout->addWidget(bar);
  layout->addWidget(Chart1, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  layout->addWidget(StatusBar1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction("Map", this, [this] {
    // An empty name means the file dialog was cancelled, and nothing is loaded.
    const QString name = ChooseBackgroundFile();
    if (!name.isEmpty()) LoadBackgroundPicture(name);
  });
  PopupMenu1->addAction("Topography", this, [this] { ShowColorMap(0); });
  Obsdata1 = PopupMenu1->addAction("Obs data", this, [this] { ShowColorMap(1); });
  // Hidden here; this file never shows it.
  Obsdata1->setVisible(false);
  PopupMenu2 = new QMenu(this);
  Setlinecoordinates1 = PopupMenu2->addAction("Set line coordinates", this, &TFormsurv::Setlinecoordinates1Click);
  Cursortonearpoint1 = PopupMenu2->addAction("Cursor to near point");
  Cursortonearpoint1->setCheckable(true);
  Cursortonearpoint1->setChecked(true);
  // Read by NodeAt when a node is placed.
  connect(Cursortonearpoint1, &QAction::toggled, this, [this](bool on) { Lines.CursorToNearPoint = on; });
  Invertline1 = PopupMenu2->addAction("Invert line ", this, &TFormsurv::Invertline1Click);
  Createlinesauto1 = PopupMenu2->addAction("Create lines auto", this, &TFormsurv::Createlinesauto1Click);

  // Left button: the command; right button: the second function.
  auto rightClick = [this](QToolButton* b, std::function<void()> f) {
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this, [f](const QPoint&) { f(); });
  };
  connect(SpeedButton9, &QToolButton::clicked, this, [this] { PopupMenu1->exec(QCursor::pos()); });
  rightClick(SpeedButton9, [this] { HideBackground(); });
  connect(SpeedButton10, &QToolButton::clicked, this, &TFormsurv::SpeedButton10MouseDown);
  rightClick(SpeedButton10, [this] { HideBackground(); });
  connect(SpeedButton1, &QToolButton::clicked, this, &TFormsurv::SpeedButton1Click);
  rightClick(SpeedButton1, [this] { PopupMenu2->exec(QCursor::pos()); });
  connect(SpeedButton2, &QToolButton::clicked, this, &TFormsurv::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TFormsurv::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TFormsurv::SpeedButton4Click);
  connect(SpeedButton6, &QToolButton::clicked, this, &TFormsurv::EditLocations);
  connect(SpeedButton7, &QToolButton::clicked, this, &TFormsurv::SpeedButton7Click);
  connect(SpeedButton8, &QToolButton::clicked, this, &TFormsurv::SpeedButton8Click);
  // updating_ is set while SyncSpin sets the range and value, so the program's own updates do not
  // count as the user choosing a line.
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int value) {
    if (updating_) return;
    Lines.ActiveLineChanged(value);
    RedrawPlot();
  });
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [this](int value) {
    Lines.PerMille = value;
    RedrawPlot();
  });
  // textEdited fires only on user typing and not on setText, so RedrawPlot writing the name does
  // not feed back into Lines.
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) { Lines.SetLineName(text.toStdString()); });
}

void TFormsurv::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// SyncSpin follows so the spin box shows the newly selected line.
void TFormsurv::SelectLine(int index) {
  Lines.SelectLine(index);
  SyncSpin();
}

void TFormsurv::ResetPlot(bool newLine) {
  // Automatic axes let the following redraw fit the chart to the data again.
  for (TChartAxis* axis : Chart1->Axes()) axis->Automatic = true;
  Lines.ProjectOnActiveLine();
  RedrawPlot();
  // Marked stations are assigned only after the redraw.
  Lines.AssignMarkedStations(newLine);
}

void TFormsurv::ProjectOnActiveLine() { Lines.ProjectOnActiveLine(); }

void TFormsurv::Createlinesauto1Click() {
  Lines.CreateLinesAuto();
  RedrawPlot();
}

// Runs the editor modally and returns true only if it ends accepted; in this file only
// SpeedButton8 accepts.
bool TFormsurv::ShowModal() {
  // The status message and background are reset on every opening, so nothing from an earlier
  // session shows.
  cancelled_ = false;
  Lines.Show();
  StatusBar1->clearMessage();
  QApplication::processEvents();
  RedrawPlot();
  HideBackground();
  return exec() == QDialog::Accepted;
}

// The maximum is raised to SpinMin when SpinMax is smaller, so the range is never inverted; with
// no lines the spin box is disabled.
void TFormsurv::SyncSpin() {
  updating_ = true;
  SpinEdit1->setRange(Lines.SpinMin, std::max(Lines.SpinMin, Lines.SpinMax));
  SpinEdit1->setValue(Lines.ActiveLine);
  SpinEdit1->setEnabled(!Lines.Lines.empty());
  updating_ = false;
}

void TFormsurv::ShowStatus(const std::string& text) { StatusBar1->showMessage(QString::fromStdString(text)); }

void TFormsurv::RedrawPlot() {
  // Every series is rebuilt from scratch, so nothing drawn earlier survives a redraw.
  for (TChartSeries* s : std::initializer_list<TChartSeries*>{Series1, Series2, Series3, Series4, Series5}) s->Clear();
  // Marked stations are drawn in clBlue and the others in clWhite; ColorStations uses the same
  // rule.
  for (const auto& s : Lines.Stations) Series1->AddXY(s.x, s.y, s.name, s.marked ? clBlue : clWhite);
  // The current axis spans are passed to Lines.Plot.
  const double rx = Chart1->BottomAxis.Maximum - Chart1->BottomAxis.Minimum;
  const double ry = Chart1->LeftAxis.Maximum - Chart1->LeftAxis.Minimum;
  const survey::PlotContents plot = Lines.Plot(rx, ry);
  for (const auto& f : plot.feet) Series3->AddXY(f.re, f.im);
  nodeOfPoint_.clear();
  int node = 0;
  for (const PlotNode& n : plot.nodes) {
    Series2->AddXY(n.p.re, n.p.im, n.label, n.active ? clRed : clBlack);
    // nodeOfPoint_ runs parallel to Series2's points: each node gets its index and each separator
    // -1. With two lines of two nodes, each ending in a line end, points 0..5 map to 0, 1, -1, 2,
    // 3, -1.
    nodeOfPoint_.push_back(node++);
    if (n.kind == PlotNode::kLineEnd) {
      // A point without colour ends the line, so the next line's first node is not joined to it.
      Series2->AddXY(n.p.re, n.p.im, "", clNone);
      nodeOfPoint_.push_back(-1);
    }
  }
  for (const auto& p : plot.band) Series5->AddXY(p.re, p.im);
  // The name box is left alone while it has focus, so a redraw does not overwrite text the user is
  // typing.
  if (!Edit1->hasFocus()) Edit1->setText(QString::fromStdString(plot.lineName));
  SyncSpin();
  SpeedButton1->setChecked(Lines.Drawing);
  Chart1->Repaint();
}

// Recolours the stations in place, without rebuilding the series or nodeOfPoint_; used while
// brushing. The size bound stops at the shorter of Stations and Series1's colours.
void TFormsurv::ColorStations() {
  for (std::size_t i = 0; i < Lines.Stations.size() && i < Series1->Colors.size(); ++i)
    Series1->Colors[i] = Lines.Stations[i].marked ? clBlue : clWhite;
  Chart1->Repaint();
}

void TFormsurv::SpeedButton1Click() {
  // Toggling starts or ends drawing; the button's checked state is then set from Lines.Drawing in
  // RedrawPlot.
  Lines.ToggleDrawing();
  SpinEdit1->setFocus();
  RedrawPlot();
}

void TFormsurv::SpeedButton2Click() {
  // Selecting, removing a line and removing all lines are ignored while a line is being drawn.
  if (Lines.Drawing) return;
  Lines.SelectInBand(Chart1->BottomAxis.Maximum - Chart1->BottomAxis.Minimum,
                     Chart1->LeftAxis.Maximum - Chart1->LeftAxis.Minimum);
  RedrawPlot();
}

void TFormsurv::SpeedButton3Click() {
  if (Lines.Drawing) return;
  Lines.RemoveActiveLine();
  SpinEdit1->setFocus();
  RedrawPlot();
}

void TFormsurv::SpeedButton4Click() {
  if (Lines.Drawing) return;
  Lines.RemoveAllLines();
  RedrawPlot();
}

void TFormsurv::SpeedButton7Click() {
  // Checked gives equal axis scales (1:1); unchecked lets each axis fit on its own.
  Chart1->LeftAxis.AxisEqualScale = SpeedButton7->isChecked();
  Chart1->Repaint();
}

void TFormsurv::SpeedButton8Click() {
  // The editor closes only when Lines both accepts and can close; otherwise the status bar shows
  // Lines.Status.
  if (Lines.Accept() && Lines.CanClose()) {
    RedrawPlot();
    accept();
    return;
  }
  RedrawPlot();
  ShowStatus(Lines.Status);
}

void TFormsurv::Invertline1Click() {
  Lines.InvertLine();
  RedrawPlot();
}

// Shows "Set rectangle" with the given starting texts and the topography row hidden. Returns false
// when the dialog is cancelled or any corner reads as MissingValue; only then are the outputs left
// unused.
bool TFormsurv::AskRectangle(const QString& caption, const QString& left, const QString& top, const QString& right,
                             const QString& bottom, bool placesPicture, double& x1, double& y1, double& x2,
                             double& y2) {
  Trectfrm dialog(this);
  if (!caption.isEmpty()) dialog.setWindowTitle(caption);
  dialog.PlacesPicture = placesPicture;
  dialog.Edit1->setText(left);
  dialog.Edit2->setText(top);
  dialog.Edit3->setText(right);
  dialog.Edit4->setText(bottom);
  dialog.abcSuperLabel2->hide();
  dialog.CheckBox2->hide();
  ShowRectDialog(dialog);
  if (dialog.Cancelled()) return false;
  // Refusal has already checked the fields on OK, but Field reads them with ParseNumber.
  x1 = Field(dialog.Edit1), y1 = Field(dialog.Edit2), x2 = Field(dialog.Edit3), y2 = Field(dialog.Edit4);
  // A corner that did not parse places nothing.
  return x1 != MissingValue && y1 != MissingValue && x2 != MissingValue && y2 != MissingValue;
}

void TFormsurv::Setlinecoordinates1Click() {
  // Only while a line is being drawn; the four zeros are the texts the dialog starts from.
  if (!Lines.Drawing) return;
  double x1, y1, x2, y2;
  if (AskRectangle("Line coordinates", "0", "0", "0", "0", false, x1, y1, x2, y2))
    Lines.SetLineCoordinates(x1, y1, x2, y2);
  RedrawPlot();
}

void TFormsurv::EditLocations() {
  // With fewer than two stations the table is not opened.
  if (Lines.Stations.size() < 2) return;
  // The table keeps a reference to Lines.Stations and edits them directly, so the steps below run
  // whichever way it was closed.
  locfrm->Open(Lines.Stations);
  ShowLocations(*locfrm);
  // After the table closes, the lines are straightened, the axes refit and the stations projected
  // again.
  Lines.StraightenLines();
  for (TChartAxis* axis : Chart1->Axes()) axis->Automatic = true;
  Lines.ProjectOnActiveLine();
  RedrawPlot();
}

complexM TFormsurv::NodeAt(int x, int y) const {
  // With CursorToNearPoint on, the node snaps to the nearest station. Otherwise, or when none is
  // found, the pixel is converted to axis values.
  if (Lines.CursorToNearPoint && Series1->Count() > 0) {
    const int i = NearestPointIndex(*Series1, x, y);
    if (i >= 0) return {Series1->XValue(i), Series1->YValue(i)};
  }
  return {Chart1->BottomAxis.CalcPosPoint(x), Chart1->LeftAxis.CalcPosPoint(y)};
}

void TFormsurv::Chart1MouseDown(int button, int, int x, int y) {
  // While drawing, a left click adds a node and a right click closes the line there. CancelMouse
  // stops the chart's own handling of the click.
  if (Lines.Drawing) {
    Chart1->CancelMouse = true;
    if (button == mbLeft) Lines.AddNode(NodeAt(x, y));
    else if (button == mbRight) Lines.CloseLine(NodeAt(x, y));
    RedrawPlot();
    return;
  }
  // With the brush on, a left click marks the stations under the cursor and any other button
  // unmarks them.
  if (brush_) {
    Chart1->CancelMouse = true;
    // The cursor is moved to the click first, so PointsUnder reflects this position.
    ChartTool4->MouseMove(*Chart1, 0, x, y);
    Lines.MarkStations(ChartTool4->PointsUnder(), button == mbLeft);
    ColorStations();
  }
}

void TFormsurv::ClickStation(int index, int button) {
  // Clicks on stations are ignored while brushing or drawing, or for an index outside Stations.
  if (brush_ || Lines.Drawing || index < 0 || index >= static_cast<int>(Lines.Stations.size())) return;
  if (button == mbLeft) {
    // A left click toggles the station at that station's own coordinates.
    Lines.ToggleStationAt(Lines.Stations[index].x, Lines.Stations[index].y);
  } else if (button == mbRight) {
    QString answer = QString::fromStdString(Lines.StationXYZText(index));
    const QString prompt = "Set XYZ coordinates for " + QString::fromStdString(Lines.Stations[index].name);
    // A right click edits the station's XYZ in a prompt; a cancelled prompt changes nothing.
    if (AskXYZ(prompt, answer)) Lines.SetStationXYZ(index, answer.toStdString());
  }
  RedrawPlot();
}

// While drawing, the tip and nearest-point tools are off, the tooltip tells what a click does, and
// Series4 draws a segment from the last node to the cursor.
void TFormsurv::Chart1MouseMove(int shift, int x, int y) {
  if (Lines.Drawing) {
    ChartTool1->Active = ChartTool2->Active = false;
    // hasNode is false before the first node of a new line, so no rubber band is drawn then.
    const bool hasNode = !Lines.LineNodes.empty() && !Lines.LineNodes.back().empty();
    Chart1->setToolTip(hasNode ? "Add point to line or close line by right click"
                               : "Use mouse left click to add lines nodes. Use right click to close line");
    Series4->Clear();
    if (hasNode) {
      const complexM last = Lines.LineNodes.back().back();
      Series4->AddXY(last.re, last.im);
      Series4->AddXY(Chart1->BottomAxis.CalcPosPoint(x), Chart1->LeftAxis.CalcPosPoint(y));
    }
    Chart1->Repaint();
  } else if (brush_) {
    // While the brush is on, dragging with the left button keeps marking stations. The return
    // skips the coordinate readout in the status bar.
    ChartTool4->MouseMove(*Chart1, shift, x, y);  // the brush follows before its stations are taken
    if (shift & ssLeft) {
      Lines.MarkStations(ChartTool4->PointsUnder(), true);
      ColorStations();
    }
    return;
  } else {
    // Outside drawing and brushing, the station tools come back and the tooltip is cleared.
    ChartTool1->Active = ChartTool2->Active = true;
    Chart1->setToolTip({});
  }
  // The cursor's position in axis units goes to the status bar.
  if (Chart1->SeriesCount() > 0)
    StatusBar1->showMessage(QString::fromStdString(FormatNumber(Chart1->BottomAxis.CalcPosPoint(x), 0, 1) + " " +
                                                   FormatNumber(Chart1->LeftAxis.CalcPosPoint(y), 0, 1)));
}

void TFormsurv::Chart1MouseUp(int, int) {
  // Dragged indexes Series2's points. A point outside nodeOfPoint_, or a line separator (-1),
  // moves no node.
  const int dragged = ChartTool3->Dragged;
  if (dragged < 0 || dragged >= static_cast<int>(nodeOfPoint_.size()) || nodeOfPoint_[dragged] < 0) return;
  // The node gets the position the drag tool left on the point.
  Lines.MoveNode(nodeOfPoint_[dragged], {Series2->XValue(dragged), Series2->YValue(dragged)});
  // Redrawn once the drag tool has let go of the point.
  QMetaObject::invokeMethod(this, [this] { RedrawPlot(); }, Qt::QueuedConnection);
}

// Outside drawing, the nearest-point tool is switched off; while drawing, Chart1MouseMove already
// keeps it off.
void TFormsurv::BrushOn() {
  brush_ = true;
  if (!Lines.Drawing) ChartTool1->Active = false;
  ChartTool4->Active = true;
  ChartTool4->Radius = Lines.BrushRadius;
  Chart1->Repaint();
}

void TFormsurv::BrushOff() {
  // Does nothing when the brush is already off, so repeated key releases cost no redraw.
  if (!brush_) return;
  brush_ = false;
  ChartTool4->Active = false;
  // Lines finishes the brush stroke before the full redraw.
  Lines.EndBrush();
  RedrawPlot();
}

std::string TFormsurv::MarksTipText(int index) const {
  // Returns empty for an index outside Stations.
  if (index < 0 || index >= static_cast<int>(Lines.Stations.size())) return {};
  const auto& s = Lines.Stations[index];
  // The name and a colon appear only for a named station, and the value only when it is not
  // MissingValue.
  std::string text = s.name.empty() ? std::string() : s.name + ": ";
  text += FormatNumber(s.x, 0, 1) + " " + FormatNumber(s.y, 0, 1);
  if (s.value != MissingValue) text += ", " + FormatNumber(s.value, 2, 1);
  return text;
}

void TFormsurv::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt) BrushOn();
  QDialog::keyPressEvent(event);
}

void TFormsurv::keyReleaseEvent(QKeyEvent* event) {
  // Any key release ends the brush, not only Alt's.
  BrushOff();
  QDialog::keyReleaseEvent(event);
}

bool TFormsurv::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Chart1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
    BrushOn();
  if (watched == Chart1 && event->type() == QEvent::KeyRelease) BrushOff();
  return QDialog::eventFilter(watched, event);
}

void TFormsurv::closeEvent(QCloseEvent* event) {
  // The window closes if it was accepted, if cancelAllowed_ is set, or if Lines can close;
  // otherwise the status bar shows why and the close is ignored.
  if (result() == QDialog::Accepted || cancelAllowed_ || Lines.CanClose()) {
    QDialog::closeEvent(event);
    return;
  }
  ShowStatus(Lines.Status);
  event->ignore();
}

void TFormsurv::reject() {
  // With cancelAllowed_ set, Escape or Cancel records the cancel in cancelled_ and closes at once.
  if (cancelAllowed_) {
    cancelled_ = true;
    QDialog::reject();
    return;
  }
  // Otherwise the dialog is rejected only once Lines can close.
  if (!Lines.CanClose()) {
    ShowStatus(Lines.Status);
    return;
  }
  QDialog::reject();
}

// --- pictures behind the stations ---

void TFormsurv::EnsureBackgroundTool() {
  // The background series and tool are created once and reused by every picture, aerial map and
  // colour map.
  if (BackgroundTool) return;
  BackgroundSeries = &Chart1->AddSeries(std::make_unique<TPointSeries>());
  BackgroundSeries->Pointer.Visible = false;
  BackgroundSeries->ShowInLegend = false;
  BackgroundTool = &Chart1->AddTool(std::make_unique<TChartImageTool>());
  BackgroundTool->Series = BackgroundSeries;
  // The tool starts inactive, so nothing shows until PlacePicture or a colour map switches it on.
  BackgroundTool->Active = false;
  Chart1->MoveToolToFront(BackgroundTool);
}

// The two points of BackgroundSeries are the picture's corners, and the tool stretches the picture
// between them.
void TFormsurv::PlacePicture(const QImage& picture, double x1, double y1, double x2, double y2) {
  EnsureBackgroundTool();
  BackgroundTool->Picture = picture;
  BackgroundSeries->Clear();
  BackgroundSeries->AddXY(x1, y1);
  BackgroundSeries->AddXY(x2, y2);
  BackgroundTool->Active = true;
  Chart1->Repaint();
}

void TFormsurv::HideBackground() {
  // The picture is kept; only the tool is switched off.
  if (BackgroundTool) BackgroundTool->Active = false;
  Chart1->Repaint();
}

void TFormsurv::LoadBackgroundPicture(const QString& fileName) {
  // The lower-case suffix chooses the reader, and any other suffix loads nothing.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  const std::string path = fileName.toStdString();
  double x1, y1, x2, y2;
  if (ext == "dxf") {
    cad::DxfDrawing drawing;
    std::string error;
    if (!cad::ReadDxfDrawing(path, drawing, &error)) {
      ShowMessage("The drawing " + fileName + " cannot be shown: " + QString::fromStdString(error) + ".");
      return;
    }
    // The corners offered come from the drawing's own placement texts.
    const auto corners = cad::DxfPlacementTexts(drawing);
    if (AskRectangle({}, corners[0], corners[1], corners[2], corners[3], true, x1, y1, x2, y2))
      PlacePicture(cad::DxfDrawingImage(drawing), x1, y1, x2, y2);
  } else if (ext == "bmp" || ext == "emf") {
    std::string error;
    const QImage picture = ext == "bmp" ? cad::ReadPictureFile(path, error) : cad::ReadEmfPicture(path, error);
    if (picture.isNull()) {
      ShowMessage(QString::fromStdString(error));
      return;
    }
    const TChartAxis &bottom = Chart1->BottomAxis, &left = Chart1->LeftAxis;
    // The left axis is offered in display units, (v + offset) * factor, and typed values are
    // turned back. A factor of 0 is taken as 1. With offset 100 and factor 2, an axis minimum of 0
    // is offered as 200, and a typed 200 is placed at 200 / 2 - 100 = 0.
    const double offset = left.DisplayOffset, factor = left.DisplayFactor == 0 ? 1 : left.DisplayFactor;
    auto text = [](double v) { return QString::fromStdString(FormatNumber(v, 0, 1)); };
    if (AskRectangle({}, text(bottom.Minimum), text((left.Minimum + offset) * factor), text(bottom.Maximum),
                     text((left.Maximum + offset) * factor), true, x1, y1, x2, y2))
      PlacePicture(picture, x1, y1 / factor - offset, x2, y2 / factor - offset);
  } else if (ext == "sec") {
    std::string error;
    const auto sec = ReadSectionPictureFile(path, error);
    // When the .sec file cannot be read, sec is empty and the error is whatever
    // ReadSectionPictureFile set.
    const QImage picture = sec ? cad::ReadPictureFile(sec->PicturePath, error) : QImage();
    if (picture.isNull()) {
      ShowMessage(QString::fromStdString(error));
      return;
    }
    // A .sec file carries its own corners, so no rectangle is asked for.
    PlacePicture(picture, sec->Left, sec->Top, sec->Right, sec->Bottom);
  }
}

void TFormsurv::SpeedButton10MouseDown() {
  Tutmfrm dialog(this);
  // The dialog starts at the stored zone, and the chosen zone is written back only when UtmZone is
  // set.
  if (UtmZone) dialog.SetZone(*UtmZone);
  ShowUtmDialog(dialog);
  if (dialog.Cancelled()) return;
  if (UtmZone) *UtmZone = dialog.SpinEdit1->value();
  EnsureBackgroundTool();
  // The picture is spanned over the current plot area, converted to axis values; it is placed
  // empty at once and filled when the download arrives.
  const TRectI r = Chart1->ChartRect;
  const double x1 = Chart1->BottomAxis.CalcPosPoint(r.Left), y1 = Chart1->LeftAxis.CalcPosPoint(r.Top);
  const double x2 = Chart1->BottomAxis.CalcPosPoint(r.Right), y2 = Chart1->LeftAxis.CalcPosPoint(r.Bottom);
  PlacePicture(QImage(), x1, y1, x2, y2);
  // Without a map service source, the background stays empty.
  if (!MapServiceSource) return;
  // Zone 30 is used when UtmZone is null.
  LoadAerialMapAsync(*web_, r.Width(), r.Height(), UtmZone ? *UtmZone : 30, x1, y1, x2, y2, MapServiceSource(),
                     [this](const QImage& picture) {
                       // Only the image changes, so the corners placed above stay.
                       BackgroundTool->Picture = picture;
                       Chart1->Repaint();
                     });
}

void TFormsurv::ShowColorMap(int kind) {
  // MapMode is read later by SetMapPalette to choose the palette.
  MapMode = kind;
  views2d::ar3d points;
  for (const auto& s : Lines.Stations) {
    // Kind 0 grids every station's elevation; kind 1 grids values and skips stations whose value
    // is MissingValue.
    if (kind == 1 && s.value == MissingValue) continue;
    views2d::dVertex3d v;
    v.x = s.x, v.y = s.y, v.value = kind == 0 ? s.elevation : s.value;
    points.push_back(v);
  }
  EnsureBackgroundTool();
  DrawPointsColorMap(points, {Chart1, BackgroundTool, BackgroundSeries,
                              [this](views2d::TPseudoSection2d& gridder) { SetMapPalette(gridder); }});
}

void TFormsurv::SetMapPalette(views2d::TPseudoSection2d& gridder) {
  auto& map = gridder.Map;
  // Thirty levels. Topography (MapMode 0) gets the three-colour list and values the six-colour
  // one.
  map.LevelCount = 30;
  map.FillPalette.Colors = MapMode == 0 ? arofintM{0xFF0000, 0xFFFFFF, 0x0000FF}
                                        : arofintM{0x501900, 0xFF5725, 0x00B900, 0x00FFFF, 0x4848FF, 0xFF00FF};
  // Positions are cleared before they are normalised and the colour table is built.
  map.FillPalette.Positions.clear();
  map.FillPalette.NormalizePositions();
  map.FillPalette.BuildColorTable250();
  map.LogScale = false;
  map.IsolinesVisible = false;
}

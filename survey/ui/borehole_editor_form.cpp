/*
 * Implements the borehole editing window Tbhfrm1. It shows a layer table for the current borehole,
 * a strip of frequently used fill patterns, and a chart that draws every borehole over a section
 * picture. Start or TakeLogs loads the logs. After that, table edits, palette and chart clicks and
 * menu commands change Boreholes through the survey editing functions, then call ShowBorehole to
 * refill the table and RedrawBoreholes to repaint; DrawBoreholes runs from the chart's after-draw
 * hook. File, brush, text and message dialogs are reached through std::function members that the
 * constructor binds to this window. The showing_ flag keeps table refills from being read back as
 * user edits.
 */
#include "survey/ui/borehole_editor_form.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "numerics/interpolation.h"
#include "numerics/missing_value.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/cad/picture_file.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"
#include "platform/chart/image_file.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/refused_apply.h"
#include "survey/borehole_editing.h"
#include "survey/borehole_section.h"
#include "survey/carotage_file.h"
#include "survey/curve_import.h"
#include "survey/section_picture_file.h"
#include "survey/ui/brush_dialog.h"
#include "survey/ui/borehole_section_painter.h"
#include "survey/ui/brush_gallery.h"
#include "survey/ui/las_table_form.h"
#include "survey/ui/log_settings_form.h"
#include "views2d/ui/range_input.h"
#include "platform/widgets/file_dialogs.h"
#include "numerics/file_replace.h"

namespace pelvanor::survey {
namespace {

// Caps each side of a column picture in pixels, so a deep zoom cannot ask for a huge image.
constexpr int MaxPictureSide = 10000;

// Logs for which this holds get a disabled layer table and are skipped by the lithology and
// logging mode commands.
bool IsValueColumn(const carotagedata& log) { return log.Kind == 1 || log.Kind == 3; }

QString Number(double value) { return QString::fromStdString(FormatNumber(value, 0, 1)); }

// The text of X and Angle: the value rounded to its first decimals (two for values from 1 on).
QString FieldText(double value) { return QString::fromStdString(FormatNumber(value, 1, 1)); }

// Every cell is centred; a read-only cell loses only its editable flag and can still be selected.
QTableWidgetItem* Cell(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// A picture of layers from the top (depth 0) to the last bottom: each layer's fill framed in
// the pen colour.
QImage LayerPicture(const carotagedata& log, QSize size, bool current) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // A log without layers gives a blank white picture of the requested size.
  if (log.Bottoms.empty()) return picture;
  const double last = log.Bottoms.back();
  QPainter p(&picture);
  p.setPen(current ? Qt::red : Qt::black);
  // Depths map linearly to rows, with the last bottom at the full height: with a last bottom of 20
  // and a height of 400, a bottom of 5 lands on row 100.
  auto row = [&](double depth) { return last > 0 ? static_cast<int>(std::lround(depth / last * size.height())) : 0; };
  for (std::size_t r = 0; r < log.Bottoms.size(); ++r) {
    const int top = row(r == 0 ? 0.0 : log.Bottoms[r - 1]);
    const int bottom = row(log.Bottoms[r]);
    // The band is one pixel narrower than the picture so that its frame stays inside; a bottom
    // above the previous one gives a height of 0 rather than a negative one.
    const QRect band(0, top, size.width() - 1, std::max(bottom - top, 0));
    // A layer with no stored colour or pattern is drawn with 0 for it.
    const int colour = r < log.Colors.size() ? log.Colors[r] : 0;
    const int pattern = r < log.Patterns.size() ? log.Patterns[r] : 0;
    p.fillRect(band, Qt::white);
    p.fillRect(band, LithologyBrush(pattern, chart::ToQColor(colour)));
    p.drawRect(band);
  }
  return picture;
}

}  // namespace

Tbhfrm1::Tbhfrm1(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Add borehole data");
  resize(1100, 700);
  BuildControls();
  // The index of the filter chosen among those of filter.
  const auto filterIndex = [](const QString& filter, const QString& chosen) {
    // A filter that is not found, including none chosen, gives -1, which is clamped to 0, the
    // first filter.
    return std::max<int>(filter.split(";;").indexOf(chosen), 0);
  };
  // A file dialog that also gives the index of the filter chosen.
  const auto fileDialog = [this, filterIndex](auto choose) {
    // Wraps a chooser that takes a parent, caption, filter, selected filter and options into the
    // caption, filter and index form the commands call.
    return [this, choose, filterIndex](const QString& caption, const QString& filter, int& index) {
      QString selected;
      const QString name = choose(this, caption, filter, &selected, QFileDialog::Options{});
      index = filterIndex(filter, selected);
      return name;
    };
  };
  OpenFile = fileDialog(&pelvanor::ChooseOpenFileName);
  SaveFile = fileDialog(&pelvanor::ChooseSaveFileName);
  // The save dialog checks each typed name with mayWrite before accepting it, passing the index of
  // the filter chosen at that moment.
  SaveProjectFile = [this, filterIndex](const QString& caption, const QString& filter, int& index,
                                        const auto& mayWrite) {
    QString selected;
    const QString name = pelvanor::ChooseSaveBaseName(
        this, caption, filter, &selected, QFileDialog::Options{},
        [&](const QString& typed, const QString& type) { return mayWrite(typed, filterIndex(filter, type)); });
    index = filterIndex(filter, selected);
    return name;
  };
  AskReplace = AskToReplace(this);
  PickBrush = [this](int& pattern, int& colour) { return EditBrush(this, pattern, colour); };
  InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
    return views2d::AskText(this, caption, prompt, text);
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(this, QMessageBox::Information, "Pelvanor", text);
  };
  // The settings window is created once and reused. With depthUnitFixed its depth unit box is set
  // to the first entry and disabled for this run, then enabled again so the next caller starts
  // unlocked; the chosen depth factor comes back through depthFactor.
  EditSettings = [this](carotagedata& log, bool depthUnitFixed, double& depthFactor) {
    if (!crsett_) crsett_ = new Tcrsett(this);
    crsett_->FillFrom(log);
    if (depthUnitFixed) crsett_->ComboBox2->setCurrentIndex(0);
    crsett_->ComboBox2->setEnabled(!depthUnitFixed);
    crsett_->exec();
    crsett_->ReadBack(log);
    crsett_->ComboBox2->setEnabled(true);
    depthFactor = crsett_->DepthFactor();
  };
  ChooseLogFile = [this] {
    return pelvanor::ChooseOpenFileName(this, "Logging data", "Carotage files (*.txt *.dat *.las)");
  };
  // Returns nothing if the table cannot be loaded (the reason is shown first) or the user cancels;
  // otherwise returns the curves, parsed with the file's null value.
  RunLasTable = [this](const std::string& fileName) -> std::optional<LasCurves> {
    if (!expdfrmlog_) expdfrmlog_ = new Texpdfrmlog(this);
    std::string error;
    if (!expdfrmlog_->LoadTable(fileName, error)) {
      ShowMessage(QString::fromStdString(error));
      return std::nullopt;
    }
    if (expdfrmlog_->exec() != QDialog::Accepted) return std::nullopt;
    return expdfrmlog_->ParseCurves(ReadLasNullValue(fileName));
  };
}

Tbhfrm1::~Tbhfrm1() = default;

QToolButton* Tbhfrm1::AddButton(const QString& text, const QString& hint, void (Tbhfrm1::*handler)()) {
  auto* button = new QToolButton(this);
  button->setText(text);
  button->setToolTip(hint);
  connect(button, &QToolButton::clicked, this, handler);
  return button;
}

void Tbhfrm1::BuildControls() {
  auto* bar = new QToolBar(this);
  auto add = [&](const QString& text, const QString& hint, void (Tbhfrm1::*handler)()) {
    QToolButton* b = AddButton(text, hint, handler);
    bar->addWidget(b);
    return b;
  };
  add("Open", "Open project", &Tbhfrm1::OpenFileCommand);
  add("Save", "Save project", &Tbhfrm1::SaveFileCommand);
  bar->addSeparator();
  add("+B", "Add new borehole", &Tbhfrm1::AddBorehole);
  add("-B", "Remove borehole", &Tbhfrm1::RemoveBorehole);
  bar->addSeparator();
  auto* addLayer = new QToolButton(this);
  addLayer->setText("+L");
  addLayer->setToolTip("Add layer");
  // currentRow() is -1 when no row is selected, and InsertLayer and DeleteLayer treat that as
  // layer 0.
  connect(addLayer, &QToolButton::clicked, this, [this] { InsertLayer(AdvStringGrid1->currentRow()); });
  bar->addWidget(addLayer);
  auto* deleteLayer = new QToolButton(this);
  deleteLayer->setText("-L");
  deleteLayer->setToolTip("Delete layer");
  connect(deleteLayer, &QToolButton::clicked, this, [this] { DeleteLayer(AdvStringGrid1->currentRow()); });
  bar->addWidget(deleteLayer);
  // Both mode buttons are checkable, and ShowBorehole keeps the one that matches the current log
  // checked.
  SpeedButton12 = add("Litho", "Lithological column mode", &Tbhfrm1::LithologyMode);
  SpeedButton13 = add("Log", "Logging mode(graphic)", &Tbhfrm1::LoggingMode);
  SpeedButton12->setCheckable(true);
  SpeedButton13->setCheckable(true);
  bar->addSeparator();
  add("<", "Prev borehole", &Tbhfrm1::PrevBorehole);
  add(">", "Next borehole", &Tbhfrm1::NextBorehole);
  add("Repaint", "Repaint boreholes", &Tbhfrm1::RedrawBoreholes);
  add("Sort", "Sort boreholes by coordinates", &Tbhfrm1::SortBoreholes);
  auto* chartColour = new QToolButton(this);
  chartColour->setText("Color");
  chartColour->setToolTip("Chart color");
  bar->addWidget(chartColour);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction("Load default palette ", this, &Tbhfrm1::LoadDefaultPalette);
  PopupMenu1->addAction("Save default palette", this, &Tbhfrm1::SaveDefaultPalette);
  PopupMenu1->addAction("Set borehole width", this, &Tbhfrm1::SetBoreholeWidth);
  auto* options = new QToolButton(this);
  options->setText("Options");
  options->setToolTip("Options");
  options->setMenu(PopupMenu1);
  options->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(options);

  PopupMenu2 = new QMenu(this);
  // The argument selects what is exchanged: 0 both pattern and colour, 1 the pattern only, 2 the
  // colour only (see ExchangePatterns).
  PopupMenu2->addAction("Exchange P&&C", this, [this] { ExchangePatterns(0); });
  PopupMenu2->addAction("Exchange P", this, [this] { ExchangePatterns(1); });
  PopupMenu2->addAction("Exchange C", this, [this] { ExchangePatterns(2); });

  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu("File");
  file->addAction("Open project", this, &Tbhfrm1::OpenFileCommand);
  file->addAction("Save project", this, &Tbhfrm1::SaveFileCommand);
  file->addSeparator();
  file->addAction("Exit", this, &QDialog::reject);
  QMenu* menu = menus->addMenu("Options");
  menu->addAction("Add borehole", this, &Tbhfrm1::AddBorehole);
  menu->addAction("Remove borehole", this, &Tbhfrm1::RemoveBorehole);
  menu->addSeparator();
  menu->addAction("Add layer", this, [this] { InsertLayer(AdvStringGrid1->currentRow()); });
  menu->addAction("Remove layer", this, [this] { DeleteLayer(AdvStringGrid1->currentRow()); });
  menu->addSeparator();
  menu->addAction("Prev borehole", this, &Tbhfrm1::PrevBorehole);
  menu->addAction("Next borehole", this, &Tbhfrm1::NextBorehole);
  menu->addSeparator();
  menu->addAction("Refresh image", this, &Tbhfrm1::RedrawBoreholes);
  menu->addAction("Sort boreholes", this, &Tbhfrm1::SortBoreholes);
  menu->addSeparator();
  // Hiding or showing the background only flips the image tool's Active flag; the picture itself
  // is kept.
  menu->addAction("Remove background", this, [this] {
    if (SectionPicture) SectionPicture->Active = false;
    RedrawBoreholes();
  });
  menu->addAction("Show background", this, [this] {
    if (SectionPicture) SectionPicture->Active = true;
    RedrawBoreholes();
  });

  Edit1 = new QLineEdit(this);
  Edit1->setToolTip("horizontal position");
  Edit2 = new QLineEdit(this);
  Edit2->setToolTip("borehole caption");
  Edit3 = new QLineEdit(this);
  Edit3->setToolTip("Borehole angle");
  auto* fields = new QHBoxLayout;
  for (auto [label, edit] : {std::pair{"X", Edit1}, std::pair{"Name", Edit2}, std::pair{"Angle", Edit3}}) {
    fields->addWidget(new QLabel(label, this));
    fields->addWidget(edit);
  }
  // X is shown multiplied by the depth axis display factor and stored divided by it; Angle uses a
  // scale of 1.
  connect(Edit1, &QLineEdit::editingFinished, this,
          [this] { TakeFieldNumber(*Edit1, "X", &carotagedata::Position, DisplayFactor()); });
  // The caption is stored as typed, with no check.
  connect(Edit2, &QLineEdit::editingFinished, this, [this] {
    if (HasCurrent()) Current()->Title = Edit2->text().toStdString();
    RedrawBoreholes();
  });
  connect(Edit3, &QLineEdit::editingFinished, this,
          [this] { TakeFieldNumber(*Edit3, "Angle", &carotagedata::Angle, 1); });

  AdvStringGrid1 = new QTableWidget(1, 5, this);
  AdvStringGrid1->setHorizontalHeaderLabels({"N", "H", "Z", "C", "caption"});
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->setToolTip("Click on cells of \"C\" column to change layer pattern.");
  AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  AdvStringGrid1->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
  for (int c = 0; c < 4; ++c) AdvStringGrid1->setColumnWidth(c, 60);
  // itemChanged also fires while ShowBorehole fills the table, and showing_ lets those fills pass.
  // An edit that EditCell does not accept is given a reason by the layer refusal checks for H and
  // Z, and RefuseEntry then restores the stored values in every case.
  connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (showing_) return;
    const int column = item->column();
    const QString text = item->text();
    if (EditCell(item->row(), column, text)) return;
    const std::string caption = AdvStringGrid1->horizontalHeaderItem(column)->text().toStdString();
    std::string refusal;
    if (HasCurrent() && column == 1) refusal = LayerEntryRefusal(caption, text.toStdString());
    if (HasCurrent() && column == 2)
      refusal = LayerBottomRefusal(caption, text.toStdString(), *Current(), item->row(), DisplayFactor());
    RefuseEntry(refusal);
  });
  connect(AdvStringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int, int, int previousRow, int) { PatternRow = previousRow; });
  connect(AdvStringGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == 3) PatternCellClick(row);
  });
  // Right-clicking a C cell records that layer's pattern and colour as the ones to exchange and
  // opens the exchange menu; rows past the stored patterns are ignored.
  connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = AdvStringGrid1->indexAt(at);
    carotagedata* log = Current();
    if (!log || index.column() != 3 || index.row() >= static_cast<int>(log->Patterns.size())) return;
    ExchangePattern = log->Patterns[static_cast<std::size_t>(index.row())];
    ExchangeColor = log->Colors[static_cast<std::size_t>(index.row())];
    PopupMenu2->popup(AdvStringGrid1->viewport()->mapToGlobal(at));
  });
  // Paste in the H column spreads the clipboard lines over the thicknesses from the current row
  // down; in other columns it does nothing.
  auto* paste = new QShortcut(QKeySequence::Paste, AdvStringGrid1, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(paste, &QShortcut::activated, this, [this] {
    if (AdvStringGrid1->currentColumn() == 1)
      PasteThicknesses(AdvStringGrid1->currentRow(), QApplication::clipboard()->text());
  });

  // One cell per palette entry, in a single row that cannot be edited.
  StringGrid1 = new QTableWidget(1, static_cast<int>(Palette.size()), this);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setFixedHeight(30);
  for (int c = 0; c < StringGrid1->columnCount(); ++c) StringGrid1->setColumnWidth(c, 26);
  StringGrid1->setToolTip(
      "Frequently used patterns. Use right-click on blank cell  to copy current \r\nlayer from borehole table "
      "pattern to here. Use  left-click to copy pattern\r\nto borehole table.");
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A left click copies the entry onto the current layer, and a right click stores the current
  // layer's fill into the entry.
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int, int column) { PaletteClick(column, false); });
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = StringGrid1->indexAt(at);
    if (index.isValid()) PaletteClick(index.column(), true);
  });

  Chart1 = new chart::TChart(this);
  Chart1->Legend.Visible = false;
  Chart1->Title.Visible = false;
  // Boreholes are painted after the chart itself, so they appear over the section picture.
  Chart1->OnAfterDraw = [this](QPainter& p) { DrawBoreholes(p); };
  Chart1->OnMouseDown = [this](chart::TMouseButton b, chart::TShiftState, int x, int y) { ChartMouseDown(b, x, y); };
  Chart1->OnMouseMove = [this](chart::TShiftState, int x, int y) { ChartMouseMove(x, y); };
  Chart1->OnUndoZoom = [this] { RedrawBoreholes(); };
  connect(chartColour, &QToolButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(chart::ToQColor(Chart1->BackWallColor), this);
    if (!c.isValid()) return;
    Chart1->BackWallColor = chart::RGBColor(c.red(), c.green(), c.blue());
    RedrawBoreholes();
  });
  // The image tool is tied to this hidden series, whose two points Start and LoadSectionFile set
  // to the corners of the picture.
  auto series = std::make_unique<chart::TPointSeries>();
  series->Pointer.Visible = false;
  series->ShowInLegend = false;
  SectionSeries = &Chart1->AddSeries(std::move(series));
  auto tool = std::make_unique<chart::TChartImageTool>();
  tool->Series = SectionSeries;
  SectionPicture = &Chart1->AddTool(std::move(tool));

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(fields);
  leftLayout->addWidget(AdvStringGrid1);
  leftLayout->addWidget(StringGrid1);
  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(Chart1);
  split->setStretchFactor(1, 3);
  split->setSizes({380, 720});
  StatusBar1 = new QStatusBar(this);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menus);
  layout->addWidget(bar);
  layout->addWidget(split, 1);
  layout->addWidget(StatusBar1);
  ShowPalette();
}

void Tbhfrm1::Start(const arcar& logs, const SectionBackdrop& section) {
  section_ = section;
  chart::TChartAxis& bottom = Chart1->BottomAxis;
  chart::TChartAxis& depth = Chart1->LeftAxis;
  // Automatic scaling is turned off so the axes show exactly the section's limits.
  bottom.Automatic = bottom.AutomaticMinimum = bottom.AutomaticMaximum = false;
  depth.Automatic = depth.AutomaticMinimum = depth.AutomaticMaximum = false;
  bottom.Minimum = section.XMin;
  bottom.Maximum = section.XMax;
  depth.Minimum = section.ZMin;
  depth.Maximum = section.ZMax;
  depth.Inverted = section.VerticalInverted;
  bottom.Inverted = section.HorizontalInverted;
  // The depth axis takes the section's display factor and offset, which DisplayFactor() and the
  // mouse read-out later use to convert between stored and displayed depths.
  depth.DisplayFactor = section.DisplayFactor;
  depth.DisplayOffset = section.DisplayOffset;
  SectionSeries->Clear();
  SectionSeries->AddXY(section.PictureLeft, section.PictureTop);
  SectionSeries->AddXY(section.PictureRight, section.PictureBottom);
  // The image tool mirrors its picture along an inverted axis (it takes row 0 at the larger
  // value, column 0 at the smaller): mirrored first, the picture shows as on the section.
  SectionPicture->Picture = section.Picture.mirrored(section.HorizontalInverted, section.VerticalInverted);
  SectionPicture->Active = !section.Picture.isNull();
  TakeLogs(logs);
}

void Tbhfrm1::TakeLogs(arcar logs) {
  Boreholes = std::move(logs);
  for (auto& log : Boreholes)
    if (log.WidthPercent == 0) log.WidthPercent = DefaultBoreholeWidth != 0 ? DefaultBoreholeWidth : 2;
  PrepareCarotageValues(Boreholes);
  // The first borehole that is shown becomes the current one.
  CurrentBorehole = FirstShown(Boreholes);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

// The absolute display factor of the depth axis, with 0 treated as 1 so that values can be divided
// by it.
double Tbhfrm1::DisplayFactor() const {
  const double f = std::fabs(Chart1->LeftAxis.DisplayFactor);
  return f > 0 ? f : 1;
}

bool Tbhfrm1::HasCurrent() const {
  // Requires a valid index and at least one shown borehole; when this fails Current() returns
  // null, which the commands check.
  return CurrentBorehole >= 0 && CurrentBorehole < static_cast<int>(Boreholes.size()) && ShownCount(Boreholes) > 0;
}

carotagedata* Tbhfrm1::Current() { return HasCurrent() ? &Boreholes[static_cast<std::size_t>(CurrentBorehole)] : nullptr; }

// Columns hold the layer number from 1, the thickness, the bottom, the fill swatch and the
// caption. Thickness and bottom are shown multiplied by the display factor and are editable only
// for Kind 2 logs; the caption is always editable. The swatch stays blank for Kind 0 or when the
// layer has no pattern or colour.
void Tbhfrm1::FillTableRow(int row, const carotagedata& log, int layer) {
  const double f = DisplayFactor();
  const auto i = static_cast<std::size_t>(layer);
  const bool lithology = log.Kind == 2;
  AdvStringGrid1->setItem(row, 0, Cell(QString::number(layer + 1), false));
  AdvStringGrid1->setItem(row, 1, Cell(i < log.Thicknesses.size() ? Number(log.Thicknesses[i] * f) : "", lithology));
  AdvStringGrid1->setItem(row, 2, Cell(i < log.Bottoms.size() ? Number(log.Bottoms[i] * f) : "", lithology));
  auto* fill = Cell("", false);
  if (log.Kind != 0 && i < log.Patterns.size() && i < log.Colors.size())
    fill->setBackground(LithologyBrush(log.Patterns[i], chart::ToQColor(log.Colors[i])));
  AdvStringGrid1->setItem(row, 3, fill);
  AdvStringGrid1->setItem(row, 4, Cell(i < log.LayerNames.size() ? QString::fromStdString(log.LayerNames[i]) : "", true));
}

void Tbhfrm1::ShowBorehole(int index) {
  // showing_ stays set while the table is refilled and is cleared on both ways out, so itemChanged
  // ignores the refill.
  showing_ = true;
  // The current row is remembered and restored below when the new table still has it, so editing
  // keeps its place.
  const int current = AdvStringGrid1->currentRow();
  AdvStringGrid1->clearContents();
  const bool any = ShownCount(Boreholes) > 0 && index >= 0 && index < static_cast<int>(Boreholes.size());
  if (!any) {
    AdvStringGrid1->setRowCount(1);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3}) edit->clear();
    showing_ = false;
    return;
  }
  const carotagedata& log = Boreholes[static_cast<std::size_t>(index)];
  const int layers = static_cast<int>(log.Thicknesses.size());
  // The table always keeps at least one row, even for a log without layers.
  AdvStringGrid1->setRowCount(std::max(1, layers));
  for (int r = 0; r < layers; ++r) FillTableRow(r, log, r);
  if (current >= 0 && current < AdvStringGrid1->rowCount()) AdvStringGrid1->setCurrentCell(current, 1);
  Edit1->setText(FieldText(log.Position * DisplayFactor()));
  Edit2->setText(QString::fromStdString(log.Title));
  Edit3->setText(FieldText(log.Angle));
  // Kind 0 logs are shown in logging mode, which hides the layer table.
  loggingMode_ = log.Kind == 0;
  AdvStringGrid1->setVisible(!loggingMode_);
  SpeedButton12->setChecked(!loggingMode_);
  SpeedButton13->setChecked(loggingMode_);
  AdvStringGrid1->setEnabled(!IsValueColumn(log));
  showing_ = false;
}

// The whole strip is rebuilt, so it is called after every palette change.
void Tbhfrm1::ShowPalette() {
  for (int c = 0; c < static_cast<int>(Palette.size()); ++c) {
    auto* item = new QTableWidgetItem;
    const PaletteEntry& e = Palette[static_cast<std::size_t>(c)];
    item->setBackground(LithologyBrush(e.Pattern, chart::ToQColor(e.Color)));
    StringGrid1->setItem(0, c, item);
  }
}

// Only schedules a repaint; the boreholes themselves are drawn in DrawBoreholes while the chart
// paints.
void Tbhfrm1::RedrawBoreholes() { Chart1->update(); }

// The new column stands at the middle of the horizontal axis and becomes the current borehole.
void Tbhfrm1::AddBorehole() {
  const double middle = (Chart1->BottomAxis.Minimum + Chart1->BottomAxis.Maximum) / 2;
  carotagedata log = NewBoreholeColumn(middle);
  log.WidthPercent = DefaultBoreholeWidth != 0 ? DefaultBoreholeWidth : 2;
  Boreholes.push_back(std::move(log));
  CurrentBorehole = static_cast<int>(Boreholes.size()) - 1;
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::RemoveBorehole() {
  // The last remaining borehole is never removed; survey::RemoveBorehole returns the index that
  // becomes current.
  if (Boreholes.size() < 2 || !HasCurrent()) return;
  CurrentBorehole = survey::RemoveBorehole(Boreholes, CurrentBorehole);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::InsertLayer(int row) {
  carotagedata* log = Current();
  // Only Kind 2 logs have layers that can be edited; other logs leave the command without effect.
  if (!log || log->Kind != 2) return;
  InsertLayerAfter(*log, std::max(row, 0));
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::DeleteLayer(int row) {
  carotagedata* log = Current();
  if (!log || log->Kind != 2) return;
  survey::DeleteLayer(*log, std::max(row, 0));
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

// NextShown and PrevShown step only through the boreholes that are shown.
void Tbhfrm1::NextBorehole() {
  if (!HasCurrent()) return;
  CurrentBorehole = NextShown(Boreholes, CurrentBorehole);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::PrevBorehole() {
  if (!HasCurrent()) return;
  CurrentBorehole = PrevShown(Boreholes, CurrentBorehole);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::SortBoreholes() {
  if (ShownCount(Boreholes) == 0) return;
  // Sorting reorders Boreholes while CurrentBorehole keeps its number, so the table then shows
  // whichever log now stands at that index.
  SortByPosition(Boreholes);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::LithologyMode() {
  carotagedata* log = Current();
  // Only a Kind 0 log is turned into an empty lithology column; for any other log the command just
  // shows it again.
  if (log && !IsValueColumn(*log) && log->Kind == 0) MakeEmptyLithologyColumn(*log);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::TakeFieldNumber(const QLineEdit& edit, std::string_view caption, double carotagedata::*value,
                              double scale) {
  // The typed number is stored only when it differs from what the field showed after the same
  // rounding. A stored X of 12.3456, shown as 12.35, therefore stays 12.3456 when the field is
  // left untouched. The stored value is the typed one divided by scale.
  if (carotagedata* log = Current()) {
    const std::string text = edit.text().toStdString();
    const std::string refusal = FieldRefusal({caption, text});
    const double typed = ParseNumber(text);
    if (!refusal.empty()) RefuseEntry(refusal);
    else if (typed != ParseNumber(FieldText(log->*value * scale).toStdString())) log->*value = typed / scale;
  }
  RedrawBoreholes();
}

void Tbhfrm1::RefuseEntry(const std::string& refusal) {
  // The stored values first, so that the field holds no refused text while the refusal is shown.
  ShowBorehole(CurrentBorehole);
  ShowIfRefused(*this, refusal, [this](const std::string& why) { ShowMessage(QString::fromStdString(why)); });
}

// Returns whether the edit was taken. H sets a thickness and Z a bottom, both divided by the
// display factor (5 typed with a factor of 1000 stores 0.005), and only for Kind 2 logs. A caption
// is stored at its row, and LayerNames grows to reach that row if needed. An accepted H or Z edit
// refills the table from the stored log; a caption edit does not.
bool Tbhfrm1::EditCell(int row, int column, const QString& text) {
  carotagedata* log = Current();
  if (!log) return false;
  bool accepted = false;
  if (column == 1 || column == 2) {
    const std::optional<double> value = ParseLayerEntry(text.toStdString());
    if (value && log->Kind == 2)
      accepted = column == 1 ? SetLayerThickness(*log, row, *value / DisplayFactor())
                             : SetLayerBottom(*log, row, *value / DisplayFactor());
  } else if (column == 4 && row >= 0) {
    if (log->LayerNames.size() <= static_cast<std::size_t>(row)) log->LayerNames.resize(static_cast<std::size_t>(row) + 1);
    log->LayerNames[static_cast<std::size_t>(row)] = text.toStdString();
    accepted = true;
  }
  if (accepted && column != 4) ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
  return accepted;
}

void Tbhfrm1::PasteThicknesses(int row, const QString& clipboard) {
  carotagedata* log = Current();
  if (!log || log->Kind != 2 || row < 0) return;
  // Each clipboard line gives its first tab-separated field to one layer from row on, and lines
  // past the last layer are ignored. For example "2\n3\n" pasted at row 0 sets layers 0 and 1 to 2
  // and 3, and sets layer 2, if it exists, to 0 from the empty last piece.
  const QStringList lines = clipboard.split('\n');
  const int layers = static_cast<int>(log->Thicknesses.size());
  for (int i = 0; i < lines.size() && row + i < layers; ++i) {
    const QString text = lines[i].section('\t', 0, 0).trimmed();
    const std::optional<double> value = ParseLayerEntry(text.toStdString());
    // Text that is no thickness (negative ones included) becomes 0.
    log->Thicknesses[static_cast<std::size_t>(row + i)] = value ? *value / DisplayFactor() : 0.0;
  }
  // The bottoms are recomputed from the new thicknesses, so the Z column follows the paste.
  BottomsFromThicknesses(*log);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::EditBrushOfLayer(int layer) {
  carotagedata* log = Current();
  if (!log || layer < 0 || layer >= static_cast<int>(log->Patterns.size()) || layer >= static_cast<int>(log->Colors.size()))
    return;
  int pattern = log->Patterns[static_cast<std::size_t>(layer)];
  int colour = log->Colors[static_cast<std::size_t>(layer)];
  // The picker works on copies, and the layer changes only when it reports that the choice was
  // accepted.
  if (PickBrush(pattern, colour)) {
    log->Patterns[static_cast<std::size_t>(layer)] = pattern;
    log->Colors[static_cast<std::size_t>(layer)] = colour;
  }
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::PatternCellClick(int row) {
  const carotagedata* log = Current();
  // Kind 0 logs have no fills to edit.
  if (!log || log->Kind == 0) return;
  if (row == PatternRow) EditBrushOfLayer(row);
  PatternRow = row;
}

void Tbhfrm1::ExchangePatterns(int item) {
  int pattern = ExchangePattern, colour = ExchangeColor;
  if (!PickBrush(pattern, colour)) return;
  for (auto& log : Boreholes)
    for (std::size_t r = 0; r < log.Patterns.size() && r < log.Colors.size(); ++r) {
      // The change covers every borehole. A layer must match the recorded pattern, and also the
      // colour unless only patterns are exchanged (item 1); with item 2, a layer with the same
      // pattern but another colour is left alone.
      if (log.Patterns[r] != ExchangePattern || (item != 1 && log.Colors[r] != ExchangeColor)) continue;
      if (item != 2) log.Patterns[r] = pattern;
      if (item != 1) log.Colors[r] = colour;
    }
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::PaletteClick(int entry, bool right) {
  carotagedata* log = Current();
  const int row = AdvStringGrid1->currentRow();
  // Both directions need a Kind 2 current log and a current table row that has a pattern.
  if (!log || log->Kind != 2 || entry < 0 || entry >= static_cast<int>(Palette.size()) || row < 0 ||
      row >= static_cast<int>(log->Patterns.size()))
    return;
  PaletteEntry& e = Palette[static_cast<std::size_t>(entry)];
  const auto r = static_cast<std::size_t>(row);
  if (right) e = {log->Patterns[r], log->Colors[r]};
  else {
    log->Patterns[r] = e.Pattern;
    log->Colors[r] = e.Color;
  }
  ShowPalette();
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::SetBoreholeWidth() {
  const QString text = DefaultBoreholeWidth != 0 ? QString::fromStdString(FormatNumber(DefaultBoreholeWidth, 0, 1)) : "1";
  const auto ask = [this](const QString& prompt, QString& answer) { return InputQuery("Percent", prompt, answer); };
  // The same range as the main window's column width: a width of 0 or less would hide the logs.
  double width = 0;
  // The accepted width becomes the default and replaces the width of every log; if no number is
  // accepted, nothing changes.
  if (!AskNumberUntilNotRefused("", text, ask, {"Percent", {}, 0.05, 5, "0.05", "5"}, width)) return;
  DefaultBoreholeWidth = width;
  for (auto& log : Boreholes) log.WidthPercent = width;
  RedrawBoreholes();
}

void Tbhfrm1::LoadDefaultPalette() {
  int filter = 0;
  const QString name = OpenFile("Load default palette", "Palette (*.txt)", filter);
  if (name.isEmpty()) return;
  std::string error;
  if (!LoadPatternPalette(name.toStdString(), Palette, error)) ShowMessage(QString::fromStdString(error));
  // The strip is redrawn even when loading fails.
  ShowPalette();
}

void Tbhfrm1::SaveDefaultPalette() {
  int filter = 0;
  const QString name = SaveFile("Save default palette", "Palette (*.txt)", filter);
  if (name.isEmpty()) return;
  std::string error;
  if (!SavePatternPalette(PaletteFileName(name.toStdString()), Palette, error)) ShowMessage(QString::fromStdString(error));
}

void Tbhfrm1::OpenFileCommand() {
  int filter = 0;
  const QString name = OpenFile("Open project", "Carotage file (*.crt);;Section file (*.sec)", filter);
  if (name.isEmpty()) return;
  // The second filter loads a section picture instead of logs; the first loads a carotage file.
  if (filter == 1) {
    std::string error;
    if (!LoadSectionFile(name.toStdString(), error)) ShowMessage(QString::fromStdString(error));
    return;
  }
  std::string error;
  arcar read;
  if (!LoadCarotageFile(name.toStdString(), read, false, error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  // When the section supplies PlaceLogs, it positions the loaded logs before they replace the
  // current ones.
  if (section_.PlaceLogs) section_.PlaceLogs(read);
  TakeLogs(std::move(read));
}

void Tbhfrm1::SaveFileCommand() {
  const auto crtOf = [](const QString& typed) { return QString::fromStdString(NameWithExtension(typed.toStdString(), ".crt")); };
  const auto folderOf = [](const QString& typed) { return QFileInfo(typed).absolutePath().toStdString(); };
  // The dialog asks nothing: one question names the files of the type that exist (the pictures
  // are named after the columns, not as typed).
  const auto mayWrite = [&](const QString& typed, int type) {
    QStringList written;
    if (type == 1)
      for (const auto& target : ColumnPictureTargets(folderOf(typed))) written << QString::fromStdString(target.second);
    else
      written << crtOf(typed);
    return MayReplace({}, written, {}, AskReplace);
  };
  int filter = 0;
  const QString name = SaveProjectFile("Save project", "Carotage file (*.crt);;Bitmaps array (*.bmp)", filter, mayWrite);
  if (name.isEmpty()) return;
  // With the bitmap filter only the folder of the typed name is used: each column that is not a
  // curve is saved as a BMP under the name ColumnPictureTargets gives it.
  const bool pictures = filter == 1;
  const std::string folder = folderOf(name);
  const QString crt = crtOf(name);
  std::string error;
  if (pictures) {
    if (!SaveColumnPictures(folder)) ShowMessage("Cannot save the pictures");
  } else {
    // The file holds the logs where the hand-back will place them, so that it loads where they stand.
    PlaceOnPlan(Boreholes, section_.Plan);
    if (!SaveCarotageFile(crt.toStdString(), Boreholes, error)) ShowMessage(QString::fromStdString(error));
  }
}

// Replaces the background with a picture placed by a section file, which gives the picture's path
// and its corners; the corners become the hidden series' two points. If either file cannot be
// read, the method returns false and leaves the old background in place.
bool Tbhfrm1::LoadSectionFile(const std::string& fileName, std::string& error) {
  const std::optional<pelvanor::SectionPicture> placed = ReadSectionPictureFile(fileName, error);
  if (!placed) return false;
  const QImage picture = pelvanor::cad::ReadPictureFile(placed->PicturePath, error);
  if (picture.isNull()) return false;
  SectionSeries->Clear();
  SectionSeries->AddXY(placed->Left, placed->Top);
  SectionSeries->AddXY(placed->Right, placed->Bottom);
  SectionPicture->Picture = picture;
  SectionPicture->Active = true;
  RedrawBoreholes();
  return true;
}

double Tbhfrm1::Top(double position) const {
  // The ground height at position, interpolated along the section's surface profile; a missing
  // result counts as 0.
  const double top = InterpolateXY(section_.SurfaceX, section_.SurfaceZ, position);
  return IsMissing(top) ? 0.0 : top;
}

// The pixel rectangle of a column, from its left edge to its right edge and from the ground at its
// position down to its last bottom. It is normalized because an inverted axis swaps the corners,
// then each side is capped at MaxPictureSide. A log without layers gives an empty rectangle.
QRect Tbhfrm1::ColumnRect(const carotagedata& log) const {
  if (log.Bottoms.empty()) return {};
  const double top = Top(log.Position);
  const QPoint a(Chart1->BottomAxis.CalcPosValue(log.LeftEdge), Chart1->LeftAxis.CalcPosValue(top));
  const QPoint b(Chart1->BottomAxis.CalcPosValue(log.RightEdge), Chart1->LeftAxis.CalcPosValue(top + log.Bottoms.back()));
  QRect rect = QRect(a, b).normalized();
  rect.setWidth(std::min(rect.width(), MaxPictureSide));
  rect.setHeight(std::min(rect.height(), MaxPictureSide));
  return rect;
}

QImage Tbhfrm1::ColumnPicture(int index) const {
  if (index < 0 || index >= static_cast<int>(Boreholes.size())) return {};
  const carotagedata& log = Boreholes[static_cast<std::size_t>(index)];
  // Curves have no column picture, and a column the chart has not laid out gets one of 40 by 400
  // pixels.
  if (log.Kind == 0) return {};
  QSize size = ColumnRect(log).size();
  if (size.width() < 2 || size.height() < 2) size = QSize(40, 400);  // not drawn yet: a plain strip
  return LayerPicture(log, size, index == CurrentBorehole);
}

void Tbhfrm1::DrawBoreholes(QPainter& painter) {
  double min = Chart1->BottomAxis.Minimum, max = Chart1->BottomAxis.Maximum;
  // An axis range of zero width is widened by 1 on each side so that SetLogEdges has a span to
  // work with.
  if (std::fabs(max - min) < 1e-7) {
    min -= 1;
    max += 1;
  }
  const chart::TRectI& area = Chart1->ChartRect;
  painter.save();
  // Drawing is clipped to the plot area so columns do not spill over the axes.
  painter.setClipRect(QRect(QPoint(area.Left, area.Top), QPoint(area.Right, area.Bottom)));
  for (std::size_t k = 0; k < Boreholes.size(); ++k) {
    carotagedata& log = Boreholes[k];
    if (!log.OnSection) continue;
    // SetLogEdges stores each log's LeftEdge and RightEdge from the current axis range; ColumnRect
    // and ChartMouseDown use them later, so clicks hit what was last drawn.
    SetLogEdges(log, min, max);
    const double top = Top(log.Position);
    auto pixel = [this](double x, double z) {
      return QPointF(Chart1->BottomAxis.CalcPosValue(x), Chart1->LeftAxis.CalcPosValue(z));
    };
    // A curve is drawn as a polyline of CurvePoints, with scaling limits shared among the logs
    // through SharedLimits, and is labelled at its first point.
    if (log.Kind == 0) {
      QPolygonF line;
      for (const complexM& p : CurvePoints(log, top, SharedLimits(Boreholes, k, min, max))) line << pixel(p.re, p.im);
      if (line.isEmpty()) continue;
      painter.setPen(CurvePen(log));
      painter.drawPolyline(line);
      painter.drawText(line.front() + QPointF(2, -2), QString::fromStdString(log.Title));
      continue;
    }
    // A column without layers has nothing to draw; the logs after it are still drawn.
    const QRect rect = ColumnRect(log);
    if (rect.width() < 1 || rect.height() < 1) continue;
    painter.save();
    // A column with a nonzero, non-missing angle is turned about its top point (its position at
    // ground height) in pixels; the save and restore keep the turn to this column.
    if (log.Angle != 0 && !IsMissing(log.Angle)) {
      const QPointF pivot = pixel(log.Position, top);
      painter.translate(pivot);
      painter.rotate(log.Angle);
      painter.translate(-pivot);
    }
    painter.drawImage(rect.topLeft(), LayerPicture(log, rect.size(), static_cast<int>(k) == CurrentBorehole));
    painter.restore();
  }
  painter.restore();
}

void Tbhfrm1::ChartMouseMove(int x, int y) {
  const double h = Chart1->BottomAxis.CalcPosPoint(x);
  // The depth shown is the axis value plus the display offset, times the display factor.
  const double v = (Chart1->LeftAxis.CalcPosPoint(y) + Chart1->LeftAxis.DisplayOffset) * DisplayFactor();
  StatusBar1->showMessage(QString::fromStdString(FormatNumber(h, 1, 1) + " " + FormatNumber(v, 1, 1)));
}

void Tbhfrm1::ChartMouseDown(int button, int x, int y) {
  for (std::size_t k = 0; k < Boreholes.size(); ++k) {
    const carotagedata& log = Boreholes[k];
    if (!log.OnSection || log.Kind == 0) continue;
    const double top = Top(log.Position);
    // The click point is turned back by the column's angle about its top point, the inverse of the
    // rotation in DrawBoreholes, and then tested against the unrotated ColumnRect. The first
    // column hit takes the click.
    QTransform turn;
    if (log.Angle != 0 && !IsMissing(log.Angle)) {
      const QPointF pivot(Chart1->BottomAxis.CalcPosValue(log.Position), Chart1->LeftAxis.CalcPosValue(top));
      turn.translate(pivot.x(), pivot.y()).rotate(log.Angle).translate(-pivot.x(), -pivot.y());
    }
    const QPointF at = turn.inverted().map(QPointF(x, y));
    if (!ColumnRect(log).contains(at.toPoint())) continue;
    if (static_cast<int>(k) != CurrentBorehole) {
      CurrentBorehole = static_cast<int>(k);
      ShowBorehole(CurrentBorehole);
      RedrawBoreholes();
    }
    // The layer hit is the one whose bottom lies below the depth and whose previous bottom lies
    // above it. With bottoms {2, 5, 9}, a depth of 3.4 picks layer 1; a depth of exactly 2 matches
    // no layer and the click does nothing more.
    const double depth = Chart1->LeftAxis.CalcPosPoint(static_cast<int>(std::lround(at.y()))) - top;
    int layer = -1;
    for (std::size_t j = 0; j < log.Bottoms.size() && layer < 0; ++j)
      if (log.Bottoms[j] > depth && (j == 0 || log.Bottoms[j - 1] < depth)) layer = static_cast<int>(j);
    if (layer < 0) return;
    AdvStringGrid1->setCurrentCell(layer, 1);
    // A right click on a Kind 2 column opens the brush dialog for that layer and cancels the
    // chart's own handling of the mouse.
    if (button == chart::mbRight && log.Kind == 2) {
      EditBrushOfLayer(layer);
      Chart1->CancelMouse = true;
    }
    return;
  }
}

void Tbhfrm1::LoggingMode() {
  carotagedata* log = Current();
  if (!log || IsValueColumn(*log)) return;
  // For a curve the command edits its settings. Any other non-value log gets a file imported into
  // it: LAS when the suffix contains "las", a table of depth and value rows otherwise. Afterwards
  // the values of every log are prepared again.
  if (log->Kind == 0) {
    double factor = 1;
    EditSettings(*log, false, factor);
  } else {
    const QString file = ChooseLogFile();
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().toLower().contains("las")) ImportLas(file.toStdString());
    else ImportTextTable(file.toStdString());
  }
  PrepareCarotageValues(Boreholes);
  ShowBorehole(CurrentBorehole);
  RedrawBoreholes();
}

void Tbhfrm1::ImportTextTable(const std::string& fileName) {
  arofcomplexM rows;
  std::string error;
  if (!ReadDepthValueRows(fileName, rows, error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  if (rows.empty()) return;  // fewer than 4 rows: nothing to import
  // The current log becomes a curve named after the file; the depth factor chosen in its settings
  // then scales the depths of the rows stored as samples.
  carotagedata& log = *Current();
  MakeCurve(log, fileName);
  double factor = 1;
  EditSettings(log, false, factor);
  SetCurveSamples(log, rows, factor);
}

void Tbhfrm1::ImportLas(const std::string& fileName) {
  const std::optional<LasCurves> curves = RunLasTable(fileName);
  if (!curves) return;
  // The depths below the current borehole's top that the chart shows.
  const double top = Current() ? Top(Current()->Position) : 0.0;
  // The check uses the depth range the chart shows, taken from the current borehole's top, and its
  // message is shown only after the settings of every placed curve have been confirmed.
  const std::string problem =
      LasImportProblem(*curves, Chart1->LeftAxis.Minimum - top, Chart1->LeftAxis.Maximum - top);
  // PlaceLasCurves returns the indices of the logs it filled. Each gets the default width if it
  // has none and opens its settings with the depth unit locked.
  for (int index : PlaceLasCurves(Boreholes, CurrentBorehole, *curves, fileName)) {
    carotagedata& log = Boreholes[static_cast<std::size_t>(index)];
    if (log.WidthPercent == 0) log.WidthPercent = DefaultBoreholeWidth != 0 ? DefaultBoreholeWidth : 2;
    double factor = 1;
    EditSettings(log, true, factor);
  }
  if (!problem.empty()) ShowMessage(QString::fromStdString(problem));
}

// Pairs the index of each log that is not Kind 0 with its file name in folder, so curves are left
// out of both the overwrite question and the save.
std::vector<std::pair<std::size_t, std::string>> Tbhfrm1::ColumnPictureTargets(const std::string& folder) const {
  const std::vector<std::string> files = ColumnPictureFiles(Boreholes, folder);
  std::vector<std::pair<std::size_t, std::string>> targets;
  for (std::size_t k = 0; k < Boreholes.size() && k < files.size(); ++k)
    if (Boreholes[k].Kind != 0) targets.emplace_back(k, files[k]);
  return targets;
}

bool Tbhfrm1::SaveColumnPictures(const std::string& folder) {
  bool saved = true;
  for (const auto& [k, file] : ColumnPictureTargets(folder)) {
    std::string error;
    // Every picture is tried even after a failure; the result is true only if all of them were
    // saved.
    saved = chart::SaveImageFile(ColumnPicture(static_cast<int>(k)), QString::fromStdString(file), "BMP", error) && saved;
  }
  return saved;
}

}  // namespace pelvanor::survey

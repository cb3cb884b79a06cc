/*
 * Runs a modal print preview of one chart, or of a model chart with its section below it. A
 * TPrintPreviewPanel shows the items on a page sized from the printer, or from the screen when
 * there is none. The controls edit the first item's margins (percent), proportional flag and
 * detail. ShowCurrentItem copies the first item's values into the controls with their signals
 * blocked, and each control's handler writes back to that item and redraws the panel. SavePage
 * renders the same layout to a 300 dpi picture and PrintOn draws it on the printer, both last item
 * first, so the first item lands on top.
 */
#include "chartext/ui/print_preview_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "chartext/picture_files.h"
#include "platform/widgets/file_dialogs.h"
#include "platform/widgets/message_boxes.h"

namespace pelvanor::chartext::ui {

namespace {

// Margins are percent of the page, 0 to 99 per side.
QSpinBox* MarginEdit() {
  auto* edit = new QSpinBox;
  edit->setRange(0, 99);
  return edit;
}

// Resolution of a saved page picture; the image is PageInches times this many pixels.
constexpr int kSaveDpi = 300;

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the page is 4 by 3 pixels, which still has a landscape shape.
  return screen ? screen->size() : QSize(4, 3);
}

// The screen's size in inches, the page of a preview without a printer.
QSizeF ScreenInches() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to kChartPixelsPerInch when there is no screen or it reports no resolution.
  const double dpi = screen && screen->logicalDotsPerInch() > 0 ? screen->logicalDotsPerInch() : kChartPixelsPerInch;
  return QSizeF(ScreenSize()) / dpi;
}

// The -1 maps TRectI's Right and Bottom onto QRect's inclusive corners, so {0, 0, 100, 50} gives a
// 100 × 50 QRect.
QRect ToQRect(const chart::TRectI& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

chart::TRectI ItemOnPage(const chart::TChart& item, const chart::TRectI& paper) {
  // PrintMargins is in the order left, top, right, bottom, the same order as the margin edits and
  // MarginEdited's opposite pairs.
  return ItemRect(paper, {item.PrintMargins[0], item.PrintMargins[1], item.PrintMargins[2], item.PrintMargins[3]});
}

}  // namespace

TChartPreview::TChartPreview(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Pelvanor Print Preview");
  resize(900, 700);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* printers = new QComboBox;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) printers->addItem(info.printerName());
  top->addWidget(new QLabel("Printer:"));
  top->addWidget(printers, 1);
  SetupButton = new QPushButton("Setup");
  PrintButton = new QPushButton("Print");
  SaveButton = new QPushButton("Save");
  MetafileBox = new QCheckBox("print as metafile");
  // The toggled handler captures nothing, so the box shows and changes a value kept outside this
  // dialog, which the next preview starts from.
  MetafileBox->setChecked(PrintAsMetafile);
  for (QWidget* w : std::initializer_list<QWidget*>{SetupButton, PrintButton, SaveButton, MetafileBox}) top->addWidget(w);
  layout->addLayout(top);

  OptionsPanel = new QWidget;
  auto* options = new QHBoxLayout(OptionsPanel);
  options->setContentsMargins(0, 0, 0, 0);
  auto* orientation = new QGroupBox("Orientation:");
  auto* orientationLayout = new QVBoxLayout(orientation);
  PortraitButton = new QRadioButton("Portrait");
  LandscapeButton = new QRadioButton("Landscape");
  orientationLayout->addWidget(PortraitButton);
  orientationLayout->addWidget(LandscapeButton);
  options->addWidget(orientation);
  auto* margins = new QGroupBox("Margins (%)");
  auto* marginsLayout = new QGridLayout(margins);
  TopEdit = MarginEdit();
  LeftEdit = MarginEdit();
  BottomEdit = MarginEdit();
  RightEdit = MarginEdit();
  marginsLayout->addWidget(TopEdit, 0, 1);
  marginsLayout->addWidget(LeftEdit, 1, 0);
  marginsLayout->addWidget(RightEdit, 1, 2);
  marginsLayout->addWidget(BottomEdit, 2, 1);
  options->addWidget(margins);
  auto* detail = new QGroupBox("Detail:");
  auto* detailLayout = new QHBoxLayout(detail);
  DetailBar = new QSlider(Qt::Horizontal);
  DetailBar->setRange(0, 100);
  detailLayout->addWidget(new QLabel("More"));
  detailLayout->addWidget(DetailBar);
  detailLayout->addWidget(new QLabel("Normal"));
  options->addWidget(detail);
  auto* boxes = new QVBoxLayout;
  ResetMarginsButton = new QPushButton("Reset Margins");
  ViewMarginsBox = new QCheckBox("View Margins");
  ProportionalBox = new QCheckBox("Proportional");
  SmoothBox = new QCheckBox("Smooth");
  for (QWidget* w : std::initializer_list<QWidget*>{ResetMarginsButton, ViewMarginsBox, ProportionalBox, SmoothBox})
    boxes->addWidget(w);
  options->addLayout(boxes);
  layout->addWidget(OptionsPanel);

  Panel = new TPrintPreviewPanel;
  layout->addWidget(Panel, 1);

  // The dialog owns a QPrinter only when printers exist, and that printer starts in landscape.
  // Setup, Print and the orientation group are disabled otherwise, since their handlers use
  // Printer.
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    Printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    Printer->setPageOrientation(QPageLayout::Landscape);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{SetupButton, PrintButton, orientation}) w->setEnabled(Printer != nullptr);
  // Landscape is checked before its toggled handler is connected, so this changes no printer
  // setting.
  LandscapeButton->setChecked(true);
  ViewMarginsBox->setChecked(Panel->ViewMargins);
  UpdatePage();

  connect(SmoothBox, &QCheckBox::toggled, this, [this](bool on) { Panel->Smooth = on, Panel->update(); });
  connect(ViewMarginsBox, &QCheckBox::toggled, this, [this](bool on) { Panel->ViewMargins = on, Panel->update(); });
  connect(MetafileBox, &QCheckBox::toggled, this, [](bool on) { PrintAsMetafile = on; });
  connect(ProportionalBox, &QCheckBox::toggled, this, [this](bool on) {
    // Only the first item's flag changes, the item the controls show.
    if (!Panel->Items.empty()) Panel->Items.front()->PrintProportional = on;
  });
  connect(LandscapeButton, &QRadioButton::toggled, this, [this](bool on) {
    if (Printer) Printer->setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
    UpdatePage();
  });
  const std::array<QSpinBox*, 4> edits{LeftEdit, TopEdit, RightEdit, BottomEdit};
  // Each edit passes its index in the left, top, right, bottom order that MarginEdited and
  // PrintMargins use.
  for (int i = 0; i < 4; ++i)
    connect(edits[i], &QSpinBox::valueChanged, this, [this, i](int value) { MarginEdited(i, value); });
  connect(ResetMarginsButton, &QPushButton::clicked, this, [this] {
    if (Panel->Items.empty()) return;
    // Restores the margins the item got in SetSingleItem or SetModelItems.
    Panel->Items.front()->PrintMargins = KeptMargins;
    ShowCurrentItem();
    Panel->update();
  });
  connect(DetailBar, &QSlider::valueChanged, this, [this](int position) {
    if (Panel->Items.empty()) return;
    // Slider positions 0 to 100 map to PrintDetail -100 to 0, with "Normal" at the right end.
    Panel->Items.front()->PrintDetail = position - 100;
    Panel->update();
  });
  connect(SetupButton, &QPushButton::clicked, this, [this] {
    QPrintDialog dialog(Printer.get(), this);
    if (dialog.exec() == QDialog::Accepted) UpdatePage();
  });
  connect(PrintButton, &QPushButton::clicked, this, [this] {
    try {
      // PrintOn throws when the printer cannot start a document; the message box reports the error
      // instead of letting it leave the slot.
      PrintOn(*Printer);
    } catch (const std::exception& error) {
      pelvanor::ShowPlainMessage(this, QMessageBox::Critical, windowTitle(), error.what());
    }
  });
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    try {
      SavePage();
    } catch (const std::exception& error) {
      pelvanor::ShowPlainMessage(this, QMessageBox::Critical, windowTitle(), error.what());
    }
  });
  // Margins changed in the panel itself are copied back into the controls.
  Panel->OnMarginsChanged = [this] { ShowCurrentItem(); };
}

TChartPreview::~TChartPreview() = default;

void TChartPreview::UpdatePage() {
  // Uses printer pixels of the full page, not only its printable part; without a printer, or with
  // an empty page, the screen's pixels and inches are used.
  const QRect page = Printer ? Printer->pageLayout().fullRectPixels(Printer->resolution()) : QRect();
  Panel->PageSize = page.isEmpty() ? ScreenSize() : page.size();
  Panel->PageInches = page.isEmpty() ? ScreenInches() : Printer->pageLayout().fullRect(QPageLayout::Inch).size();
  Panel->update();
}

void TChartPreview::ShowCurrentItem() {
  const bool any = !Panel->Items.empty();
  for (QWidget* w : std::initializer_list<QWidget*>{LeftEdit, TopEdit, RightEdit, BottomEdit, ProportionalBox,
                                                   DetailBar, ResetMarginsButton})
    w->setEnabled(any);
  if (!any) return;
  const chart::TChart& item = *Panel->Items.front();
  const std::array<QSpinBox*, 4> edits{LeftEdit, TopEdit, RightEdit, BottomEdit};
  for (int i = 0; i < 4; ++i) {
    // Signals are blocked so that setting the controls does not run MarginEdited and the other
    // handlers back into the item.
    const QSignalBlocker block(edits[i]);
    edits[i]->setValue(item.PrintMargins[i]);
  }
  const QSignalBlocker block(ProportionalBox);
  ProportionalBox->setChecked(item.PrintProportional);
  const QSignalBlocker blockDetail(DetailBar);
  DetailBar->setValue(item.PrintDetail + 100);
  // Reset is offered only while the margins differ from the kept ones.
  ResetMarginsButton->setEnabled(item.PrintMargins != KeptMargins);
}

void TChartPreview::MarginEdited(int index, int value) {
  if (Panel->Items.empty()) return;
  chart::TChart& item = *Panel->Items.front();
  // Indexes 0 and 2 (left, right) and 1 and 3 (top, bottom) are opposite. A value that makes a
  // pair reach 100, such as left 60 with right 40, is refused, and ShowCurrentItem sets the edit
  // back from the item.
  const int opposite = (index + 2) % 4;
  if (value + item.PrintMargins[opposite] >= 100) {
    ShowCurrentItem();
    return;
  }
  item.PrintMargins[index] = value;
  // Editing a margin ends proportional layout for the item.
  item.PrintProportional = false;
  ShowCurrentItem();
  Panel->update();
}

QString TChartPreview::SavePage() {
  // AskPictureName can replace the dialog; otherwise the chosen filter decides between PNG and
  // bitmap.
  const auto [name, asPng] = AskPictureName ? AskPictureName() : [this] {
    QString filter;
    const QString chosen = pelvanor::ChooseSaveFileName(this, {}, "Bitmap files (*.bmp);;PNG files (*.png)", &filter);
    return std::pair{chosen, filter.startsWith("PNG")};
  }();
  // A cancelled dialog gives an empty name; nothing is written and an empty string is returned.
  if (name.isEmpty()) return {};
  return SavePagePicture(RenderPage(kSaveDpi), name, asPng);
}

QImage TChartPreview::RenderPage(int dpi) {
  // Pixels are page inches times dpi: an 11 by 8.5 inch page at 300 dpi gives 3300 by 2550.
  const QSize size(static_cast<int>(std::lround(Panel->PageInches.width() * dpi)),
                   static_cast<int>(std::lround(Panel->PageInches.height() * dpi)));
  QImage page(size, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    const chart::TRectI paper{0, 0, size.width(), size.height()};
    // Drawn last item first, so the first item is painted over the others.
    for (auto it = Panel->Items.rbegin(); it != Panel->Items.rend(); ++it)
      TPrintPreviewPanel::DrawItem(painter, **it, ToQRect(ItemOnPage(**it, paper)), false,
                                   ItemDrawScale(dpi, (*it)->PrintDetail));
  }
  // Set after drawing, so that the charts' point-sized fonts are not scaled twice.
  const int dotsPerMetre = static_cast<int>(std::nearbyint(dpi / 0.0254));
  page.setDotsPerMeterX(dotsPerMetre);
  page.setDotsPerMeterY(dotsPerMetre);
  for (chart::TChart* item : Panel->Items) item->Repaint();  // back to their screen layout
  return page;
}

void TChartPreview::PrintOn(QPrinter& printer) {
  const auto& items = Panel->Items;
  printer.setDocName(items.empty() ? QString() : QString::fromStdString(items.front()->Title.Text));
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer cannot start the document.");
  // Items are laid out in the printable area, while UpdatePage sized the preview from the full
  // page.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const chart::TRectI paper{0, 0, page.width(), page.height()};
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    chart::TChart& item = **it;
    const QRect target = ToQRect(ItemOnPage(item, paper));
    const double scale = ItemDrawScale(printer.resolution(), item.PrintDetail);
    // Vector drawing needs the metafile option, a 2D chart and an item that is not a model
    // section; every other item goes through DrawItem, as in the preview.
    const bool vectors = PrintAsMetafile && !item.View3D && item.PrintPreviewPanelKind != kModelSectionPanelKind;
    if (vectors) {
      painter.save();
      painter.translate(target.topLeft());
      // The chart draws into the target divided by scale, and the painter's scale enlarges it
      // back. For example, scale 2 and a 2000-pixel-wide target give a 1000-wide drawing
      // rectangle.
      painter.scale(scale, scale);
      item.Draw(painter, QRect(0, 0, static_cast<int>(target.width() / scale), static_cast<int>(target.height() / scale)));
      painter.restore();
    } else {
      TPrintPreviewPanel::DrawItem(painter, item, target, false, scale);
    }
    // Lets the GUI handle pending events between items of a print job.
    QApplication::processEvents();
  }
  painter.end();
}

void TChartPreview::SetSingleItem(chart::TChart& chart) {
  // A single chart gets zero margins and proportional layout; these margins are kept for Reset.
  chart.PrintMargins = {0, 0, 0, 0};
  chart.PrintProportional = true;
  Panel->Items = {&chart};
  KeptMargins = chart.PrintMargins;
  ShowCurrentItem();
}

void TChartPreview::SetModelItems(chart::TChart& chart, chart::TChart& section) {
  setWindowTitle("Print preview");
  // With the options hidden, this layout's margins cannot be edited.
  OptionsPanel->hide();
  Panel->ViewMargins = false;
  chart.PrintProportional = section.PrintProportional = false;
  // In left, top, right, bottom order, the chart takes the upper and the section the lower 35% of
  // the page, each with 10% on both sides.
  chart.PrintMargins = {10, 5, 10, 60};
  section.PrintMargins = {10, 60, 10, 5};
  // This kind keeps PrintOn from drawing the section as vectors.
  section.PrintPreviewPanelKind = kModelSectionPanelKind;
  Panel->Items = {&chart, &section};
  KeptMargins = chart.PrintMargins;
  ShowCurrentItem();
}

void ShowChartPreview(QWidget* owner, chart::TChart& chart) {
  TChartPreview preview(owner);
  preview.SetSingleItem(chart);
  preview.exec();
  chart.Repaint();
}

void ShowModelPrintPreview(QWidget* mainWindow, chart::TChart& chart, chart::TChart& section) {
  TChartPreview preview(mainWindow);
  preview.SetModelItems(chart, section);
  preview.exec();
}

}  // namespace pelvanor::chartext::ui

// "Pelvanor Print Preview": the preview panel with the printer, margins, detail and picture-saving
// controls. ShowChartPreview previews one chart; ShowModelPrintPreview puts a chart above the 2D
// model section on one page. Margin, proportional and kind changes stay on the charts.
#pragma once

#include <QDialog>
#include <functional>
#include <utility>

#include "chartext/ui/print_preview_panel.h"

class QCheckBox;
class QComboBox;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace pelvanor::chartext::ui {

class TChartPreview : public QDialog {
 public:
  explicit TChartPreview(QWidget* owner);
  ~TChartPreview() override;

  TPrintPreviewPanel* Panel;
  QWidget* OptionsPanel;  // orientation, margins, detail and the check boxes below them
  QPushButton *SetupButton, *PrintButton, *SaveButton, *ResetMarginsButton;
  QCheckBox *MetafileBox, *ViewMarginsBox, *ProportionalBox, *SmoothBox;
  QRadioButton *PortraitButton, *LandscapeButton;
  QSpinBox *TopEdit, *LeftEdit, *BottomEdit, *RightEdit;
  QSlider* DetailBar;
  // Asks for the picture name and whether the PNG filter was chosen (a save dialog; empty name
  // when cancelled).
  std::function<std::pair<QString, bool>()> AskPictureName;

  // The items of a one-chart preview: no margins, proportional.
  void SetSingleItem(chart::TChart& chart);
  // The model print preview's items: the chart in the upper part of the page, the section (kind 6)
  // in the lower part; no options panel, no margin lines.
  void SetModelItems(chart::TChart& chart, chart::TChart& section);
  // Shows the current item's settings in the controls (after the items were set or changed).
  void ShowCurrentItem();
  // The page as printed, dpi pixels per inch: white paper with each item drawn by its chart into
  // its rectangle, texts and lines at their printed size (scaled by the item's "Detail:"). The
  // image carries dpi as its resolution.
  QImage RenderPage(int dpi);
  // "Save": the page rendered at 300 DPI, as PNG or BMP by the extension typed (by the filter
  // when none of those is typed). Returns the written name; throws std::runtime_error when the
  // file cannot be written (an existing file stays as it was).
  QString SavePage();
  // "Print": the items on the printer's page (vectors with "print as metafile", bitmaps otherwise;
  // the model section always as a bitmap).
  void PrintOn(QPrinter& printer);

 private:
  std::unique_ptr<QPrinter> Printer;
  std::array<int, 4> KeptMargins{};
  void MarginEdited(int index, int value);
  void UpdatePage();
};

// Whether printing paints charts as vectors (for the whole program run).
inline bool PrintAsMetafile = false;

void ShowChartPreview(QWidget* owner, chart::TChart& chart);
void ShowModelPrintPreview(QWidget* mainWindow, chart::TChart& chart, chart::TChart& section);

}  // namespace pelvanor::chartext::ui

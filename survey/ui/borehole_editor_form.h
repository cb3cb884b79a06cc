#pragma once
// "Add borehole data" (Tbhfrm1), the borehole editor: the logs of the section shown over a copy of
// the section's picture; boreholes added, removed, stepped through, moved, tilted and sorted;
// layers edited in a table with patterns from the brush dialog, the palette and the exchange menu;
// logging curves imported from text tables and LAS files; ".crt" files opened and saved, a ".sec"
// picture loaded and the column pictures saved. The logs are in editor form (one entry per layer).
// The layer rules live in survey/borehole_editing.h. GUI thread only.

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/widgets/save_target.h"
#include "survey/carotage_handover.h"
#include "survey/log_import.h"
#include "survey/pattern_palette.h"

class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;
class QToolButton;

namespace pelvanor::chart {
class TChart;
class TChartImageTool;
class TPointSeries;
}  // namespace pelvanor::chart

namespace pelvanor::survey {

class Tcrsett;
class Texpdfrmlog;

// What the editor takes of the 2D model section: its axes, picture and top surface.
struct SectionBackdrop {
  double XMin = 0, XMax = 1, ZMin = 0, ZMax = 1;  // the axes' ranges
  bool VerticalInverted = true, HorizontalInverted = false;
  double DisplayFactor = 1, DisplayOffset = 0;  // of the depth axis
  QImage Picture;  // the section's picture over its extent, as the section shows it (row 0 on top)
  double PictureLeft = 0, PictureTop = 0, PictureRight = 0, PictureBottom = 0;
  arofdoubleM SurfaceX, SurfaceZ;  // the top-surface profile
  SectionPlan Plan;  // where the section's logs stand in plan: a saved ".crt" places them by it
  // Places logs read from a file as the program places its own: on their node columns, those of
  // the plane shown marked OnSection at their position along it. Empty: the logs stay unplaced.
  std::function<void(arcar& logs)> PlaceLogs;
};

class Tbhfrm1 : public QDialog {
 public:
  explicit Tbhfrm1(QWidget* parent = nullptr);
  ~Tbhfrm1() override;

  // Takes the logs (editor form) and the section, shows the first log on the section.
  void Start(const arcar& logs, const SectionBackdrop& section);

  arcar Boreholes;
  int CurrentBorehole = -1;
  int ExchangePattern = 0;
  int ExchangeColor = 0;
  int PatternRow = 1;
  PatternPalette Palette;
  double DefaultBoreholeWidth = 0;

  // Dialogs; tests replace them. OpenFile and SaveFile give a file name (empty: cancelled) and
  // the filter chosen (0 or 1); SaveProjectFile the name as typed in "Save project" and its filter,
  // once mayWrite, which asks once about the files of that name and filter, took them ("No" brings
  // the dialog back; the dialog itself asks nothing); PickBrush
  // edits a pattern and TColor; EditSettings shows "Settings" filled from a log and reads it back;
  // ChooseLogFile gives a curve file; RunLasTable shows the LAS table of a file and gives its
  // curves (nothing: cancelled); AskReplace asks whether to replace existing files a save writes
  // that its dialog did not confirm (the ".crt" or the column pictures of "Save project").
  // ShowMessage also shows why a text typed into X, Angle or an H or Z cell is refused.
  std::function<QString(const QString& caption, const QString& filter, int& filterIndex)> OpenFile, SaveFile;
  std::function<QString(const QString& caption, const QString& filter, int& filterIndex,
                        const std::function<bool(const QString& typed, int filterIndex)>& mayWrite)>
      SaveProjectFile;
  std::function<bool(int& pattern, int& colour)> PickBrush;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
  std::function<void(const QString&)> ShowMessage;
  std::function<void(carotagedata& log, bool depthUnitFixed, double& depthFactor)> EditSettings;
  std::function<QString()> ChooseLogFile;
  std::function<std::optional<LasCurves>(const std::string& fileName)> RunLasTable;
  ReplaceQuestion AskReplace;

  // --- operations (the buttons and menus call them) ---
  void ShowBorehole(int index);
  void RedrawBoreholes();
  void AddBorehole();
  void RemoveBorehole();
  void InsertLayer(int row);
  void DeleteLayer(int row);
  void NextBorehole();
  void PrevBorehole();
  void SortBoreholes();
  void LithologyMode();
  void LoggingMode();  // "Logging mode(graphic)": import or curve settings
  void SetBoreholeWidth();
  void LoadDefaultPalette();
  void SaveDefaultPalette();
  void OpenFileCommand();
  void SaveFileCommand();
  // Places the picture of a ".sec" file behind the columns; false with error naming the file and
  // why when the file or its picture is refused.
  bool LoadSectionFile(const std::string& fileName, std::string& error);
  // Every column picture as "<Name>.bmp" in folder (names kept inside it); false when one fails.
  bool SaveColumnPictures(const std::string& folder);
  // Table edits as the user types them; false when refused (the cell keeps its text).
  bool EditCell(int row, int column, const QString& text);
  // Ctrl+V into the thickness column: one line per layer from row.
  void PasteThicknesses(int row, const QString& clipboard);
  // Left click in the "C" column: the second click on the same row opens the brush dialog.
  void PatternCellClick(int row);
  // The exchange menu over every log: 0 "Exchange P&C", 1 "Exchange P", 2 "Exchange C".
  void ExchangePatterns(int item);
  // Palette clicks: left copies the entry into the current layer, right the layer into the entry.
  void PaletteClick(int entry, bool right);
  // The depth axis' display factor the table shows values in.
  double DisplayFactor() const;
  // The column picture of a log as drawn (empty for curves).
  QImage ColumnPicture(int index) const;

  chart::TChart* Chart1 = nullptr;
  QTableWidget* AdvStringGrid1 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QToolButton* SpeedButton12 = nullptr;
  QToolButton* SpeedButton13 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  chart::TChartImageTool* SectionPicture = nullptr;

 private:
  // The pictures SaveColumnPictures writes in folder: each lithological column's index and file.
  std::vector<std::pair<std::size_t, std::string>> ColumnPictureTargets(const std::string& folder) const;
  void BuildControls();
  QToolButton* AddButton(const QString& text, const QString& hint, void (Tbhfrm1::*handler)());
  bool HasCurrent() const;
  carotagedata* Current();
  void DrawBoreholes(QPainter& painter);
  QRect ColumnRect(const carotagedata& log) const;
  double Top(double position) const;
  void ImportTextTable(const std::string& fileName);
  void ImportLas(const std::string& fileName);
  void ChartMouseDown(int button, int x, int y);
  void ChartMouseMove(int x, int y);
  void EditBrushOfLayer(int layer);
  void ShowPalette();
  void FillTableRow(int row, const carotagedata& log, int layer);
  // Holds logs as the editor's, each with a width and its display values, and shows the first
  // log on the section (empty fields when none is).
  void TakeLogs(arcar logs);
  // Stores the number typed into edit, divided by scale, as the current log's value (which the
  // field shows times scale, rounded). The number the field shows changes nothing, so that a field
  // confirmed as shown keeps every digit of the value. A text that is no number is refused
  // (RefuseEntry) naming the field by caption. Repaints.
  void TakeFieldNumber(const QLineEdit& edit, std::string_view caption, double carotagedata::*value, double scale);
  // Shows the current log's stored values again, then a non-empty refusal through ShowMessage.
  void RefuseEntry(const std::string& refusal);

  chart::TPointSeries* SectionSeries = nullptr;
  SectionBackdrop section_;
  bool showing_ = false;
  bool loggingMode_ = false;
  Tcrsett* crsett_ = nullptr;
  Texpdfrmlog* expdfrmlog_ = nullptr;
};

}  // namespace pelvanor::survey

#pragma once
// "Line settings" (`TFormsurv`): the survey-line editor's window. A plan chart of the stations, the
// lines with their nodes, the feet of the projected stations and the selection band; the toolbar
// commands, drawing by mouse, selection by click, Alt-brush or band, typed coordinates, the
// "Locations" table, and pictures, aerial maps or an elevation colour map behind the stations.
// Every rule is survey::SurveyLineEditor; this class draws it and forwards its controls.
// GUI thread only.

#include <QDialog>
#include <QImage>
#include <functional>

#include "survey/aerial_map.h"
#include "survey/survey_line_form.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStatusBar;
class QToolButton;
class Tlocfrm;
class Trectfrm;
class Tutmfrm;
class WebTasks;

namespace pelvanor::chart {
class TChart;
class TChartImageTool;
class TCircularCursorTool;
class TDragPointTool;
class TLineSeries;
class TMarksTipTool;
class TNearestTool;
class TPointSeries;
}  // namespace pelvanor::chart

namespace pelvanor::views2d {
class TPseudoSection2d;
}

class TFormsurv : public QDialog, public Formsurv {
  Q_OBJECT
public:
  explicit TFormsurv(QWidget* parent = nullptr);
  ~TFormsurv() override;

  // Formsurv.
  void SetCaption(const std::string& caption) override;
  pelvanor::survey::SurveyLineEditor& Editor() override { return Lines; }
  void SelectLine(int index) override;
  void ResetPlot(bool newLine) override;
  void ProjectOnActiveLine() override;
  void Createlinesauto1Click() override;
  bool ShowModal() override;
  void SetCancelAllowed(bool allowed) override { cancelAllowed_ = allowed; }
  bool Cancelled() const override { return cancelled_; }

  pelvanor::survey::SurveyLineEditor Lines;

  // Set by the owner: the project's UTM zone (read and written around the "UTM zone" dialog) and
  // the map service of the aerial pictures.
  int* UtmZone = nullptr;
  std::function<pelvanor::MapService()> MapServiceSource;

  // Dialogs; tests replace them. ChooseBackgroundFile returns "" when cancelled; AskXYZ returns
  // false when cancelled.
  std::function<QString()> ChooseBackgroundFile;
  std::function<void(Trectfrm&)> ShowRectDialog;
  std::function<void(Tutmfrm&)> ShowUtmDialog;
  std::function<bool(const QString& prompt, QString& answer)> AskXYZ;
  std::function<void(Tlocfrm&)> ShowLocations;
  std::function<void(const QString&)> ShowMessage;

  pelvanor::chart::TChart* Chart1;
  pelvanor::chart::TPointSeries* Series1;  // stations
  pelvanor::chart::TLineSeries* Series2;   // line nodes
  pelvanor::chart::TPointSeries* Series3;  // projected feet
  pelvanor::chart::TLineSeries* Series4;   // rubber band
  pelvanor::chart::TLineSeries* Series5;   // selection band
  pelvanor::chart::TNearestTool* ChartTool1;
  pelvanor::chart::TMarksTipTool* ChartTool2;
  pelvanor::chart::TDragPointTool* ChartTool3;
  pelvanor::chart::TCircularCursorTool* ChartTool4;  // the brush
  pelvanor::chart::TChartImageTool* BackgroundTool = nullptr;
  pelvanor::chart::TPointSeries* BackgroundSeries = nullptr;
  int MapMode = 0;

  QToolButton* SpeedButton9;   // map
  QToolButton* SpeedButton10;  // aerial map
  QToolButton* SpeedButton1;   // add line
  QToolButton* SpeedButton2;   // "Activate point in selection rectangle"
  QToolButton* SpeedButton3;   // "Remove active line"
  QToolButton* SpeedButton4;   // "Remove all lines"
  QSpinBox* SpinEdit1;         // "Active line index"
  QToolButton* SpeedButton6;   // "Set coordinates in table"
  QToolButton* SpeedButton7;   // plot scale 1:1
  QSpinBox* SpinEdit2;         // "Wideness of selection rectangle,%"
  QLineEdit* Edit1;            // "Line name"
  QToolButton* SpeedButton8;   // "Goto Interpretation mode"
  QStatusBar* StatusBar1;
  QMenu* PopupMenu1;           // "Map", "Topography", hidden "Obs data"
  QMenu* PopupMenu2;           // the add-line button's right-click menu
  QAction* Setlinecoordinates1;
  QAction* Cursortonearpoint1;
  QAction* Invertline1;
  QAction* Createlinesauto1;
  QAction* Obsdata1;
  Tlocfrm* locfrm;

  // Commands.
  void RedrawPlot();
  void ColorStations();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton7Click();
  void SpeedButton8Click();
  void Setlinecoordinates1Click();
  void Invertline1Click();
  void EditLocations();
  // "Map": a ".bmp", ".emf", ".sec" or ".dxf" picture behind the stations.
  void LoadBackgroundPicture(const QString& fileName);
  // The aerial picture of the visible area.
  void SpeedButton10MouseDown();
  // Colour map of the station elevations (kind 0) or observed values (kind 1).
  void ShowColorMap(int kind);
  void SetMapPalette(pelvanor::views2d::TPseudoSection2d& gridder);
  void HideBackground();
  // Chart mouse, as the chart reports it (pixels).
  void Chart1MouseDown(int button, int shift, int x, int y);
  void Chart1MouseMove(int shift, int x, int y);
  void Chart1MouseUp(int x, int y);
  void ClickStation(int index, int button);
  // Alt held: the brush; any key release ends it.
  void BrushOn();
  void BrushOff();
  std::string MarksTipText(int index) const;

  // Esc and every other closing: refused while no line has a node (the status bar says why).
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool cancelAllowed_ = false;
  bool cancelled_ = false;
  void BuildChart();
  void BuildToolbar();
  void SyncSpin();
  void ShowStatus(const std::string& text);
  pelvanor::complexM NodeAt(int x, int y) const;
  void PlacePicture(const QImage& picture, double x1, double y1, double x2, double y2);
  void EnsureBackgroundTool();
  // "Set rectangle" (with caption when not empty) with the four fields, placing a picture when
  // placesPicture (Right above Left); false when cancelled or a field did not parse.
  bool AskRectangle(const QString& caption, const QString& left, const QString& top, const QString& right,
                    const QString& bottom, bool placesPicture, double& x1, double& y1, double& x2, double& y2);

  std::vector<int> nodeOfPoint_;  // line-node series point -> node index through all lines (-1 breaks)
  bool brush_ = false;
  bool updating_ = false;
  WebTasks* web_;
};

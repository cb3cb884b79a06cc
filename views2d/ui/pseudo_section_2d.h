#pragma once
// TPseudoSection2d, the contour-map component: a chart that shows scattered points or a regular
// grid as filled contour bands (or smooth bands) with smoothed isolines, the colour bar with its
// level labels, and the position and band under the cursor. Its data and every computation are
// views2d::ContourMap and the contour_*.h files; this class converts pixels and draws.
// The contour picture is recorded in picture units (PictureWidth x PictureHeight, y up) and
// replayed into the picture tool's image at the tool's pixel size. GUI thread only.

#include <QImage>
#include <QPicture>
#include <QString>
#include <array>
#include <functional>
#include <string>

#include "platform/chart/chart_image_tool.h"
#include "data/project_records.h"
#include "platform/chart/chart_widget.h"
#include "platform/widgets/save_target.h"
#include "views2d/contour_labels.h"
#include "views2d/contour_handoff.h"
#include "views2d/contour_map.h"
#include "views2d/ui/curve_overlay.h"
#include "views2d/ui/line_graph_overlay.h"

class QMenu;

namespace pelvanor::chart {
class TPointSeries;
}

namespace pelvanor::views2d {

class TPseudoSection2d;
using data::bckg;

// What a contour map's popup commands need of the program around it. The program fills these for
// every map (TPseudoSection2d::OnMapCreated); an empty hook leaves its part out (no plane: no
// model background; no map service: an empty picture). The dialog hooks default to Qt's file
// dialogs and are replaced by tests.
struct TContourMapServices {
  std::function<int()> SectionPlaneKind;  // the model section's plane: 0 XZ, 1 YZ, 2 XY, -1 none
  std::function<int()> UtmZone;           // the project's signed UTM zone
  std::function<void(int)> SetUtmZone;
  // The model section's background picture and its extent (x0, y0, x1, y1); false when none.
  std::function<bool(QImage& picture, std::array<double, 4>& extent)> ModelBackground;
  // A background loaded from a file (the project keeps it as its data-map background), and the
  // background removed (the record's file name cleared).
  std::function<void(const bckg& record)> BackgroundRecorded;
  std::function<void()> BackgroundRemoved;
  std::function<QString()> ProjectFolder;  // folder of the project file last opened
  std::function<QString()> ProgramFolder;  // where the contouring program's files are written
  std::function<void(const std::string& script)> RunSurferScript;
  // Dialogs: a file name (empty: cancelled; filterIndex gets the chosen filter, 0-based).
  std::function<QString(const QString& filter, int* filterIndex)> SaveFileName, OpenFileName;
  // "Set rectangle" with the four edits Left, Top, Right, Bottom (shown as given, read back).
  std::function<void(std::array<QString, 4>& edits)> AskRectangle;
  // "UTM zone": the zone, shown and read back; false when the dialog was cancelled.
  std::function<bool(int& zone)> AskUtmZone;
  // The map service's picture of a UTM rectangle (metres); null when there is none.
  std::function<QImage(int width, int height, int zone, double x1, double y1, double x2, double y2)> LoadAerialMap;
  std::function<void(TPseudoSection2d& source)> ShowPrintPreview;
  // Whether to replace existing files a save writes beside the one chosen (AskToReplace).
  ReplaceQuestion AskReplace;
  // Tells the user something (a file refused and why); a plain warning box when unset.
  std::function<void(const QString& text)> ShowMessage;
  // A SEG-Y file's picture as the model section's background reads it; null with error set when it
  // cannot be read. Unset: SEG-Y files are refused.
  std::function<QImage(const QString& path, std::string& error)> ReadSegyPicture;
};

class TPseudoSection2d : public chart::TChart {
 public:
  explicit TPseudoSection2d(QWidget* parent = nullptr);
  ~TPseudoSection2d() override;

  // Called at the end of every map's construction: the program connects its services here.
  static inline std::function<void(TPseudoSection2d&)> OnMapCreated;
  TContourMapServices Services;

  ContourMap Map;
  std::string ColorBarTitle;  // markup text above the colour bar
  chart::TTeeFont ColorBarFont;
  std::function<void(TPseudoSection2d&)> OnCursorInfo;  // after every mouse move
  std::string CursorXYText, CursorValueText;
  int CursorZone = 0;  // 0 plot area, 1 left, 2 right, 3 top, 4 bottom margin
  double CursorX = 0, CursorY = 0;
  QPicture ContourPicture;
  chart::TChartImageTool* PictureTool = nullptr;
  chart::TPointSeries* PictureExtent = nullptr;
  chart::TPointSeries* GridPointSeries = nullptr;
  chart::TPointSeries* BoreholeSeries = nullptr;
  std::vector<tmet> IsolineLabelList;  // placed by the last labelling pass
  chart::TChartImageTool* BackgroundTool = nullptr;  // the background picture, drawn first
  chart::TPointSeries* BackgroundExtent = nullptr;   // its left-top and right-bottom corners
  QMenu* PopupMenu = nullptr;                        // the popup menu of the margins
  TPseudoSection2d* PopupSource = nullptr;           // the map the menu was last opened on
  bool EqualScale = false;                           // "X:Y=1:1"
  setting LineGraphs{*this};           // the line-graph overlay of view modes 2 and 3
  multigraph CurvesA, CurvesB;         // the two curve overlays

  // Filling: ClearPoints, then AddPoint per point (or GridMode with GridNodes and GridValues);
  // then Rebuild(changed), UpdateLevels, ViewChanged.
  void ClearPoints() { Map.ClearPoints(); }
  void AddPoint(const std::string& label, std::uint8_t flag, double x, double y, double value);
  void Rebuild(bool changed);
  void UpdateLevels();
  // Plotted coordinates from the axes, extents, scales; redraws the contour picture.
  void ViewChanged();
  // Replays the contour picture (and the smooth bands) into the picture tool's image.
  void RefreshImage();
  // Configures the chart for Map.ViewMode (0 pseudo-section, 1 plan map, 2 graphs along lines,
  // 3 coloured points; the main window then fills LineGraphs.Lines, ComputeBounds and
  // RebuildSeries).
  void ApplyViewMode();
  std::string SettingsToText();
  void SettingsFromText(const std::string& text);
  void SetDefaults();

  // --- popup menu and commands ---
  // Shows the popup menu at the cursor unless the cursor is over the plot area.
  void ShowPopup(TPseudoSection2d& source);
  void MenuClick(int item);
  // The picture tool half transparent over a background picture of a plan map, else opaque.
  void ApplyPictureTransparency();

  // Shows text to the user through Services.ShowMessage.
  void TellUser(const std::string& text);

  // --- background pictures ---
  // "Load background": an XYZ grey map (".dat"), a ".sec" picture, or a DXF drawing, a metafile
  // (".emf"), a SEG-Y section or a picture Qt reads placed by the user; recorded through
  // Services.BackgroundRecorded. Unparsable corners change nothing; a refused file is named with
  // the reason (TellUser).
  void LoadBackgroundFromDialog();
  // Restores a recorded background; a missing file switches the background off.
  void LoadBackground(const bckg& record);
  // "Load bingmap": the map service's picture of the plot area.
  void LoadMapServiceBackground();
  // Places picture over (left, top)-(right, bottom) in chart units and shows it.
  void PlaceBackground(const QImage& picture, double left, double top, double right, double bottom);
  // The XYZ points as a white-to-black map (at least seven points; fewer draw nothing).
  void DrawXyzBackground(const ar3d& points);
  void RemoveBackground();
  // "Export to kml file" to the chosen name: name.kml (WithExtension) and beside it name.png
  // (1000 x 1000, north up), the corners converted in the project's zone; refused when the map
  // shows no background picture or the project names no zone. An existing name.png (or a
  // name.kml other than the one chosen) is replaced only after Services.AskReplace says Yes; on
  // No nothing is written and error stays empty.
  bool ExportKml(const QString& chosenName, std::string& error);
  // "Draw in Surfer": the exchange files and script in the program folder, then the runner.
  void DrawInSurfer();
  // "Save XYZ file": the point table under name (".dat").
  bool SaveXyzFile(const QString& name, std::string& error);
  // The points with the axes' label factors, as the point table writes them: the data values,
  // not the ones moved off a level for drawing.
  XyzTableInput PointTable() const;

  // Cursor read-out for chart pixel (x, y), as a mouse move gives it.
  void ChartMouseMove(int x, int y);
  void UpdateCursorZone(int x, int y);

 private:
  // Picture tool rectangle (left, top, width, height) of the last label placement; -1 none.
  std::array<int, 4> labelPlacement_{-1, -1, -1, -1};
  QRect labelArea_;  // the visible part of the picture the labels were placed on

  void AfterDraw(QPainter& painter);
  void PlaceIsolineLabels(QPainter& painter);
  void DrawIsolineLabels(QPainter& painter);
  void DrawColorBar(QPainter& painter, int left, int top, int height, int width);
  void ChartMouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y);
  void PlaceLegend(int& left, int& top);
  void RefreshGridPoints(bool changed);
  void BuildPopupMenu();
  void EnsureBackgroundTool();
  void ShowSetupDialog();
  void SavePicture();
  void CopyModelBackground();
  void ExportKmlFromDialog();
  // The project's zone fixed for a conversion: when none is (kZoneNotFixed), "UTM zone" asks
  // first and the answer becomes the project's. False when the question was cancelled.
  bool FixUtmZone();
  void UpdatePlottedCoordinates();
  void ApplyMargins();
  void ReadMargins();
  QSize PictureSize() const;
};

}  // namespace pelvanor::views2d

// The contour map's popup menu and its commands (TPseudoSection2d, see pseudo_section_2d.h).
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <cmath>
#include <stdexcept>

#include "chartext/caption_table.h"
#include "chartext/picture_files.h"
#include "chartext/ui/print_preview_form.h"
#include "numerics/file_replace.h"
#include "platform/chart/image_file.h"
#include "platform/chart/chart_series.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/save_target.h"
#include "survey/utm.h"
#include "views2d/contour_handoff.h"
#include "views2d/contour_levels.h"
#include "views2d/contour_popup.h"
#include "views2d/kml_overlay.h"
#include "views2d/ui/pseudo_section_2d.h"

#include "chartext/caption_table.h"
#include "views2d/ui/pseudo_setup_form.h"
#include "platform/widgets/file_dialogs.h"

namespace pelvanor::views2d {

namespace {

// Qt's filter text from the "Caption|*.a;*.b|Caption|*.c" form of the file dialogs.
QString QtFilter(const QString& filter) {
  // Example: "Maps|*.bmp;*.png|All|*.*" becomes "Maps (*.bmp *.png);;All (*.*)". A trailing
  // caption with no pattern is dropped.
  const QStringList parts = filter.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(";;");
}

// What "Export to kml file" says when the map shows no background picture to export.
constexpr char kNoBackgroundToExport[] = "No background picture to export: load one first.";

// Whether tool shows a picture placed over the two corners of extent.
bool ShowsBackground(const chart::TChartImageTool* tool, const chart::TPointSeries* extent) {
  // Two extent points are required because the corners are read at indices 0 and 1.
  return tool && tool->Active && !tool->Picture.isNull() && extent && extent->Count() >= 2;
}

// Index 0 is the first filter. When the chosen filter text is not found, indexOf gives -1, which
// is clamped to 0.
QString AskFileName(bool save, const QString& filter, int* filterIndex) {
  const QString qtFilter = QtFilter(filter);
  QString selected;
  const QString name = save ? pelvanor::ChooseSaveFileName(nullptr, {}, qtFilter, &selected)
                            : pelvanor::ChooseOpenFileName(nullptr, {}, qtFilter, &selected);
  if (filterIndex) *filterIndex = std::max(0, static_cast<int>(qtFilter.split(";;").indexOf(selected)));
  return name;
}

}  // namespace

// Uses the owner's ShowMessage when one is set, otherwise a plain warning box.
void TPseudoSection2d::TellUser(const std::string& text) {
  if (Services.ShowMessage) Services.ShowMessage(QString::fromStdString(text));
  else pelvanor::ShowPlainMessage(this, QMessageBox::Warning, "Pelvanor", QString::fromStdString(text));
}

// Adds one action per popup item index, so action i is item i. Items before piEqualScale get their
// captions on each ShowPopup; the rest take fixed captions counted from piEqualScale. It also
// installs the file-dialog, replace and preview services that MenuClick and ExportKml call.
void TPseudoSection2d::BuildPopupMenu() {
  PopupMenu = new QMenu(this);
  for (int i = 0; i < kContourPopupItemCount; ++i) {
    QAction* action = PopupMenu->addAction(i < piEqualScale ? QString() : ContourPopupFixedCaptions[i - piEqualScale]);
    action->setCheckable(i <= piColorBar || i == piEqualScale);
    // The index is captured by value, so each action reports its own item to MenuClick.
    connect(action, &QAction::triggered, this, [this, i] { MenuClick(i); });
  }
  Services.SaveFileName = [](const QString& filter, int* index) { return AskFileName(true, filter, index); };
  Services.OpenFileName = [](const QString& filter, int* index) { return AskFileName(false, filter, index); };
  Services.AskReplace = AskToReplace(this);
  Services.ShowPrintPreview = [this](TPseudoSection2d& source) { chartext::ui::ShowChartPreview(this, source); };
}

// ContourPopup decides visibility and check marks from the view mode, cursor zone, section plane
// and current toggles. When state.Opens is false no menu appears. Otherwise the mouse action is
// cancelled and source is kept for MenuClick.
void TPseudoSection2d::ShowPopup(TPseudoSection2d& source) {
  ContourPopupChecks checks;
  checks.EqualScale = LeftAxis.AxisEqualScale;
  checks.LogScale = Map.LogScale;
  checks.SmoothMode = Map.SmoothMode;
  checks.GridPoints = GridPointSeries->Active;
  checks.ColorBar = Map.ColorBarVisible;
  const int plane = Services.SectionPlaneKind ? Services.SectionPlaneKind() : -1;
  const ContourPopupState state = ContourPopup(Map.ViewMode, CursorZone, plane, checks);
  const QList<QAction*> actions = PopupMenu->actions();
  for (int i = 0; i < piEqualScale; ++i)
    actions[i]->setText(QString::fromUtf8(chartext::Caption(static_cast<chartext::TCaptionRow>(i), LayerState().LanguageIndex)));
  for (int i = 0; i < kContourPopupItemCount; ++i) {
    actions[i]->setVisible(state.Visible[i]);
    actions[i]->setChecked(state.Checked[i]);
  }
  // The Surfer item stays visible but is disabled when no script runner is set.
  actions[piDrawInSurfer]->setEnabled(static_cast<bool>(Services.RunSurferScript));
  if (!state.Opens) return;
  CancelMouse = true;
  PopupSource = &source;
  PopupMenu->popup(QCursor::pos());
}

// The contour picture becomes 50 transparent only while an active background picture exists and
// ViewMode is 0 or 1; in every other case it is 0.
void TPseudoSection2d::ApplyPictureTransparency() {
  const bool behind = BackgroundTool && BackgroundTool->Active && Map.ViewMode <= 1 && Map.ViewMode >= 0 &&
                      !BackgroundTool->Picture.isNull();
  PictureTool->Transparency = behind ? 50 : 0;
}

// Each handled item ends by recomputing the transparency and repainting. An unknown index returns
// before both.
void TPseudoSection2d::MenuClick(int item) {
  TPseudoSection2d& source = PopupSource ? *PopupSource : *this;
  switch (item) {
    case piLogScale: {
      // ToggledLogScale may return the current setting, for example when the limits rule out a log
      // scale. Then nothing changes.
      const bool log = ToggledLogScale(Map.LogScale, Map.CurrentMin, Map.UserMin);
      if (log == Map.LogScale) break;
      Map.LogScale = log;
      UpdateLevels();
      ViewChanged();
      break;
    }
    case piSmoothMode:
      Map.SmoothMode = !Map.SmoothMode;
      ViewChanged();
      break;
    case piGridPoints:
      GridPointSeries->Active = !GridPointSeries->Active;
      Map.GridPointsActive = GridPointSeries->Active;
      RefreshGridPoints(false);
      Repaint();
      break;
    case piColorBar:
      Map.ColorBarVisible = !Map.ColorBarVisible;
      Repaint();
      break;
    case piSetup:
      // View modes above 1 show line graphs, which have their own settings dialog.
      if (Map.ViewMode <= 1) ShowSetupDialog();
      else LineGraphs.ShowSettingsDialog(this);
      break;
    case piPrintPreview:
      if (Services.ShowPrintPreview) Services.ShowPrintPreview(source);
      break;
    case piSavePicture: SavePicture(); break;
    case piSaveXyz: {
      // SaveFileName is installed by BuildPopupMenu, which must run before any menu item can be
      // clicked.
      const QString name = Services.SaveFileName("XYZ files [*.dat]|*.dat", nullptr);
      std::string error;
      if (!name.isEmpty() && !SaveXyzFile(QString::fromStdString(WithExtension(name.toStdString(), ".dat")), error))
        TellUser(error);
      break;
    }
    case piEqualScale:
      // Both axes get the same flag, so equal scaling applies to the whole plot.
      EqualScale = !EqualScale;
      LeftAxis.AxisEqualScale = BottomAxis.AxisEqualScale = EqualScale;
      Repaint();
      break;
    case piLoadBackground: LoadBackgroundFromDialog(); break;
    case piLoadMapService: LoadMapServiceBackground(); break;
    case piRemoveBackground: RemoveBackground(); break;
    case piDrawInSurfer: DrawInSurfer(); break;
    case piCopyModelBackground: CopyModelBackground(); break;
    case piExportKml: ExportKmlFromDialog(); break;
    default: return;
  }
  ApplyPictureTransparency();
  Repaint();
}

void TPseudoSection2d::ShowSetupDialog() {
  TPseudosetupForm form(this);
  form.LoadFromSection(*this);
  form.exec();
}

// Filter index 1 is the PNG entry. The chart is always written as BMP first; when a PNG is wanted,
// that file is converted in place, and a conversion failure is reported rather than thrown.
void TPseudoSection2d::SavePicture() {
  int filter = 0;
  const QString chosen = Services.SaveFileName("Bitmap files [*.bmp]|*.bmp|PNG files [*.png]|*.png", &filter);
  if (chosen.isEmpty()) return;
  bool png = false;
  const QString name = chartext::PictureFileName(chosen, filter == 1, png);
  // The chart is written as a bitmap; a PNG rewrites it under the same name.
  std::string error;
  if (!chart::SaveImageFile(TeeCreateBitmap(), name, "BMP", error)) {
    TellUser(error);
    return;
  }
  try {
    if (png) chartext::ConvertBmpFileToPng(name);
  } catch (const std::exception& e) {
    TellUser(e.what());
  }
}

// Entry 0 of Map.Points is not exported. Values are raw data values, with the axis and value
// factors passed alongside for the writer.
XyzTableInput TPseudoSection2d::PointTable() const {
  XyzTableInput input;
  for (int i = 1; i < Map.PointCount; ++i) {
    input.X.push_back(Map.Points[i].dataX);
    input.Y.push_back(Map.Points[i].dataY);
    input.Value.push_back(Map.Points[i].dataValue);
  }
  input.XFactor = BottomAxis.DisplayFactor;
  input.YFactor = LeftAxis.DisplayFactor;
  input.YOffset = LeftAxis.DisplayOffset;
  input.YInverted = LeftAxis.Inverted;
  input.ValueFactor = Map.ValueFactor;
  input.LogScale = Map.LogScale;
  return input;
}

bool TPseudoSection2d::SaveXyzFile(const QString& name, std::string& error) {
  return WriteXyzTable(name.toStdString(), PointTable(), error);
}

void TPseudoSection2d::DrawInSurfer() {
  // Needs a script runner and more than 3 points. Map triangles are 1-based and converted to
  // 0-based, with neighbour 0 becoming -1 for none. Corners keep their Map.Points indices, which
  // the ring lookup below uses directly.
  if (!Services.RunSurferScript || Map.PointCount <= 3) return;
  ContourHandoff handoff;
  std::string error;
  const QString folder = Services.ProgramFolder ? Services.ProgramFolder() : QString();
  handoff.Points = PointTable();
  // The map's triangles (1-based, neighbour 0 = none) as the boundary scan reads them.
  std::vector<RingTriangle> triangles(Map.TriangleCount);
  for (int t = 1; t <= Map.TriangleCount; ++t)
    for (int k = 0; k < 3; ++k) {
      triangles[t - 1].Corner[k] = static_cast<int>(Map.Triangles[t].corner[k]);
      triangles[t - 1].Neighbour[k] = Map.Triangles[t].neighbour[k] - 1;
      triangles[t - 1].Hidden = Map.Triangles[t].hidden != 0;
    }
  // The ring and box use the map's x, y and extent fields, not dataX and dataY.
  for (int index : BoundaryRing(triangles)) handoff.Ring.push_back({Map.Points[index].x, Map.Points[index].y});
  handoff.BoxMin = {Map.XMin, Map.YMin};
  handoff.BoxMax = {Map.XMax, Map.YMax};
  handoff.Levels = {Map.Levels, Map.LineColors, Map.LineVisible, Map.FillColors, Map.ValueFactor, Map.IsolinesVisible};
  std::string script;
  // The script is run only after the handoff files have been written.
  if (!WriteContourHandoff(folder.toStdString(), handoff, script, error)) {
    TellUser(error);
    return;
  }
  Services.RunSurferScript(script);
}

void TPseudoSection2d::CopyModelBackground() {
  QImage picture;
  std::array<double, 4> extent{};
  // The callback fills both the picture and its extent; a missing callback or a false result
  // leaves the background as it is.
  if (!Services.ModelBackground || !Services.ModelBackground(picture, extent)) return;
  PlaceBackground(picture, extent[0], extent[1], extent[2], extent[3]);
}

// A valid zone passes without asking. Otherwise the user is asked, and the answer is stored
// through SetUtmZone when that callback exists. True means a zone is now fixed.
bool TPseudoSection2d::FixUtmZone() {
  int zone = Services.UtmZone ? Services.UtmZone() : kZoneNotFixed;
  if (IsUtmZone(zone)) return true;
  if (!Services.AskUtmZone || !Services.AskUtmZone(zone)) return false;
  if (Services.SetUtmZone) Services.SetUtmZone(zone);
  return true;
}

void TPseudoSection2d::ExportKmlFromDialog() {
  // Said before the zone or a file name is asked for.
  if (!ShowsBackground(BackgroundTool, BackgroundExtent)) return TellUser(kNoBackgroundToExport);
  if (!FixUtmZone()) return;
  const QString name = Services.SaveFileName("kml files|*.kml", nullptr);
  std::string error;
  // An empty name cancels. A refused replacement returns false with no error text, so nothing is
  // shown then.
  if (!name.isEmpty() && !ExportKml(name, error) && !error.empty()) TellUser(error);
}

// Writes a PNG of the background beside a KML overlay of it. The checks are repeated because this
// can be called without the dialog.
bool TPseudoSection2d::ExportKml(const QString& chosenName, std::string& error) {
  if (!ShowsBackground(BackgroundTool, BackgroundExtent)) {
    error = kNoBackgroundToExport;
    return false;
  }
  const std::string kmlName = WithExtension(chosenName.toStdString(), ".kml");
  const QString kml = QString::fromStdString(kmlName), png = QString::fromStdString(WithExtension(kmlName, ".png"));
  const int zone = Services.UtmZone ? Services.UtmZone() : kZoneNotFixed;
  if (!IsUtmZone(zone)) {
    error = "The UTM zone " + std::to_string(zone) + " is not a zone from 1 to 60: set the zone of the project first.";
    return false;
  }
  // The picture beside the KML is a file the dialog did not confirm.
  if (!MayReplace(chosenName, {kml, png}, {}, Services.AskReplace)) return false;
  // x is the easting and y the northing; the picture's rows run from north to south.
  LatLonCorner corners[2];
  // Corner 0 is the (left, top) point and corner 1 the (right, bottom) point, as PlaceBackground
  // stored them.
  for (int k = 0; k < 2; ++k) {
    const LatLon p = UtmToLatLon(zone, BackgroundExtent->XValue(k), BackgroundExtent->YValue(k));
    corners[k] = {p.Latitude, p.Longitude};
  }
  try {
    // The tool shows row 0 of its picture at the larger y (north) and column 0 at the smaller x
    // (west), however the axes run, so the picture is already north up.
    chartext::SaveGraphicAsPng(BackgroundTool->Picture, 1000, 1000, png);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // The KML names the PNG by its bare file name, which is the file written beside it.
  const std::string text = KmlOverlayText(QFileInfo(png).fileName().toStdString(), corners[0], corners[1]);
  return WriteFileAtomically(kml.toStdString(), text, error);
}

}  // namespace pelvanor::views2d

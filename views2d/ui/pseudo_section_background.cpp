// Background pictures of the contour map (TPseudoSection2d, see pseudo_section_2d.h): bitmaps,
// metafiles, DXF drawings, ".sec" pictures and XYZ grey maps placed behind the map, the map
// service's picture of the plot area, and the record the project keeps of a loaded background.
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <algorithm>

#include "numerics/number_text.h"
#include "platform/cad/dxf_drawing.h"
#include "platform/cad/dxf_picture.h"
#include "platform/cad/picture_file.h"
#include "platform/cad/emf_picture.h"
#include "platform/chart/chart_series.h"
#include "survey/section_picture_file.h"
#include "views2d/contour_levels.h"
#include "views2d/contour_picture.h"
#include "views2d/contour_triangulation.h"
#include "views2d/ui/pseudo_section_2d.h"
#include "views2d/xyz_points.h"

namespace pelvanor::views2d {

namespace {

// Builds the QColor from the red, green and blue parts of the TColor, with no alpha given, so the
// colour is always opaque.
QColor Colour(TColor c) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)); }

// Records the contour bands as filled polygons without outline pixels of other colours.
class BandCanvas : public ContourCanvas {
 public:
  explicit BandCanvas(QPainter& painter) : painter_(painter) {}
  // The pen has the fill colour and width 0, so each band's edge is drawn in its own colour.
  // Neighbouring bands then meet without a line of another colour between them.
  void FillPolygon(const PicturePolygon& points, TColor colour) override {
    painter_.setPen(QPen(Colour(colour), 0));
    painter_.setBrush(Colour(colour));
    QPolygon polygon(static_cast<int>(points.size()));
    for (int i = 0; i < polygon.size(); ++i) polygon[i] = QPoint(points[i].x, points[i].y);
    painter_.drawPolygon(polygon);
  }
  // Isolines are dropped, so the recorded picture holds only the filled bands.
  void Polyline(const PicturePolygon&, TColor) override {}

 private:
  QPainter& painter_;
};

// A picture file as an image: metafiles through their converter, drawings through the DXF
// reader, SEG-Y sections through readSegy, anything else through Qt (transparency kept). Null, with
// error naming the file and why, when it cannot be read.
QImage ReadPicture(const QString& path, const std::function<QImage(const QString&, std::string&)>& readSegy,
                   std::string& error) {
  // The reader is chosen by the lower-cased suffix alone, so "A.EMF" and "a.emf" take the same
  // path.
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == "emf") return cad::ReadEmfPicture(path.toStdString(), error);
  if (extension == "dxf") {
    cad::DxfDrawing drawing;
    std::string why;
    if (cad::ReadDxfDrawing(path.toStdString(), drawing, &why)) return cad::DxfDrawingImage(drawing);
    error = "The drawing " + path.toStdString() + " cannot be shown: " + why + ".";
    return {};
  }
  // With no readSegy callback, a .sgy file gives a null image and an error, not a try through Qt.
  if (extension == "sgy") {
    if (readSegy) return readSegy(path, error);
    error = "The SEG-Y file " + path.toStdString() + " cannot be shown on this map.";
    return {};
  }
  return cad::ReadPictureFile(path.toStdString(), error);
}

// The four corner texts read back; false when one does not parse.
bool ReadCorners(const std::array<QString, 4>& edits, std::array<double, 4>& corners) {
  for (int i = 0; i < 4; ++i) {
    corners[i] = ParseNumber(edits[i].toStdString(), true);
    if (IsMissing(corners[i])) return false;
  }
  return true;
}

}  // namespace

// Creates the hidden two-point series and the image tool only once; later calls return at once.
// The tool is bound to that series, whose two points PlaceBackground sets as the picture's
// corners.
void TPseudoSection2d::EnsureBackgroundTool() {
  if (BackgroundTool) return;
  auto extent = std::make_unique<chart::TPointSeries>();
  extent->Pointer.Visible = false;
  extent->ShowInLegend = false;
  extent->NoAutoX = extent->NoAutoY = true;
  BackgroundExtent = &AddSeries(std::move(extent));
  auto tool = std::make_unique<chart::TChartImageTool>();
  tool->Series = BackgroundExtent;
  BackgroundTool = &AddTool(std::move(tool));
  MoveToolToFront(BackgroundTool);
}

// Point 0 is (left, top) and point 1 is (right, bottom). ExportKml and the project record read the
// corners back by those indices. The transparency is recomputed because it depends on whether a
// picture is now shown.
void TPseudoSection2d::PlaceBackground(const QImage& picture, double left, double top, double right, double bottom) {
  EnsureBackgroundTool();
  BackgroundExtent->Clear();
  BackgroundExtent->AddXY(left, top);
  BackgroundExtent->AddXY(right, bottom);
  BackgroundTool->Series = BackgroundExtent;
  BackgroundTool->Picture = picture;
  BackgroundTool->Active = true;
  ApplyPictureTransparency();
  Repaint();
}

// Does nothing if no background was ever placed. The tool and its extent series stay; only the
// picture is cleared and the tool deactivated, so ApplyPictureTransparency then sets 0.
void TPseudoSection2d::RemoveBackground() {
  if (!BackgroundTool) return;
  BackgroundTool->Picture = QImage();
  BackgroundTool->Active = false;
  if (Services.BackgroundRemoved) Services.BackgroundRemoved();
  ApplyPictureTransparency();
  Repaint();
}

// Builds a separate ContourMap, not Map, from the points, draws its bands into a QPicture through
// BandCanvas, renders that onto a square image and places it over the data's extent. Too few
// points, or a failed Rebuild, leave the background unchanged without a message.
void TPseudoSection2d::DrawXyzBackground(const ar3d& points) {
  if (points.size() < kMinXyzBackgroundPoints) return;
  // A grey map: 30 levels from white to black, no isolines.
  ContourMap grey;
  grey.LevelCount = 30;
  grey.IsolinesVisible = false;
  grey.LogScale = false;
  grey.FillPalette.Colors = {16777215, 0};
  grey.FillPalette.Positions = {0, 100};
  grey.FillPalette.BuildColorTable250();
  for (const dVertex3d& p : points) grey.AddPoint(p.label, 0, p.dataX, p.dataY, p.value);
  if (!views2d::Rebuild(grey, true)) return;
  views2d::UpdateLevels(grey);
  QPicture bands;
  {
    QPainter painter(&bands);
    BandCanvas canvas(painter);
    DrawContourPicture(grey, canvas);
  }
  // The image is always 1000 by 1000 whatever the data's aspect. Its place on the map comes only
  // from the corners passed to PlaceBackground.
  constexpr int kSide = 1000;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    // Picture units, y up, onto the image, row 0 at the top (the larger y).
    painter.translate(0, kSide);
    // Example: with PictureHeight 500, picture y 500 maps to row 1000 - 500 * 2 = 0, the top row,
    // and picture y 0 maps to row 1000, the bottom edge.
    painter.scale(static_cast<double>(kSide) / grey.PictureWidth, -static_cast<double>(kSide) / grey.PictureHeight);
    painter.drawPicture(0, 0, bands);
  }
  // Top is YMax and bottom YMin, matching the flip above that puts the larger y in row 0.
  PlaceBackground(image, grey.XMin, grey.YMax, grey.XMax, grey.YMin);
}

// Three paths. A .dat file becomes an XYZ grey map. A .sec file gives both a picture and its
// corners. Any other file is read as a picture, and its corners are asked for through
// AskRectangle. Afterwards the placement is handed to BackgroundRecorded when that callback is
// set.
void TPseudoSection2d::LoadBackgroundFromDialog() {
  if (!Services.OpenFileName) return;
  const QString path = Services.OpenFileName("Maps|*.bmp;*.png;*.sgy;*.emf;*.sec;*.dxf;*.dat", nullptr);
  if (path.isEmpty()) return;
  const QString extension = QFileInfo(path).suffix().toLower();
  QString pictureFile = path;
  std::string error;
  if (extension == "dat") {
    ar3d points;
    // TellUser returns void, so this reports the error and leaves in one statement.
    if (!ReadXyzPoints(path.toStdString(), points, error)) return TellUser(error);
    if (points.size() < kMinXyzBackgroundPoints)
      return TellUser(path.toStdString() + " holds " + std::to_string(points.size()) + " points; a grey map needs " +
                      std::to_string(kMinXyzBackgroundPoints) + " (lines of x, y and value).");
    DrawXyzBackground(points);
  } else {
    QImage picture;
    std::array<double, 4> corners{};
    if (extension == "sec") {
      const auto sec = ReadSectionPictureFile(path.toStdString(), error);
      if (!sec) return TellUser(error);
      // The record then names the picture the .sec file points to, not the .sec file.
      // LoadBackground can therefore reread the picture directly with the stored corners.
      pictureFile = QString::fromStdString(sec->PicturePath);
      corners = {sec->Left, sec->Top, sec->Right, sec->Bottom};
      // A failure here is not reported at once; its error text is shown below when the picture is
      // null.
      picture = ReadPicture(pictureFile, Services.ReadSegyPicture, error);
    } else {
      if (!Services.AskRectangle) return;
      std::array<QString, 4> edits;
      // The y texts are shown in display units, (axis + offset) * factor, and turned back below by
      // v / factor - offset. Example: factor 2, offset 10, axis value 5 shows "30", and 30 / 2 -
      // 10 reads back 5.
      const double yFactor = LeftAxis.DisplayFactor, yOffset = LeftAxis.DisplayOffset;
      if (extension == "dxf") {
        cad::DxfDrawing drawing;
        std::string why;
        if (!cad::ReadDxfDrawing(path.toStdString(), drawing, &why))
          return TellUser("The drawing " + path.toStdString() + " cannot be shown: " + why + ".");
        picture = cad::DxfDrawingImage(drawing);
        // A drawing supplies its own placement texts, so the display conversion below is not
        // applied to them.
        edits = cad::DxfPlacementTexts(drawing);
      } else {
        picture = ReadPicture(path, Services.ReadSegyPicture, error);
        if (picture.isNull()) return TellUser(error);
        edits = {QString::fromStdString(FormatNumber(BottomAxis.Minimum, 0, 1)),
                 QString::fromStdString(FormatNumber((LeftAxis.Minimum + yOffset) * yFactor, 0, 1)),
                 QString::fromStdString(FormatNumber(BottomAxis.Maximum, 0, 1)),
                 QString::fromStdString(FormatNumber((LeftAxis.Maximum + yOffset) * yFactor, 0, 1))};
      }
      // Only the DXF path can reach this with a null image; it returns without a message.
      if (picture.isNull()) return;
      Services.AskRectangle(edits);
      // Corners that do not parse leave the background as it was.
      if (!ReadCorners(edits, corners)) return;
      // A zero factor skips the conversion rather than dividing by zero.
      if (extension != "dxf" && yFactor != 0) {
        corners[1] = corners[1] / yFactor - yOffset;
        corners[3] = corners[3] / yFactor - yOffset;
      }
    }
    if (picture.isNull()) return TellUser(error);
    PlaceBackground(picture, corners[0], corners[1], corners[2], corners[3]);
  }
  if (!Services.BackgroundRecorded) return;
  bckg record;
  record.PlaneKind = 2;
  record.FileName = pictureFile.toStdString();
  record.InsertTopography = false;
  // The corners are read back from the extent series, so the .dat path stores the grey map's data
  // extent too.
  record.Rect = {BackgroundExtent->XValue(0), BackgroundExtent->YValue(0), BackgroundExtent->XValue(1),
                 BackgroundExtent->YValue(1)};
  Services.BackgroundRecorded(record);
}

// Restores a background from a project record. When the stored path is not a file, the same file
// name is tried in the project folder. Example: "C:\maps\a.png" becomes "a.png" there.
void TPseudoSection2d::LoadBackground(const bckg& record) {
  QString path = QString::fromStdString(record.FileName);
  if (!QFileInfo(path).isFile() && Services.ProjectFolder) {
    // The same file name beside the project.
    const QString name = QString::fromStdString(record.FileName).replace('\\', '/').section('/', -1);
    path = QDir(Services.ProjectFolder()).filePath(name);
  }
  // With no file, the background is hidden and the contour picture's transparency is set straight
  // to 0.
  if (record.FileName.empty() || !QFileInfo(path).isFile()) {
    if (BackgroundTool) BackgroundTool->Active = false;
    PictureTool->Transparency = 0;
    Repaint();
    return;
  }
  std::string error;
  // A .dat record is redrawn from its points, so the record's Rect is not used; a read failure is
  // silent.
  if (QFileInfo(path).suffix().toLower() == "dat") {
    ar3d points;
    if (ReadXyzPoints(path.toStdString(), points, error)) DrawXyzBackground(points);
    return;
  }
  const QImage picture = ReadPicture(path, Services.ReadSegyPicture, error);
  // An unreadable picture leaves the current background unchanged without a message.
  if (picture.isNull()) return;
  PlaceBackground(picture, record.Rect[0], record.Rect[1], record.Rect[2], record.Rect[3]);
}

// With no UtmZone callback the zone starts at 30. A false answer from AskUtmZone cancels. The
// service's rectangle is the plot area's pixel rectangle turned into axis values, and the image
// size is the axes' pixel lengths.
void TPseudoSection2d::LoadMapServiceBackground() {
  int zone = Services.UtmZone ? Services.UtmZone() : 30;
  if (Services.AskUtmZone && !Services.AskUtmZone(zone)) return;
  if (Services.SetUtmZone) Services.SetUtmZone(zone);
  const chart::TRectI& r = ChartRect;
  const double x1 = BottomAxis.CalcPosPoint(r.Left), y1 = LeftAxis.CalcPosPoint(r.Top);
  const double x2 = BottomAxis.CalcPosPoint(r.Right), y2 = LeftAxis.CalcPosPoint(r.Bottom);
  // The map's axes are in metres ("X, m"), as the service's rectangle.
  QImage picture;
  if (Services.LoadAerialMap)
    picture = Services.LoadAerialMap(std::abs(BottomAxis.IAxisSize()), std::abs(LeftAxis.IAxisSize()), zone, x1, y1, x2, y2);
  // Without a LoadAerialMap callback a null image is placed, so the tool is active with no picture
  // and the transparency becomes 0.
  PlaceBackground(picture, x1, y1, x2, y2);
}

}  // namespace pelvanor::views2d

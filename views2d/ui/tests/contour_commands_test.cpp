// The contour map's popup commands, background pictures, KML export and setup dialogs, on the
// component itself with its dialogs replaced.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>

#include "numerics/number_text.h"
#include "platform/chart/chart_image_tool.h"
#include "survey/utm.h"
#include "views2d/contour_popup.h"
#include "views2d/ui/contour_levels_form.h"
#include "views2d/ui/pseudo_section_2d.h"
#include "views2d/ui/pseudo_setup_form.h"

namespace pelvanor::views2d {
namespace {

// A plan map of 5 x 5 points over [0, 400] x [0, 400] with the value x + y, laid out at 600 x 400.
void ShowPlan(TPseudoSection2d& map) {
  map.resize(600, 400);
  map.Map.ViewMode = 1;
  map.ApplyViewMode();
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) map.AddPoint("", 0, i * 100.0, j * 100.0, i * 100.0 + j * 100.0 + 1);
  map.Rebuild(true);
  map.UpdateLevels();
  map.ViewChanged();
  map.TeeCreateBitmap(QSize(600, 400));
}

// ShowPlan with a white background picture over a 10 km square of zone coordinates.
void ShowPlanWithBackground(TPseudoSection2d& map) {
  ShowPlan(map);
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);
  map.PlaceBackground(picture, 500000, 5000000, 510000, 4990000);
}

// Python's verdict on a check script given arguments; the script prints "ok".
QString Python(const QString& script, const QStringList& arguments) {
  QProcess python;
  python.start("/usr/bin/python3", QStringList{"-c", script} + arguments);
  python.waitForFinished(60000);
  return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

QString WriteBitmap(const QTemporaryDir& dir, const QString& name) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString path = dir.filePath(name);
  image.save(path, "BMP");
  return path;
}

TEST(ContourCommands, PopupOpensOnlyInTheMarginsWithoutShift) {
  TPseudoSection2d map;
  ShowPlan(map);
  const chart::TRectI r = map.ChartRect;
  map.OnMouseDown(chart::mbRight, 0, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(map.PopupMenu->isVisible());
  map.OnMouseDown(chart::mbRight, chart::ssShift, r.Left - 5, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(map.PopupMenu->isVisible());
  map.OnMouseDown(chart::mbRight, 0, r.Left - 5, (r.Top + r.Bottom) / 2);
  EXPECT_TRUE(map.PopupMenu->isVisible());
  EXPECT_TRUE(map.CancelMouse);
  const QList<QAction*> items = map.PopupMenu->actions();
  ASSERT_EQ(items.size(), kContourPopupItemCount);
  EXPECT_TRUE(items[piLoadBackground]->isVisible());
  EXPECT_FALSE(items[piExportKml]->isVisible());  // no plan of the model shown
  EXPECT_TRUE(items[piColorBar]->isChecked());
  map.PopupMenu->hide();
}

TEST(ContourCommands, PopupCaptionsFollowTheLanguageIndex) {
  struct Case {
    int language;
    QString smooth, xyz, equalScale;
  };
  for (const Case& c : {Case{0, "Smooth mode", "Save XYZ file", "X:Y=1:1"},
                        Case{1, "Гладкий режим", "Сохранить XYZ файл", "X:Y=1:1"}}) {
    SCOPED_TRACE(c.language);
    TPseudoSection2d map;
    ShowPlan(map);
    map.LayerState().LanguageIndex = c.language;
    const chart::TRectI r = map.ChartRect;
    map.OnMouseDown(chart::mbRight, 0, r.Left - 5, (r.Top + r.Bottom) / 2);
    const QList<QAction*> items = map.PopupMenu->actions();
    EXPECT_EQ(items[piSmoothMode]->text(), c.smooth);
    EXPECT_EQ(items[piSaveXyz]->text(), c.xyz);
    EXPECT_EQ(items[piEqualScale]->text(), c.equalScale);
    map.PopupMenu->hide();
  }
}

TEST(ContourCommands, LogScaleIsRefusedWhileALimitIsNotPositive) {
  TPseudoSection2d map;
  ShowPlan(map);
  map.Map.UserMin = 0;
  map.MenuClick(piLogScale);
  EXPECT_FALSE(map.Map.LogScale);
  map.Map.UserMin = 5;
  map.MenuClick(piLogScale);
  EXPECT_TRUE(map.Map.LogScale);
}

// The picture and the point table are written under the name the dialog confirmed, a picture in
// the format its extension names; a name without one takes the chosen filter's format and
// extension. No other file appears.
TEST(ContourCommands, SavedFilesAreTheNameConfirmed) {
  const char* const png = "\x89PNG\r\n\x1a\n";  // the signature, no NUL in it
  const struct {
    int command;
    const char* chosen;
    int filter;  // of the picture: 0 BMP, 1 PNG
    const char* written;
    const char* start;  // of its content
  } cases[] = {
      {piSavePicture, "map", 1, "map.png", png},
      {piSavePicture, "map", 0, "map.bmp", "BM"},
      {piSavePicture, "map.bmp", 1, "map.bmp", "BM"},
      {piSavePicture, "map.PNG", 0, "map.PNG", png},
      {piSavePicture, "map.BMP", 0, "map.BMP", "BM"},
      {piSavePicture, "map.v2", 1, "map.png", png},
      {piSaveXyz, "points.DAT", 0, "points.DAT", "X Y  Z"},
      {piSaveXyz, "points", 0, "points.dat", "X Y  Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    QTemporaryDir dir;
    TPseudoSection2d map;
    ShowPlan(map);
    map.Services.SaveFileName = [&](const QString&, int* filter) {
      if (filter) *filter = c.filter;
      return dir.filePath(c.chosen);
    };
    map.MenuClick(c.command);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString(), c.written);
    QFile file(dir.filePath(c.written));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(c.start));
  }
}

TEST(ContourCommands, KmlExportPlacesTheBackgroundOnTheGlobe) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlan(map);
  map.Services.UtmZone = [] { return 33; };
  // A picture with a mark in its north-west (top-left) corner over a 10 km square.
  QImage picture(100, 100, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
  map.PlaceBackground(picture, 500000, 5000000, 510000, 4990000);
  std::string error;
  ASSERT_TRUE(map.ExportKml(dir.filePath("N & co.kml"), error)) << error;
  const QString check =
      "import sys, xml.etree.ElementTree as ET\n"
      "from pyproj import Transformer\n"
      "from PIL import Image\n"
      "lines = open(sys.argv[1], encoding='utf-8').read().splitlines()\n"
      "assert len(lines) == 21, len(lines)\n"
      "ns = {'k': 'http://www.opengis.net/kml/2.2'}\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "assert root.find('.//k:href', ns).text == 'N & co.png'\n"
      "box = {t: float(root.find('.//k:' + t, ns).text) for t in ('north', 'south', 'east', 'west')}\n"
      "inv = Transformer.from_crs('EPSG:32633', 'EPSG:4326', always_xy=True)\n"
      "lon0, lat0 = inv.transform(500000, 5000000)\n"
      "lon1, lat1 = inv.transform(510000, 4990000)\n"
      "want = {'north': max(lat0, lat1), 'south': min(lat0, lat1), 'east': max(lon0, lon1), 'west': min(lon0, lon1)}\n"
      "for k in want: assert abs(box[k] - want[k]) < 1e-8, (k, box[k], want[k])\n"
      "im = Image.open(sys.argv[2]).convert('RGB')\n"
      "assert im.size == (1000, 1000), im.size\n"
      "assert im.getpixel((20, 20))[0] > 200 and im.getpixel((20, 20))[1] < 50, im.getpixel((20, 20))\n"
      "assert im.getpixel((980, 980)) != im.getpixel((20, 20))\n"
      "print('ok')\n";
  EXPECT_EQ(Python(check, {dir.filePath("N & co.kml"), dir.filePath("N & co.png")}), "ok");
}

// The picture beside the KML is a file the dialog did not confirm: an existing one is replaced
// only after Yes to the question that names it; No leaves its bytes and writes no KML. A KML
// name in capitals is the file written, its picture named after it.
TEST(ContourCommands, KmlExportAsksBeforeReplacingThePictureBesideIt) {
  const QByteArray own = "the user's own picture";
  const std::string question = "\"N.png\" already exists.\nDo you want to replace it?";
  const struct {
    const char* row;
    const char* chosen;
    QStringList userFiles;
    bool answer;
    std::string asked;
    std::string after;  // the folder's files afterwards
    bool pictureWritten;
  } cases[] = {
      {"picture exists, No", "N.kml", {"N.png"}, false, question, "N.png", false},
      {"picture exists, Yes", "N.kml", {"N.png"}, true, question, "N.kml N.png", true},
      {"only the KML chosen exists", "N.kml", {"N.kml"}, false, "", "N.kml N.png", true},
      {"a KML name in capitals", "N.KML", {}, false, "", "N.KML N.png", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QTemporaryDir dir;
    TPseudoSection2d map;
    ShowPlanWithBackground(map);
    map.Services.UtmZone = [] { return 33; };
    map.Services.SaveFileName = [&](const QString&, int*) { return dir.filePath(c.chosen); };
    std::string asked;
    map.Services.AskReplace.Ask = [&](const QString& text) { return asked = text.toStdString(), c.answer; };
    QStringList messages;
    map.Services.ShowMessage = [&](const QString& text) { messages << text; };
    for (const QString& name : c.userFiles) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(own);
    }
    map.MenuClick(piExportKml);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString(), c.after);
    QFile png(dir.filePath("N.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.readAll() != own, c.pictureWritten);
  }
}

// A zone beyond 1..60 would place the picture at longitudes beyond the globe (-183, 279):
// the export is refused with a message and writes nothing.
TEST(ContourCommands, KmlExportRefusesAZoneOutsideOneToSixty) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlanWithBackground(map);
  struct Case {
    int zone;
    bool accepted;
  };
  for (const Case c : {Case{0, false}, Case{61, false}, Case{-61, false}, Case{100, false}, Case{1, true}, Case{60, true},
                       Case{-60, true}}) {
    SCOPED_TRACE(c.zone);
    map.Services.UtmZone = [&] { return c.zone; };
    const QString name = dir.filePath(QString("zone%1.kml").arg(c.zone));
    std::string error;
    EXPECT_EQ(map.ExportKml(name, error), c.accepted) << error;
    EXPECT_EQ(QFile::exists(name), c.accepted);
    EXPECT_EQ(QFile::exists(dir.filePath(QString("zone%1.png").arg(c.zone))), c.accepted);
    if (!c.accepted) EXPECT_NE(error.find("1 to 60"), std::string::npos) << error;
  }
}

// "Export to kml file" on a map that shows no background picture (none loaded, or one removed)
// says so before it asks for a zone or a file name.
TEST(ContourCommands, KmlExportWithoutAPictureSaysSo) {
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "none loaded");
    TPseudoSection2d map;
    if (removed) {
      ShowPlanWithBackground(map);
      map.MenuClick(piRemoveBackground);
    } else {
      ShowPlan(map);
    }
    int asked = 0;
    map.Services.UtmZone = [] { return kZoneNotFixed; };
    map.Services.AskUtmZone = [&](int&) { return ++asked, true; };
    map.Services.SaveFileName = [&](const QString&, int*) { return ++asked, QString(); };
    std::vector<std::string> messages;
    map.Services.ShowMessage = [&](const QString& text) { messages.push_back(text.toStdString()); };
    map.MenuClick(piExportKml);
    EXPECT_EQ(messages, std::vector<std::string>{"No background picture to export: load one first."});
    EXPECT_EQ(asked, 0);
  }
}

// "Export to kml file" in a project whose zone was never fixed asks for it with "UTM zone" before
// anything else: Cancel writes nothing and leaves the zone unset; an answer becomes the project's.
// A fixed zone is used without a question. The box is checked against pyproj.
TEST(ContourCommands, KmlExportAsksForAZoneNotFixedFirst) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlan(map);
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);
  map.PlaceBackground(picture, 400000, 5500500, 401200, 5500000);
  struct Case {
    const char* name;
    int zone;
    int answer;  // 0: the question is cancelled
    int asked, zoneAfter;
    bool written;
  };
  for (const Case c : {Case{"cancelled", kZoneNotFixed, 0, 1, kZoneNotFixed, false},
                       Case{"answered", kZoneNotFixed, 33, 1, 33, true}, Case{"fixed", 33, 0, 0, 33, true}}) {
    SCOPED_TRACE(c.name);
    int zone = c.zone, asked = 0, saveDialogs = 0;
    map.Services.UtmZone = [&] { return zone; };
    map.Services.SetUtmZone = [&](int z) { zone = z; };
    map.Services.AskUtmZone = [&](int& z) {
      ++asked;
      if (c.answer == 0) return false;
      z = c.answer;
      return true;
    };
    const QString kml = dir.filePath(QString(c.name) + ".kml");
    map.Services.SaveFileName = [&](const QString&, int*) { return ++saveDialogs, kml; };
    map.MenuClick(piExportKml);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(zone, c.zoneAfter);
    EXPECT_EQ(saveDialogs, c.written ? 1 : 0);
    ASSERT_EQ(QFile::exists(kml), c.written);
    if (!c.written) continue;
    const QString check =
        "import sys, xml.etree.ElementTree as ET\n"
        "from pyproj import Transformer\n"
        "ns = {'k': 'http://www.opengis.net/kml/2.2'}\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "box = {t: float(root.find('.//k:' + t, ns).text) for t in ('north', 'south', 'east', 'west')}\n"
        "inv = Transformer.from_crs('EPSG:32633', 'EPSG:4326', always_xy=True)\n"
        "lon0, lat0 = inv.transform(400000, 5500500)\n"
        "lon1, lat1 = inv.transform(401200, 5500000)\n"
        "want = {'north': max(lat0, lat1), 'south': min(lat0, lat1), 'east': max(lon0, lon1), 'west': min(lon0, lon1)}\n"
        "for k in want: assert abs(box[k] - want[k]) < 1e-6, (k, box[k], want[k])\n"
        "print('ok')\n";
    EXPECT_EQ(Python(check, {kml}), "ok");
  }
}

TEST(ContourCommands, BackgroundFromDialogKeepsTheBackgroundOnAnUnparsableCorner) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlan(map);
  const QString bmp = WriteBitmap(dir, "b.bmp");
  std::vector<bckg> recorded;
  map.Services.OpenFileName = [&](const QString&, int*) { return bmp; };
  map.Services.BackgroundRecorded = [&](const bckg& b) { recorded.push_back(b); };
  map.Services.AskRectangle = [](std::array<QString, 4>& edits) { edits = {"10", "abc", "300", "20"}; };
  map.MenuClick(piLoadBackground);
  EXPECT_EQ(map.BackgroundTool, nullptr);
  EXPECT_TRUE(recorded.empty());
  map.Services.AskRectangle = [](std::array<QString, 4>& edits) { edits = {"10", "350", "300,5", "20"}; };
  map.MenuClick(piLoadBackground);
  ASSERT_NE(map.BackgroundTool, nullptr);
  EXPECT_TRUE(map.BackgroundTool->Active);
  EXPECT_EQ(map.PictureTool->Transparency, 50);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].FileName, bmp.toStdString());
  EXPECT_EQ(recorded[0].Rect, (std::array<double, 4>{10, 350, 300.5, 20}));
  map.MenuClick(piRemoveBackground);
  EXPECT_FALSE(map.BackgroundTool->Active);
  EXPECT_EQ(map.PictureTool->Transparency, 0);
}

// A DXF drawing is proposed at its extents in its own units (the survey's metres), taken from its
// entities when the header's extents are unset (+-1e20) or absent, and placed where the dialog says.
TEST(ContourCommands, DxfBackgroundIsProposedAtTheDrawingsExtents) {
  QTemporaryDir dir;
  const std::string line = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n400000\n20\n5500000\n30\n0\n"
                           "11\n401200\n21\n5500500\n31\n0\n0\nENDSEC\n0\nEOF\n";
  const std::string unsetHeader = "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n1e+20\n20\n1e+20\n30\n1e+20\n"
                                  "9\n$EXTMAX\n10\n-1e+20\n20\n-1e+20\n30\n-1e+20\n0\nENDSEC\n";
  for (const auto& [name, text] : {std::pair{"unset.dxf", unsetHeader + line}, std::pair{"bare.dxf", line}}) {
    SCOPED_TRACE(name);
    TPseudoSection2d map;
    ShowPlan(map);
    const QString path = dir.filePath(name);
    std::ofstream(path.toStdString()) << text;
    std::array<QString, 4> proposed;
    map.Services.OpenFileName = [&](const QString&, int*) { return path; };
    map.Services.AskRectangle = [&](std::array<QString, 4>& edits) { proposed = edits; };
    map.MenuClick(piLoadBackground);
    EXPECT_EQ(proposed, (std::array<QString, 4>{"400000.0", "5500500.0", "401200.0", "5500000.0"}));
    ASSERT_NE(map.BackgroundTool, nullptr);
    EXPECT_EQ(map.BackgroundExtent->XValues, (std::vector<double>{400000, 401200}));
    EXPECT_EQ(map.BackgroundExtent->YValues, (std::vector<double>{5500500, 5500000}));
  }
}

// The map service's background: the zone goes through "UTM zone"; Cancel there keeps the zone and
// fetches no picture.
TEST(ContourCommands, MapServiceBackgroundAsksTheZoneAndCancelChangesNothing) {
  TPseudoSection2d map;
  ShowPlan(map);
  int zone = 33;
  std::vector<int> fetched;
  map.Services.UtmZone = [&] { return zone; };
  map.Services.SetUtmZone = [&](int z) { zone = z; };
  map.Services.LoadAerialMap = [&](int, int, int z, double, double, double, double) {
    fetched.push_back(z);
    return QImage();
  };
  map.Services.AskUtmZone = [](int& z) { return z = 34, false; };
  map.MenuClick(piLoadMapService);
  EXPECT_EQ(zone, 33);
  EXPECT_TRUE(fetched.empty());
  EXPECT_EQ(map.BackgroundTool, nullptr);
  map.Services.AskUtmZone = [](int& z) { return z = 34, true; };
  map.MenuClick(piLoadMapService);
  EXPECT_EQ(zone, 34);
  EXPECT_EQ(fetched, std::vector<int>{34});
}

TEST(ContourCommands, RestoredBackgroundsSitAtTheirCorners) {
  QTemporaryDir dir;
  const QString bmp = WriteBitmap(dir, "b.bmp");
  TPseudoSection2d map;
  ShowPlan(map);
  bckg record;
  record.FileName = bmp.toStdString();
  record.Rect = {-5, 410, 405, -10};
  map.LoadBackground(record);
  ASSERT_NE(map.BackgroundTool, nullptr);
  EXPECT_EQ(map.BackgroundExtent->XValues, (std::vector<double>{-5, 405}));
  EXPECT_EQ(map.BackgroundExtent->YValues, (std::vector<double>{410, -10}));
  EXPECT_EQ(map.BackgroundTool->Picture.size(), QSize(20, 10));

  // A ".sec" picture loaded from the dialog sits at its file's corners.
  std::ofstream(dir.filePath("p.sec").toStdString()) << "/nowhere/b.bmp\n1 2 3 4\n";
  map.Services.OpenFileName = [&](const QString&, int*) { return dir.filePath("p.sec"); };
  map.MenuClick(piLoadBackground);
  EXPECT_EQ(map.BackgroundExtent->XValues, (std::vector<double>{1, 3}));
  EXPECT_EQ(map.BackgroundExtent->YValues, (std::vector<double>{2, 4}));

  // A missing file switches the background off and the map opaque.
  record.FileName = dir.filePath("gone.bmp").toStdString();
  map.Services.ProjectFolder = [&] { return dir.path() + "/elsewhere"; };
  map.LoadBackground(record);
  EXPECT_FALSE(map.BackgroundTool->Active);
  EXPECT_EQ(map.PictureTool->Transparency, 0);
  // ... unless it lies beside the project.
  record.FileName = "C:\\old\\b.bmp";
  map.Services.ProjectFolder = [&] { return dir.path(); };
  map.LoadBackground(record);
  EXPECT_TRUE(map.BackgroundTool->Active);
}

TEST(ContourCommands, XyzBackgroundNeedsSevenDistinctPoints) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlan(map);
  const auto write = [&](int count) {
    std::ofstream out(dir.filePath("g.dat").toStdString());
    out << "x y z\n1 2\n0 0 5\n0 0 5\n";  // a header, a short line and a duplicate
    for (int i = 1; i < count; ++i) out << i * 10 << ' ' << (i * 37) % 50 << ' ' << i << '\n';
  };
  map.Services.OpenFileName = [&](const QString&, int*) { return dir.filePath("g.dat"); };
  std::vector<std::string> messages;
  map.Services.ShowMessage = [&](const QString& text) { messages.push_back(text.toStdString()); };
  write(6);
  map.MenuClick(piLoadBackground);
  EXPECT_EQ(map.BackgroundTool, nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{dir.filePath("g.dat").toStdString() +
                                               " holds 6 points; a grey map needs 7 (lines of x, y and value)."});
  write(7);
  map.MenuClick(piLoadBackground);
  ASSERT_NE(map.BackgroundTool, nullptr);
  const QImage& grey = map.BackgroundTool->Picture;
  ASSERT_FALSE(grey.isNull());
  // Every painted pixel is grey.
  int painted = 0;
  for (int y = 0; y < grey.height(); y += 7)
    for (int x = 0; x < grey.width(); x += 7) {
      const QRgb p = grey.pixel(x, y);
      if (qAlpha(p) == 0) continue;
      ++painted;
      EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << " " << y;
    }
  EXPECT_GT(painted, 100);
}

TEST(ContourCommands, SaveXyzFileWritesThePointTable) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlan(map);
  map.LeftAxis.DisplayFactor = 0.001;
  std::string error;
  ASSERT_TRUE(map.SaveXyzFile(dir.filePath("t.dat"), error)) << error;
  const QString check =
      "import sys\n"
      "rows = open(sys.argv[1], newline='').read().split('\\r\\n')\n"
      "assert rows[0] == 'X Y  Z', rows[0]\n"
      "v = [[float(t) for t in r.split()] for r in rows[1:] if r]\n"
      "assert len(v) == 25, len(v)\n"
      "assert abs(v[1][0] - 0) < 1e-12 and abs(v[1][1] - 0.1) < 1e-12 and abs(v[1][2] - 101) < 1e-9, v[1]\n"
      "print('ok')\n";
  EXPECT_EQ(Python(check, {dir.filePath("t.dat")}), "ok");
}

// UpdateLevels moves values that sit on a level off it for drawing (90 becomes 90.0009); the
// point table writes the data as they are.
TEST(ContourCommands, SaveXyzFileWritesIntegerDataOnLevelsUnchanged) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  map.resize(600, 400);
  map.Map.ViewMode = 1;
  map.ApplyViewMode();
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) map.AddPoint("", 0, i * 100.0, j * 100.0, i * 100.0 + j * 100.0);
  map.Map.LevelCount = 7;  // levels 100, 200, ..., 700 between the data limits 0 and 800
  map.Rebuild(true);
  map.UpdateLevels();
  ASSERT_DOUBLE_EQ(map.Map.Levels[0], 100);
  ASSERT_NE(map.Map.Points[2].value, 100);  // point (0, 100) was moved off the level
  std::string error;
  ASSERT_TRUE(map.SaveXyzFile(dir.filePath("t.dat"), error)) << error;
  const QString check =
      "import sys\n"
      "rows = open(sys.argv[1], newline='').read().split('\\r\\n')[1:]\n"
      "v = [[float(t) for t in r.split()] for r in rows if r]\n"
      "bad = [r for r in v if r[2] != r[0] + r[1]]\n"
      "print('ok' if len(v) == 25 and not bad else bad)\n";
  EXPECT_EQ(Python(check, {dir.filePath("t.dat")}), "ok");
}

TEST(ContourCommands, SetupDialogEnablingAndLimits) {
  TPseudoSection2d map;
  ShowPlan(map);
  TPseudosetupForm form;
  form.LoadFromSection(map);
  form.PSLinesVisible->setChecked(false);
  form.PSLinesVisibleClick();
  EXPECT_FALSE(form.CheckBox2->isEnabled());
  form.PSuseExternal->setChecked(true);
  form.PSuseExternalClick();
  EXPECT_TRUE(form.PSExtMin->isEnabled() && form.PSExtMax->isEnabled());
  EXPECT_EQ(form.PSLevNum->minimum(), 2);
  form.PSExtMin->setText("1,5");
  form.PSExtMax->setText("300");
  form.ApplyToSection();
  EXPECT_DOUBLE_EQ(map.Map.UserMin, 1.5);
  EXPECT_DOUBLE_EQ(map.Map.CurrentMin, 1.5);
  EXPECT_FALSE(map.Map.IsolinesVisible);
  // An empty maximum means no limit: the data limits are used and shown.
  form.PSExtMax->setText("");
  form.abcPicBtn3Click();
  EXPECT_EQ(map.Map.CurrentMax, map.Map.DataHigh);
  EXPECT_EQ(form.PSExtMax->text().toStdString(), FormatNumber(map.Map.DataHigh, 0, 1));
}

// "Apply" names a used limit that is neither a number nor none, or that the map could not use and
// would replace by the data limits, writes nothing to the map and leaves the dialog open; limits
// that are not used are not read for it.
TEST(ContourCommands, SetupApplyRefusesNonsenseLimitsByFieldName) {
  const struct {
    bool used;
    const char *min, *max;
    const char* refusal;  // empty: applied
    bool log = false;     // the map's scale is logarithmic
  } cases[] = {
      {true, "abc", "300", "\"Minimum\" must be a number."},
      {true, "1", "3OO", "\"Maximum\" must be a number."},
      {true, "1..5", "", "\"Minimum\" must be a number."},
      {true, "123456789", "300", "\"Minimum\" must be a number."},  // the value that stands for none
      {true, "*", " ", ""},
      {true, "-1e3", "300", ""},
      {false, "abc", "x", ""},
      {true, "300", "1", "\"Maximum\" must be above 300."},
      {true, "2,5", "2.5", "\"Maximum\" must be above 2,5."},
      {true, "300", "", ""},  // one limit alone: the data limits
      {true, "-1e3", "300", "\"Minimum\" must be above 0.", true},
      {true, "0", "300", "\"Minimum\" must be above 0.", true},
      {true, "0.5", "300", "", true},
      {true, "", "300", "", true},  // a maximum alone on a log scale: no minimum to check
      {false, "-1e3", "1", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.used << " | " << c.min << " | " << c.max << " | " << c.log);
    TPseudoSection2d map;
    ShowPlan(map);
    map.Map.LogScale = c.log;
    TPseudosetupForm form;
    std::vector<std::string> shown;
    form.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
    form.LoadFromSection(map);
    const bool wasUsed = map.Map.UseUserLimits;
    const double userMin = map.Map.UserMin;
    form.show();
    form.PSuseExternal->setChecked(c.used);
    form.PSuseExternalClick();
    form.PSLinesVisible->setChecked(false);
    form.PSExtMin->setText(c.min);
    form.PSExtMax->setText(c.max);
    form.abcPicBtn3->click();
    const bool applied = *c.refusal == '\0';
    EXPECT_EQ(shown, applied ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(map.Map.IsolinesVisible, !applied);
    EXPECT_EQ(map.Map.UseUserLimits, applied ? c.used : wasUsed);
    if (!applied) EXPECT_EQ(map.Map.UserMin, userMin);
    if (applied && c.used && std::string(c.min) == "-1e3") EXPECT_EQ(map.Map.UserMin, -1e3);
    if (applied && c.used && std::string(c.min) == "0.5") EXPECT_EQ(map.Map.CurrentMin, 0.5);
  }
}

TEST(ContourCommands, SettingsTakesTheEditorsArraysBackAndTheLimitsOnlyAfterLevelEdits) {
  TPseudoSection2d map;
  ShowPlan(map);
  TPseudosetupForm form;
  form.LoadFromSection(map);
  const QString minText = form.PSExtMin->text();
  form.ShowLevelsEditor = [](Tcontsetfrm& editor) {
    editor.Table.FillColors[0] = 12345;  // a colour only: not a level edit
  };
  form.BitBtn1Click();
  EXPECT_EQ(map.Map.FillColors[0], 12345);
  EXPECT_EQ(form.PSExtMin->text(), minText);
  EXPECT_TRUE(form.CheckBox1->isChecked());
  form.ShowLevelsEditor = [](Tcontsetfrm& editor) {
    ASSERT_TRUE(editor.CellValidate(1, "-20"));
    EXPECT_FALSE(editor.CellValidate(2, "x"));
  };
  form.BitBtn1Click();
  EXPECT_DOUBLE_EQ(map.Map.Levels[0], -20);
  EXPECT_TRUE(form.PSuseExternal->isChecked());
  EXPECT_EQ(form.PSExtMin->text(), QString::fromStdString(FormatNumber(-20, 0, 1)));
}

TEST(ContourCommands, LevelEditorColoursVisibilityAndAutomatic) {
  Tcontsetfrm editor;
  editor.Table.Levels = {1, 2, 3, 4};
  editor.Table.LineColors = {1, 2, 3, 4};
  editor.Table.LineVisible = {true, false, true, true};
  editor.Table.FillColors = {10, 11, 12, 13, 14};
  editor.FillGrid();
  editor.ChooseColor = [](TColor& c) {
    c = 99;
    return true;
  };
  editor.EditCellColour(3, Tcontsetfrm::colFill, true);  // upper half: the band below level 3
  EXPECT_EQ(editor.Table.FillColors[2], 99);
  editor.EditCellColour(3, Tcontsetfrm::colFill, false);  // lower half: the band above it
  EXPECT_EQ(editor.Table.FillColors[3], 99);
  editor.SetAllLinesVisible(true);
  EXPECT_EQ(editor.Table.LineVisible, (arofboolM{true, true, true, true}));
  editor.HeaderRightClick(Tcontsetfrm::colVisible);
  EXPECT_EQ(editor.Table.LineVisible, (arofboolM{false, false, false, false}));
  EXPECT_EQ(editor.AdvStringGrid1->item(0, Tcontsetfrm::colVisible)->checkState(), Qt::Unchecked);
  editor.ShowAutomatic = [](Tmimalevfrm& form) {
    EXPECT_EQ(form.Edit3->text(), "1.00");
    form.Edit3->setText("-5");
    form.Edit1->setText("5");
    return true;
  };
  editor.HeaderRightClick(Tcontsetfrm::colLevel);
  EXPECT_EQ(editor.Table.Levels, (arofdoubleM{-5, 0, 2, 5}));
  EXPECT_TRUE(editor.UserEdited);
  EXPECT_EQ(editor.AdvStringGrid1->item(3, Tcontsetfrm::colLevel)->text(), "5.00");
}

// "Apply" of "Automatic" names the first field the levels cannot be spread from, changes no level
// and leaves the window open; a maximum just above the minimum is taken.
TEST(ContourCommands, AutomaticRefusesNonsenseByFieldName) {
  const struct {
    const char *min, *max;
    bool logarithmic;
    const char* refusal;  // empty: applied
  } cases[] = {
      {"abc", "5", false, "\"Minimal value\" must be a number."},
      {"", "5", false, "\"Minimal value\" must be a number."},
      {"1", "5x", false, "\"Maximal value\" must be a number."},
      {"5", "5", false, "\"Maximal value\" must be above 5."},
      {"5", "-1e3", false, "\"Maximal value\" must be above 5."},
      {"0", "100", true, "\"Minimal value\" must be above 0."},
      {"-5", "5", false, ""},
      {"1", "1000", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << " | " << c.max << " | " << c.logarithmic);
    Tcontsetfrm editor;
    editor.Table.Levels = {1, 2, 3, 4};
    editor.FillGrid();
    std::vector<std::string> shown;
    bool openAfterApply = false;
    editor.ShowAutomatic = [&](Tmimalevfrm& form) {
      form.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
      form.show();
      form.Edit3->setText(c.min);
      form.Edit1->setText(c.max);
      form.CheckBox1->setChecked(c.logarithmic);
      form.Button1->click();
      openAfterApply = form.isVisible();
      return form.result() == QDialog::Accepted;
    };
    editor.HeaderRightClick(Tcontsetfrm::colLevel);
    const bool applied = *c.refusal == '\0';
    EXPECT_EQ(shown, applied ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_EQ(openAfterApply, !applied);
    EXPECT_EQ(editor.UserEdited, applied);
    if (!applied) EXPECT_EQ(editor.Table.Levels, (arofdoubleM{1, 2, 3, 4}));
  }
}

// A "Level" typed in the grid that is no number is named; the level and its cell stay as they were.
TEST(ContourCommands, LevelCellRefusesNonsenseByFieldName) {
  const struct {
    const char* typed;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"abc", "\"Level\" must be a number."},
      {"", "\"Level\" must be a number."},
      {"2..5", "\"Level\" must be a number."},
      {"2,5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Tcontsetfrm editor;
    editor.Table.Levels = {1, 2, 3, 4};
    editor.FillGrid();
    std::vector<QString> shown;
    editor.ShowMessage = [&shown](const QString& text) { shown.push_back(text); };
    editor.AdvStringGrid1->item(1, Tcontsetfrm::colLevel)->setText(c.typed);
    const bool taken = *c.refusal == '\0';
    EXPECT_EQ(shown, taken ? std::vector<QString>{} : std::vector<QString>{c.refusal});
    EXPECT_EQ(editor.Table.Levels[1], taken ? 2.5 : 2);
    EXPECT_EQ(editor.AdvStringGrid1->item(1, Tcontsetfrm::colLevel)->text(), taken ? "2,5" : "2.00");
  }
}

}  // namespace
}  // namespace pelvanor::views2d

namespace pelvanor::views2d {
namespace {

TEST(ContourCommands, DrawInSurferWritesTheExchangeFilesThenRunsTheScript) {
  QTemporaryDir dir;
  TPseudoSection2d map;
  ShowPlan(map);
  std::vector<std::string> scripts;
  map.Services.ProgramFolder = [&] { return dir.path(); };
  map.Services.RunSurferScript = [&](const std::string& script) { scripts.push_back(script); };
  map.MenuClick(piDrawInSurfer);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0], dir.filePath("tmp.bas").toStdString());
  for (const char* name : {"tmp.dat", "tmp.bln", "tmp.lvl", "tmp.bas"}) EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name;
  // The blanking file: the 16 border points of the 5 x 5 grid, closed, then the box (5 vertices).
  QFile bln(dir.filePath("tmp.bln"));
  ASSERT_TRUE(bln.open(QIODevice::ReadOnly));
  const QList<QByteArray> rows = bln.readAll().split('\n');
  EXPECT_EQ(rows[0].trimmed(), "22,1");
  QFile lvl(dir.filePath("tmp.lvl"));
  ASSERT_TRUE(lvl.open(QIODevice::ReadOnly));
  EXPECT_TRUE(lvl.readAll().startsWith("LVL2\r\n"));
}

}  // namespace
}  // namespace pelvanor::views2d

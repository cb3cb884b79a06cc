#include "view3d/ui/background_loaders.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "data/project_file.h"
#include "data/project_open.h"
#include "mesh/mesh_state.h"
#include "platform/chart/chart_image_tool.h"
#include "numerics/bounded_file.h"
#include "platform/tests/cut_pictures.h"
#include "platform/tests/hostile_files.h"
#include "platform/tests/local_web_server.h"
#include "survey/ui/aerial_map_loader.h"
#include "survey/ui/color_button.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/utm_form.h"
#include "survey/ui/xyz_rect_form.h"
#include "platform/tests/temp_folder.h"
#include "view3d/ui/picture_loading.h"

namespace pelvanor {
namespace {

const std::string Data = PELVANOR_SEGY_DATA;

// A model of 4 x 2 x 3 cells, node (i, j, k) at (25 i, 50 j, 10 k), and the section showing its XZ
// plane 1 with a top line sloping from depth 0 to 30 (the node grid's top nodes lowered).
struct Fixture {
  TempFolder folder;
  model::ModelState model;
  View3DState view;
  views2d::TTModelSection2d section;
  TBackgroundLoaders loaders{model, view, &section, nullptr};
  std::vector<QString> statuses;

  Fixture() {
    model.ModelNodes.assign(5, araroffloat3dM(3, aroffloat3dM(4)));
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 2; ++j)
        for (int k = 0; k <= 3; ++k) model.ModelNodes[i][j][k] = float3d{25.0 * i, 50.0 * j, 10.0 * k + (k == 0 ? 7.5 * i : 0), 0, 0};
    model.SectionPlaneKind = 0;
    model.SectionPlaneIndex = 1;
    ararofcomplexM grid(5, arofcomplexM(4));
    for (int i = 0; i <= 4; ++i)
      for (int k = 0; k <= 3; ++k) grid[i][k] = {model.ModelNodes[i][1][k].x, model.ModelNodes[i][1][k].z};
    section.SetMesh(grid);
    section.resize(400, 300);
    loaders.ShowMessage = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    loaders.ShowStatus = [this](const QString& s) { statuses.push_back(s); };
    loaders.SurfaceDepth = [](double x, double) { return 0.3 * x; };
  }
  // A W x H PNG of one colour (or a split picture: top half first, bottom half second).
  std::string Picture(const std::string& name, int w, int h, QColor top, QColor bottom) const {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(top);
    for (int y = h / 2; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixelColor(x, y, bottom);
    const std::string path = folder.File(name);
    image.save(QString::fromStdString(path));
    return path;
  }
  void Rect(const QString& l, const QString& t, const QString& r, const QString& b, bool topography) {
    loaders.ShowRectForm = [=](Trectfrm& f) {
      if (!l.isNull()) f.Edit1->setText(l), f.Edit2->setText(t), f.Edit3->setText(r), f.Edit4->setText(b);
      f.CheckBox2->setChecked(topography);
    };
  }
};

TEST(SectionBackground, SecFileInKilometresOnTheXZPlane) {
  Fixture f;
  f.section.LeftAxis.DisplayFactor = -1;  // elevations shown: the dialog works in displayed units
  const std::string png = f.Picture("pic.png", 20, 10, Qt::red, Qt::blue);
  std::ofstream(f.folder.File("place.sec")) << "/elsewhere/pic.png\n0 0 2 1 km\n";
  QString shownBottom;
  f.loaders.ShowRectForm = [&](Trectfrm& form) { shownBottom = form.Edit4->text(); };
  f.loaders.LoadSectionBackground(QString::fromStdString(f.folder.File("place.sec")));
  EXPECT_EQ(shownBottom, "-1000.0");
  ASSERT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
  const data::bckg& b = f.loaders.Pictures.SectionBackgrounds[0];
  EXPECT_EQ(b.Rect, (std::array<double, 4>{0, 0, 2000, 1000}));
  EXPECT_EQ(b.FileName, png);  // found beside the ".sec" file
  EXPECT_EQ(b.PlaneKind, 0);
  EXPECT_EQ(b.PlaneIndex, 1);
  // Shown behind the cells, which turn 50 % transparent; first picture row at the top (z 0).
  ASSERT_TRUE(f.loaders.BackgroundImage->Active);
  EXPECT_EQ(f.section.Model.Transparency, 50);
  const QImage& shown = f.loaders.BackgroundImage->Picture;
  EXPECT_EQ(shown.pixelColor(0, shown.height() - 1), QColor(Qt::red));  // handed over upside down
  // Another plane hides it; coming back shows it again.
  f.model.SectionPlaneIndex = 2;
  f.loaders.ShowSectionBackground();
  EXPECT_FALSE(f.loaders.BackgroundImage->Active);
  EXPECT_EQ(f.section.Model.Transparency, 0);
  // The axes span this plane's cells (x 0 .. 100), not the hidden picture of the other plane.
  f.section.CalcAxisRanges();
  EXPECT_EQ(f.section.BottomAxis.Maximum, 100);
  EXPECT_EQ(f.section.LeftAxis.Maximum, 30);
  f.model.SectionPlaneIndex = 1;
  f.loaders.ShowSectionBackground();
  EXPECT_TRUE(f.loaders.BackgroundImage->Active);
  f.loaders.ClearBackgrounds();
  EXPECT_FALSE(f.loaders.BackgroundImage->Active);
  EXPECT_TRUE(f.loaders.Pictures.SectionBackgrounds.empty());
}

TEST(SectionBackground, SecondLoadReplacesXYPlaneAndBadNumbersPlaceNothing) {
  Fixture f;
  const QString one = QString::fromStdString(f.Picture("one.png", 4, 4, Qt::red, Qt::red));
  const QString two = QString::fromStdString(f.Picture("two.bmp", 6, 3, Qt::green, Qt::green));
  f.Rect("0", "0", "100", "30", false);
  f.loaders.LoadSectionBackground(one);
  f.loaders.LoadSectionBackground(two);
  ASSERT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds[0].FileName, two.toStdString());
  EXPECT_EQ(f.loaders.Pictures.SectionBitmaps[0].Width, 6);

  // Cancel in "Set rectangle" keeps the picture that was there.
  f.loaders.ShowRectForm = [](Trectfrm& form) { form.Edit3->setText("50"), form.reject(); };
  f.loaders.LoadSectionBackground(one);
  ASSERT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds[0].FileName, two.toStdString());
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds[0].Rect[2], 100);

  // A Right below Left would draw the picture mirrored: the window's own OK names the field and
  // stays open; closed then, the picture that was there stays.
  std::vector<std::string> refusals;
  bool stayedOpen = false;
  f.loaders.ShowRectForm = [&](Trectfrm& form) {
    form.ShowRefusal = [&refusals](const std::string& refusal) { refusals.push_back(refusal); };
    QTimer::singleShot(0, &form, [&] {
      form.Edit1->setText("100"), form.Edit3->setText("0");
      QTest::mouseClick(form.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
      stayedOpen = form.isVisible();
      if (stayedOpen) form.reject();
    });
    form.exec();
  };
  f.loaders.LoadSectionBackground(one);
  EXPECT_EQ(refusals, std::vector<std::string>{"\"Right\" must be above 100."});
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds[0].FileName, two.toStdString());
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds[0].Rect, (std::array<double, 4>{0, 0, 100, 30}));

  f.Rect("0", "top", "100", "30", false);  // does not parse: MissingValue
  f.model.SectionPlaneIndex = 2;
  f.loaders.LoadSectionBackground(one);
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
  EXPECT_EQ(f.statuses.size(), 1u);

  // An XY plane takes no picture: said, and no rectangle is asked for.
  bool asked = false;
  f.loaders.ShowRectForm = [&asked](Trectfrm&) { asked = true; };
  std::vector<std::string> messages;
  f.loaders.ShowMessage = [&messages](const QString& m) { messages.push_back(m.toStdString()); };
  f.model.SectionPlaneKind = 2;
  f.loaders.LoadSectionBackground(one);
  EXPECT_EQ(messages, std::vector<std::string>{"Switch to XZ or YZ plane mode"});
  EXPECT_FALSE(asked);
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
}

TEST(SectionBackground, DrapedUnderTheTopLineAndSegyPictures) {
  Fixture f;
  // Top line depths 0, 7.5, .. 30 over x 0..100 (relief 30); typed rectangle 0..100 x 0..50:
  // Bottom becomes 80, t = 50, and the picture grows by 30/50 of its height.
  f.Rect("0", "0", "100", "50", true);
  f.loaders.LoadSectionBackground(QString::fromStdString(Data + "/be_ieee.sgy"));
  ASSERT_EQ(f.loaders.Pictures.SectionBackgrounds.size(), 1u);
  EXPECT_EQ(f.loaders.Pictures.SectionBackgrounds[0].Rect[3], 80);
  EXPECT_TRUE(f.loaders.Pictures.SectionBackgrounds[0].InsertTopography);
  const CanvasBitmap& b = f.loaders.Pictures.SectionBitmaps[0];
  EXPECT_EQ(b.Width, 199);  // the SEG-Y picture: 12 traces of 20 samples
  EXPECT_EQ(b.Height, static_cast<int>(std::nearbyint(191 + 30 * 191 / 50.0)));
  EXPECT_EQ(b.Pixels[b.Width - 1], 0xFFFFFF);  // the deepest column starts lower: white above

  // Top typed equal to Bottom: no height to drape, placed as it is and said why.
  f.Rect("0", "20", "100", "20", true);
  f.loaders.LoadSectionBackground(QString::fromStdString(Data + "/be_ieee.sgy"));
  EXPECT_EQ(f.loaders.Pictures.SectionBitmaps[0].Height, 191);
  EXPECT_FALSE(f.loaders.Pictures.SectionBackgrounds[0].InsertTopography);
  EXPECT_EQ(f.statuses.size(), 1u);
}

// Corners as proposed for the plane shown, optionally draped with "Transparent color".
void Corners(Fixture& f, bool drape, bool transparent, const QString& firstX = {}) {
  f.loaders.ShowCornersForm = [=](Txyzrect& form) {
    form.CheckBox1->setChecked(drape);
    form.CheckBox2->setChecked(transparent);
    form.dfsColorButton1->SetColor(QColor(1, 2, 3));
    if (!firstX.isNull()) form.Edit1->setText(firstX);
  };
}

// Cut pictures and SEG-Y files, given to the section's and the 3D view's loaders: each refused
// with the reader's reason, nothing placed. The SEG-Y fixture holds 12 traces of 20 IEEE samples
// (320 bytes each) after its 3600-byte header.
TEST(Backgrounds, CutFilesAreRefusedWithTheirReasonByBothLoaders) {
  Fixture f;
  std::vector<CutPicture> cuts = CutPictures();
  std::string segy, error;
  ASSERT_TRUE(ReadFileBounded(Data + "/be_ieee.sgy", 1 << 20, segy, error)) << error;
  ASSERT_EQ(segy.size(), 3600u + 12 * 320);
  for (const std::size_t held : {280u, 319u})
    cuts.push_back({"SEG-Y", "sgy", "", segy.substr(0, 3600 + 11 * 320 + held),
                    "ends inside trace 12, which needs 320 bytes for its 20 samples; the file holds " + std::to_string(held) +
                        " of them: "});
  f.Rect("0", "0", "100", "50", false);
  Corners(f, false, false);
  QString message;
  f.loaders.ShowMessage = [&](const QString& m) { message = m; };
  for (const CutPicture& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const std::string path = f.folder.File("cut." + cut.extension);
    std::ofstream(path, std::ios::binary) << cut.bytes;
    const std::string reason = cut.extension == "sgy" ? "The SEG-Y file " + cut.reason + path
                                                      : "The picture " + path + " is cut short: " + cut.reason;
    for (const bool section : {true, false}) {
      message.clear();
      if (section)
        f.loaders.LoadSectionBackground(QString::fromStdString(path));
      else
        f.loaders.Load3DBackground(QString::fromStdString(path));
      EXPECT_EQ(message.toStdString(), reason);
    }
    EXPECT_TRUE(f.loaders.Pictures.SectionBackgrounds.empty());
    EXPECT_TRUE(f.loaders.Pictures.Background3DBitmap.Empty());
  }
}

TEST(Background3D, CornersDrapeAndAFailedLoadKeepsTheOldPicture) {
  Fixture f;
  QStringList shown;
  f.loaders.ShowCornersForm = [&](Txyzrect& form) {
    for (QLineEdit* e : form.Edits()) shown << e->text();
  };
  const QString png = QString::fromStdString(f.Picture("p.png", 30, 20, Qt::red, Qt::blue));
  f.loaders.Load3DBackground(png);
  // Plane XZ 1: C0 (0, 50, top) .. C2 (100, 50, 30); heights shown negated.
  EXPECT_EQ(shown.mid(0, 3), (QStringList{"0.0", "50.0", "0.0"}));
  EXPECT_EQ(shown.mid(6, 3), (QStringList{"100.0", "50.0", "-30.0"}));
  const auto& r = f.loaders.Pictures.Background3D;
  EXPECT_EQ(r.TransparentColor, -1);
  EXPECT_FALSE(r.Draped);
  EXPECT_EQ(r.Corners[2].z, 30);
  EXPECT_EQ(f.loaders.Pictures.Background3DBitmap.Height, 20);

  // Draped under the surface 0.3 x (0..30 along C0 -> C1): 20 rows for 30 m grow by 20 rows.
  Corners(f, true, false);
  f.loaders.Load3DBackground(png);
  EXPECT_TRUE(r.Draped);
  EXPECT_EQ(r.TransparentColor, DefaultDrapeFill);
  EXPECT_EQ(f.loaders.Pictures.Background3DBitmap.Height, 40);
  EXPECT_DOUBLE_EQ(r.Corners[0].z, 0);
  EXPECT_DOUBLE_EQ(r.Corners[3].z, 60);
  Corners(f, true, true);
  f.loaders.Load3DBackground(png);
  EXPECT_EQ(r.TransparentColor, MakeTColor(1, 2, 3));

  // A file that does not load: a message, and the picture placed before stays.
  const CanvasBitmap before = f.loaders.Pictures.Background3DBitmap;
  QString message;
  f.loaders.ShowMessage = [&](const QString& m) { message = m; };
  f.loaders.Load3DBackground(QString::fromStdString(f.folder.File("missing.png")));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(f.loaders.Pictures.Background3DBitmap.Pixels, before.Pixels);
  // Cancel in "Corners" places nothing, whatever was typed.
  f.loaders.ShowCornersForm = [](Txyzrect& form) { form.Edit1->setText("-40"), form.reject(); };
  f.loaders.Load3DBackground(png);
  EXPECT_EQ(f.loaders.Pictures.Background3DBitmap.Pixels, before.Pixels);
  EXPECT_EQ(r.Corners[0].x, 0);
  // A corner that does not parse places nothing.
  Corners(f, false, false, "x");
  f.loaders.Load3DBackground(png);
  EXPECT_EQ(f.loaders.Pictures.Background3DBitmap.Pixels, before.Pixels);
  f.loaders.Remove3DBackground();
  EXPECT_TRUE(f.loaders.Pictures.Background3DBitmap.Empty());
  EXPECT_TRUE(r.FileName.empty());
}

struct PictureAtTheBound {
  const char* name;
  const char* file;
  std::string pixel;     // its samples: grey, or RGBA
  std::uint64_t beside;  // bytes held beside the view's pixels
  TColor shown;          // blended over black: 200 * 51 / 255 = 40, ...
};
void PrintTo(const PictureAtTheBound& c, std::ostream* os) { *os << c.name; }

constexpr std::uint64_t kPixelsAtTheBound = 100'000'000;

const PictureAtTheBound kPicturesAtTheBound[] = {
    {"GreyPictureOfQtsFormats", "grey picture", "\x80", kPixelsAtTheBound, MakeTColor(128, 128, 128)},
    {"RgbaPng", "rgba.png", "\xC8\x64\x32\x33", 0, MakeTColor(40, 20, 10)}};

// A row each, so that each has the time of a test.
class Background3DAtTheBound : public ::testing::TestWithParam<PictureAtTheBound> {};

// A picture at the pixel bound becomes the 3D view's pixels. A PNG is decoded into them, the one
// copy (it was decoded, then copied into them); a picture of Qt's formats (here a PNG without its
// extension) holds its decoded picture beside them, converted a row at a time, never whole.
TEST_P(Background3DAtTheBound, BecomesItsPixelsWithoutAConvertedCopy) {
  const PictureAtTheBound& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File(c.file), bytes = OneColourPng(10'000, c.pixel);
  std::ofstream(path, std::ios::binary) << bytes;
  const testing::ChildEnd end = testing::RunUnderLimits(
      PictureReaderGrowthBytes(bytes.size(), kPixelsAtTheBound) + c.beside, kLineEndsSeconds, [&] {
        CanvasBitmap picture;
        QString error;
        return LoadBackgroundPicture(QString::fromStdString(path), picture, error) && picture.Width == 10'000 &&
               picture.Height == 10'000 && picture.Pixels.front() == c.shown && picture.Pixels.back() == c.shown;
      });
  EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Background3DAtTheBound, ::testing::ValuesIn(kPicturesAtTheBound),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pixel of a PNG is the view's pixel, its colour blended over black by its alpha:
// c * a / 255, a whole number for each of these.
TEST(Background3D, APngBecomesItsPixelsBlendedOverBlack) {
  const struct {
    QRgb png;
    TColor shown;
  } pixels[] = {{qRgba(255, 0, 0, 255), MakeTColor(255, 0, 0)},     {qRgba(1, 2, 3, 255), MakeTColor(1, 2, 3)},
                {qRgba(10, 20, 30, 0), MakeTColor(0, 0, 0)},         {qRgba(200, 100, 50, 51), MakeTColor(40, 20, 10)},
                {qRgba(30, 60, 90, 85), MakeTColor(10, 20, 30)},     {qRgba(30, 60, 90, 170), MakeTColor(20, 40, 60)},
                {qRgba(255, 255, 255, 128), MakeTColor(128, 128, 128)}, {qRgba(0, 255, 102, 5), MakeTColor(0, 5, 2)}};
  QImage picture(4, 2, QImage::Format_ARGB32);
  for (int k = 0; k < 8; ++k) picture.setPixel(k % 4, k / 4, pixels[k].png);
  TempFolder folder;
  const QString path = QString::fromStdString(folder.File("alpha.png"));
  ASSERT_TRUE(picture.save(path, "PNG"));
  CanvasBitmap bitmap;
  QString error;
  ASSERT_TRUE(LoadBackgroundPicture(path, bitmap, error)) << error.toStdString();
  ASSERT_EQ(bitmap.Width, 4);
  ASSERT_EQ(bitmap.Height, 2);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bitmap.Pixels[k], pixels[k].shown);
  }
}

// Placed pictures saved with the project and reopened from another folder, the pictures beside it.
TEST(Backgrounds, SaveAndReopenWithThePicturesMoved) {
  Fixture f;
  const std::string png = f.Picture("p.png", 30, 20, Qt::red, Qt::blue);
  f.Rect("0", "0", "100", "50", true);
  f.loaders.LoadSectionBackground(QString::fromStdString(png));
  Corners(f, true, false);
  f.loaders.Load3DBackground(QString::fromStdString(Data + "/le_ieee.sgy"));
  ASSERT_TRUE(f.loaders.Pictures.Background3D.Draped);

  data::DataState data;
  mesh::MeshState meshState;
  data::ProjectExtras extras;
  extras.SectionBackgrounds = f.loaders.Pictures.SectionBackgrounds;
  extras.Background3D = f.loaders.Pictures.Background3D;
  TempFolder moved;
  std::string error;
  const auto project = data::SaveProjectFile(moved.File("p.pvn"), {data, f.model, meshState, extras}, false, false, error);
  ASSERT_FALSE(project.empty()) << error;
  std::filesystem::rename(png, moved.File("p.png"));
  std::filesystem::copy_file(Data + "/le_ieee.sgy", moved.File("le_ieee.sgy"));
  extras.Background3D.FileName = "/gone/le_ieee.sgy";  // as if the fixture had moved too
  ASSERT_EQ(data::SaveProjectFile(project, {data, f.model, meshState, extras}, false, false, error), project);

  data::DataState data2;
  model::ModelState model2;
  mesh::MeshState mesh2;
  data::ProjectExtras read;
  ASSERT_EQ(data::ReadProjectFile(project, {data2, model2, mesh2, read}, error), data::ProjectReadResult::kRead) << error;
  EXPECT_EQ(read.SectionBackgrounds, f.loaders.Pictures.SectionBackgrounds);
  View3DState view2;
  TBackgroundLoaders reopened(model2, view2, nullptr, nullptr);
  reopened.SurfaceDepth = f.loaders.SurfaceDepth;
  reopened.Pictures.SectionBackgrounds = read.SectionBackgrounds;
  reopened.Pictures.Background3D = read.Background3D;
  const QString folder = QString::fromStdString(moved.Path().string());
  reopened.ReloadSectionBackgrounds(folder);
  reopened.Reload3DBackground(folder);
  EXPECT_EQ(reopened.Pictures.SectionBackgrounds[0].FileName, moved.File("p.png"));
  EXPECT_EQ(reopened.Pictures.SectionBitmaps.at(0).Pixels, f.loaders.Pictures.SectionBitmaps[0].Pixels);
  EXPECT_EQ(reopened.Pictures.Background3D.FileName, moved.File("le_ieee.sgy"));
  EXPECT_EQ(reopened.Pictures.Background3DBitmap.Pixels, f.loaders.Pictures.Background3DBitmap.Pixels);
}

TEST(Background3D, AerialMapOverTheAxesFromTheLoopbackServer) {
  Fixture f;
  LocalWebServer server;
  server.Serve("metadata", "<Response><SouthLatitude>49.9</SouthLatitude><WestLongitude>4.95</WestLongitude>"
                           "<NorthLatitude>50.2</NorthLatitude><EastLongitude>5.15</EastLongitude><Zoom>15</Zoom></Response>");
  server.Serve("imagery", "<VintageStart>2012-01-01</VintageStart>");
  QImage served(900, 900, QImage::Format_RGB32);
  served.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  served.save(&buffer, "PNG");
  server.Serve("picture", bytes.toStdString());
  f.view.Axes = {643329.1239, 650182.5306, 5540547.3699, 5551861.1108, 0, 30};
  // Cancel in "UTM zone" keeps the zone and fetches nothing.
  int fetches = 0;
  f.loaders.FetchMap = [&](int, int, int, double, double, double, double, std::function<void(const QImage&)>) {
    ++fetches;
  };
  f.loaders.ShowUtmForm = [](Tutmfrm& form) { form.SpinEdit1->setValue(12), form.reject(); };
  f.loaders.LoadMapBackground();
  EXPECT_EQ(f.loaders.UtmZone, 30);
  EXPECT_EQ(fetches, 0);

  f.loaders.ShowUtmForm = [](Tutmfrm& form) { form.SpinEdit1->setValue(31); };
  const MapService service{server.Url(""), "k"};
  f.loaders.FetchMap = [&](int w, int h, int zone, double x1, double y1, double x2, double y2,
                           std::function<void(const QImage&)> done) {
    done(LoadAerialMap(w, h, zone, x1, y1, x2, y2, service, nullptr, 10000));
  };
  f.loaders.LoadMapBackground();
  EXPECT_EQ(f.loaders.UtmZone, 31);
  const auto& r = f.loaders.Pictures.Background3D;
  EXPECT_FALSE(f.loaders.Pictures.Background3DBitmap.Empty());
  EXPECT_EQ(r.PlaneKind, 2);
  EXPECT_EQ(r.PlaneIndex, 3);  // the last depth layer
  EXPECT_EQ(r.Corners[0], (float3d{643329.1239, 5551861.1108, 30, 0, 0}));
  EXPECT_EQ(r.Corners[2], (float3d{650182.5306, 5540547.3699, 30, 0, 0}));
  EXPECT_TRUE(r.FileName.empty());
}

}  // namespace
}  // namespace pelvanor

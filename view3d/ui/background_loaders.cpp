/*
 * Loads, places and shows the background pictures of the 2D model section and the 3D view. A
 * section picture goes through a rectangle form prefilled from a ".sec" file or from the section's
 * axes, may be draped under the section's top line, and is kept in Pictures by plane kind and
 * index; ShowSectionBackground shows it through the image tool and two-point series the
 * constructor adds to the section. A 3D picture goes through the corners form, or comes from the
 * asynchronous FetchMap request, and ends in Pictures.Background3D through Set3DBitmap. After a
 * project is read, the Reload methods rebuild the bitmaps from the stored file names and
 * placements. The optional hooks (ShowStatus, ShowMessage, SurfaceDepth, ChartSize, FetchMap,
 * Redraw3D) are each checked before use.
 */
#include "view3d/ui/background_loaders.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "model/model_planes.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_series.h"
#include "platform/widgets/message_boxes.h"
#include "survey/section_picture_file.h"
#include "survey/ui/color_button.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/utm_form.h"
#include "survey/ui/xyz_rect_form.h"
#include "view3d/picture_drape.h"
#include "view3d/scene_projection.h"
#include "view3d/ui/picture_loading.h"
#include "platform/widgets/file_dialogs.h"

namespace pelvanor {

namespace {

// Transparency of the section's cells over a background picture, percent.
constexpr int kCellsOverPicture = 50;

QString Number(double v) { return QString::fromStdString(FormatNumber(v, 0, 1)); }
double Parse(const QLineEdit* edit) { return ParseNumber(edit->text().toStdString()); }

TColor ToTColor(const QColor& c) { return MakeTColor(c.red(), c.green(), c.blue()); }

// The top line of plane (kind, index) of the node grid: the position and depth of each column's
// top node.
void PlaneTopLine(const arararoffloat3dM& nodes, int kind, int index, arofdoubleM& xs, arofdoubleM& zs) {
  ararofcomplexM plane;
  model::ExtractPlaneCoords(kind, index, nodes, plane);
  xs.clear();
  zs.clear();
  for (const auto& column : plane)
    if (!column.empty()) xs.push_back(column[0].re), zs.push_back(column[0].im);
}

// The draped section picture, or the picture itself with the reason in why when it cannot drape.
CanvasBitmap DrapedSectionPicture(CanvasBitmap picture, const arofdoubleM& xs, const arofdoubleM& zs,
                                  const std::array<double, 4>& r, QString& why) {
  // The rectangle is stored as left, top, right, bottom, so it is handed over as left, right, top,
  // bottom; an empty result means the picture cannot drape.
  auto draped = DrapeUnderSectionTop(picture, xs, zs, r[0], r[2], r[1], r[3]);
  if (draped) return std::move(*draped);
  why = "Picture placed without topography: its top and bottom leave it no height";
  return picture;
}

}  // namespace

TBackgroundLoaders::TBackgroundLoaders(model::ModelState& model, View3DState& view3D,
                                       views2d::TTModelSection2d* section, QWidget* dialogParent)
    : model_(model), view3D_(view3D), section_(section) {
  // Each form runs modally by default; tests replace these to fill the fields without a window.
  ShowRectForm = [](Trectfrm& form) { form.exec(); };
  ShowCornersForm = [](Txyzrect& form) { form.exec(); };
  ShowUtmForm = [](Tutmfrm& form) { form.exec(); };
  Choose3DFile = [dialogParent] {
    return pelvanor::ChooseOpenFileName(dialogParent, "Load background", "Background files (*.sgy *.bmp *.png)");
  };
  ShowMessage = [dialogParent](const QString& text) {
    pelvanor::ShowPlainMessage(dialogParent, QMessageBox::Information, "Pelvanor", text);
  };
  // Without a section BackgroundSeries and BackgroundImage stay null, and ShowSectionBackground
  // then returns at once.
  if (section) {
    auto series = std::make_unique<chart::TPointSeries>();
    series->Pointer.Visible = false;
    series->ShowInLegend = false;
    // The series' two invisible points hold the picture's corners for the image tool and keep them
    // inside the axes.
    BackgroundSeries = &section->AddSeries(std::move(series));
    auto tool = std::make_unique<chart::TChartImageTool>();
    tool->Series = BackgroundSeries;
    tool->Active = false;
    BackgroundImage = &section->AddTool(std::move(tool));
  }
}

TBackgroundLoaders::~TBackgroundLoaders() = default;

void TBackgroundLoaders::Status(const QString& text) {
  if (ShowStatus) ShowStatus(text);
}

bool TBackgroundLoaders::LoadPicture(const QString& path, CanvasBitmap& picture) {
  QString error;
  if (LoadBackgroundPicture(path, picture, error)) return true;
  if (ShowMessage) ShowMessage(error);
  return false;
}

// Display is (z + offset) * factor, a factor of 0 counting as 1; with offset 100 and factor -1, z
// = 30 shows as -130, and FromDisplayed gives -130 / -1 - 100 = 30. Both read section_, so callers
// check it first.
double TBackgroundLoaders::Displayed(double z) const {
  const auto& axis = section_->LeftAxis;
  return (z + axis.DisplayOffset) * (axis.DisplayFactor == 0 ? 1 : axis.DisplayFactor);
}

double TBackgroundLoaders::FromDisplayed(double shown) const {
  // A missing value passes through unchanged so RectPlaces can reject it.
  if (IsMissing(shown)) return shown;
  const auto& axis = section_->LeftAxis;
  return shown / (axis.DisplayFactor == 0 ? 1 : axis.DisplayFactor) - axis.DisplayOffset;
}

bool TBackgroundLoaders::SectionTakesPicture() {
  // Kinds 0 and 1 are the XZ and YZ planes the message names.
  if (model_.SectionPlaneKind == 0 || model_.SectionPlaneKind == 1) return true;
  if (ShowMessage) ShowMessage("Switch to XZ or YZ plane mode");
  return false;
}

void TBackgroundLoaders::LoadSectionBackground(const QString& fileName) {
  // The plane is read before the modal form, so the picture is placed on the plane shown when the
  // command started.
  const int kind = model_.SectionPlaneKind, index = model_.SectionPlaneIndex;
  if (!section_ || !SectionTakesPicture()) return;
  // section_ is a QPointer, so it is null here if the section was deleted.
  const arofdoubleM xs = section_->ColumnPositions(), zs = section_->TopProfile();
  Trectfrm form(section_);
  form.PlacesPicture = true;
  QString picturePath = fileName;
  // A ".sec" file gives the picture path and its rectangle; any other file starts the form at the
  // section's current axis ranges. Vertical values are put through Displayed so the form matches
  // the left axis labels.
  if (QFileInfo(fileName).suffix().toLower() == "sec") {
    std::string error;
    const auto sec = ReadSectionPictureFile(fileName.toStdString(), error);
    if (!sec) {
      if (ShowMessage) ShowMessage(QString::fromStdString(error));
      return;
    }
    picturePath = QString::fromStdString(sec->PicturePath);
    form.Edit1->setText(Number(sec->Left));
    form.Edit2->setText(Number(Displayed(sec->Top)));
    form.Edit3->setText(Number(sec->Right));
    form.Edit4->setText(Number(Displayed(sec->Bottom)));
  } else {
    const auto& bottom = section_->BottomAxis;
    const auto& left = section_->LeftAxis;
    form.Edit1->setText(Number(bottom.Minimum));
    form.Edit2->setText(Number(Displayed(left.Minimum)));
    form.Edit3->setText(Number(bottom.Maximum));
    form.Edit4->setText(Number(Displayed(left.Maximum)));
  }
  ShowRectForm(form);
  if (form.Cancelled()) return;
  // Back in model depths, in the order left, top, right, bottom.
  std::array<double, 4> rect{Parse(form.Edit1), FromDisplayed(Parse(form.Edit2)), Parse(form.Edit3),
                             FromDisplayed(Parse(form.Edit4))};
  if (!RectPlaces(rect)) {
    Status("Picture not placed: a corner of the rectangle is not a number");
    return;
  }
  // Topography needs both the checkbox and a non-empty top profile.
  bool topography = form.CheckBox2->isChecked() && !zs.empty();
  if (topography) {
    const auto [lo, hi] = std::minmax_element(zs.begin(), zs.end());
    // The bottom moves down by the top line's relief: tops from 5 to 25 add 20 to the bottom
    // depth.
    rect[3] += *hi - *lo;
  }
  CanvasBitmap picture;
  // The file is read only after the form; a failed read shows the loader's error and places
  // nothing.
  if (!LoadPicture(picturePath, picture)) return;
  if (topography) {
    QString why;
    picture = DrapedSectionPicture(std::move(picture), xs, zs, rect, why);
    // When draping fails the picture is placed flat, its record marked without topography, and the
    // reason goes to the status bar.
    if (!why.isEmpty()) topography = false, Status(why);
  }
  PlaceSectionBackground(Pictures, kind, index, picturePath.toStdString(), rect, topography, std::move(picture));
  ShowSectionBackground();
}

void TBackgroundLoaders::ShowSectionBackground() {
  if (!section_ || !BackgroundImage) return;
  // Cells go back to opaque first, so they are only half transparent while a picture is shown.
  section_->Model.Transparency = 0;
  const int i = FindSectionBackground(Pictures, model_.SectionPlaneKind, model_.SectionPlaneIndex);
  // SectionBackgrounds and SectionBitmaps are parallel; i is -1 when the shown plane has no
  // picture, and then both pointers are null together.
  const data::bckg* record = i < 0 ? nullptr : &Pictures.SectionBackgrounds[static_cast<std::size_t>(i)];
  const CanvasBitmap* bitmap = i < 0 ? nullptr : &Pictures.SectionBitmaps[static_cast<std::size_t>(i)];
  if (!record || record->Hidden || bitmap->Empty()) {
    BackgroundImage->Active = false;
    BackgroundImage->Picture = QImage();
    // The corners of a picture of another plane must not widen this plane's axes.
    BackgroundSeries->Clear();
  } else {
    BackgroundSeries->Clear();
    // The corners are left, top and right, bottom.
    BackgroundSeries->AddXY(record->Rect[0], record->Rect[1]);
    BackgroundSeries->AddXY(record->Rect[2], record->Rect[3]);
    // The image tool puts a picture's first row at the larger vertical value and mirrors it along
    // an inverted axis; the picture's first row belongs at Top (the smaller depth), so it is
    // handed over upside down.
    BackgroundImage->Picture = ImageFromCanvasBitmap(*bitmap).mirrored(false, true);
    BackgroundImage->Active = true;
    section_->Model.Transparency = kCellsOverPicture;
  }
  section_->Redraw();
}

void TBackgroundLoaders::ClearBackgrounds() {
  // The section is then refreshed so the removed picture is hidden.
  pelvanor::ClearBackgrounds(Pictures);
  ShowSectionBackground();
}

void TBackgroundLoaders::ReloadSectionBackgrounds(const QString& fallbackFolder) {
  // Keeps the bitmaps parallel to the records read from a project; a record whose file is not
  // found or does not load keeps whatever bitmap it had.
  Pictures.SectionBitmaps.resize(Pictures.SectionBackgrounds.size());
  for (std::size_t i = 0; i < Pictures.SectionBackgrounds.size(); ++i) {
    data::bckg& b = Pictures.SectionBackgrounds[i];
    // An empty result means not found; otherwise the found path replaces the stored name.
    const std::string found = LocatePictureFile(b.FileName, fallbackFolder.toStdString());
    if (found.empty()) continue;
    b.FileName = found;
    CanvasBitmap picture;
    if (!LoadPicture(QString::fromStdString(found), picture)) continue;
    if (b.InsertTopography) {
      arofdoubleM xs, zs;
      // The top line comes from the model's node grid for the record's own plane, since that plane
      // need not be the one shown.
      PlaneTopLine(model_.ModelNodes, b.PlaneKind, b.PlaneIndex, xs, zs);
      QString why;
      picture = DrapedSectionPicture(std::move(picture), xs, zs, b.Rect, why);
      // A failed drape keeps the flat picture and only reports why.
      if (!why.isEmpty()) Status(why);
    }
    Pictures.SectionBitmaps[i] = std::move(picture);
  }
}

void TBackgroundLoaders::Reload3DBackground(const QString& fallbackFolder) {
  data::bckg& b = Pictures.Background3D;
  const std::string found = LocatePictureFile(b.FileName, fallbackFolder.toStdString());
  if (found.empty()) return;
  b.FileName = found;
  CanvasBitmap picture;
  if (!LoadPicture(QString::fromStdString(found), picture)) return;
  // The picture is re-draped only when it had been draped and SurfaceDepth is set, sampling the
  // profile from corner 0 to corner 1; if re-draping fails the flat picture is kept.
  if (b.Draped && SurfaceDepth) {
    const DrapeProfile profile = SampleDrapeProfile(b.Corners[0], b.Corners[1], SurfaceDepth);
    if (auto draped = Redrape3DPicture(picture, b.Corners, profile, b.TransparentColor)) picture = std::move(*draped);
  }
  Set3DBitmap(Pictures, std::move(picture));
}

void TBackgroundLoaders::Open3DBackground() {
  // An empty name means the dialog was cancelled.
  const QString name = Choose3DFile();
  if (name.isEmpty()) return;
  Load3DBackground(name);
  if (Redraw3D) Redraw3D();
}

void TBackgroundLoaders::Load3DBackground(const QString& fileName) {
  const int kind = model_.SectionPlaneKind, index = model_.SectionPlaneIndex;
  Txyzrect form(section_);
  // The form shows heights, the negated depths, since z is depth down; 0.0 - 0.0 is +0.0 where
  // -0.0 would not be.
  const auto proposed = ProposedCorners(model_.ModelNodes, kind, index);
  const auto edits = form.Edits();
  for (int c = 0; c < 4; ++c) {
    edits[3 * c]->setText(Number(proposed[c].x));
    edits[3 * c + 1]->setText(Number(proposed[c].y));
    edits[3 * c + 2]->setText(Number(0.0 - proposed[c].z));  // a height; never "-0.0"
  }
  // The plan (kind 2) cannot take topography, so its option is hidden here and refused again
  // below.
  form.CheckBox1->setVisible(kind != 2);
  ShowCornersForm(form);
  if (form.Cancelled()) return;
  std::array<float3d, 4> corners{};
  for (int c = 0; c < 4; ++c) {
    const double h = Parse(edits[3 * c + 2]);
    // Heights go back to depths; a missing height stays missing so CornersPlace rejects it.
    corners[c] = float3d{Parse(edits[3 * c]), Parse(edits[3 * c + 1]), IsMissing(h) ? h : -h, 0, 0};
  }
  if (!CornersPlace(corners)) {
    Status("Picture not placed: a corner is not a number");
    return;
  }
  // The old picture stays until the new one has loaded.
  CanvasBitmap picture;
  if (!LoadPicture(fileName, picture)) return;
  const bool transparent = form.CheckBox2->isChecked();
  const TColor chosen = ToTColor(form.dfsColorButton1->Color());
  // -1 means no transparent colour; once draped, the fill colour becomes the key.
  TColor key = transparent ? chosen : -1;
  bool draped = false;
  // Draping needs the checkbox, a plane other than the plan and SurfaceDepth; the profile runs
  // from corner 0 to corner 1.
  if (form.CheckBox1->isChecked() && kind != 2 && SurfaceDepth) {
    const TColor fill = transparent ? chosen : DefaultDrapeFill;
    const DrapeProfile profile = SampleDrapeProfile(corners[0], corners[1], SurfaceDepth);
    if (auto result = Drape3DPicture(picture, corners, profile, fill)) {
      picture = std::move(*result);
      key = fill;
      draped = true;
    } else {
      Status("Picture placed without topography: its corners have equal heights");
    }
  }
  // The record is written only after the picture has loaded.
  data::bckg& b = Pictures.Background3D;
  b.Corners = corners;
  b.Draped = draped;
  b.TransparentColor = key;
  SetPlacement(b, kind, index, fileName.toStdString());
  Set3DBitmap(Pictures, std::move(picture));
}

void TBackgroundLoaders::LoadMapBackground() {
  Tutmfrm zoneForm(section_);
  // The accepted zone is kept even when FetchMap is unset and nothing is fetched.
  zoneForm.SetZone(UtmZone);
  ShowUtmForm(zoneForm);
  if (zoneForm.Cancelled()) return;
  UtmZone = zoneForm.SpinEdit1->value();
  if (!FetchMap) return;
  const View3DAxes& a = view3D_.Axes;
  // Without ChartSize a 600 x 400 chart is assumed; std::max keeps the projection's sizes at least
  // 1.
  const QSize size = ChartSize ? ChartSize() : QSize(600, 400);
  const SceneProjection proj = MakeSceneProjection(view3D_, std::max(1, size.width()), std::max(1, size.height()));
  // The picture is asked at the pixel lengths of the bottom and depth axes in that projection,
  // each at least 1.
  const int width = static_cast<int>(std::lround(std::abs(proj.B(a.BottomMax) - proj.B(a.BottomMin))));
  const int height = static_cast<int>(std::lround(std::abs(proj.D(a.DepthMax) - proj.D(a.DepthMin))));
  const auto corners = MapCorners(a.BottomMin, a.BottomMax, a.DepthMin, a.DepthMax, a.LeftMax);
  // The index of the last node layer along k, or 0 for an empty mesh; the map is placed as a
  // kind-2 plane at that index.
  const int lastLayer = model_.ModelNodes.empty() || model_.ModelNodes[0].empty()
                            ? 0
                            : static_cast<int>(model_.ModelNodes[0][0].size()) - 1;
  FetchMap(std::max(1, width), std::max(1, height), UtmZone, a.BottomMin, a.DepthMin, a.BottomMax, a.DepthMax,
           [this, corners, lastLayer](const QImage& map) {
             // A null image means the service had no picture.
             if (map.isNull()) {
               Status("No aerial picture for the model's area");
               return;
             }
             data::bckg& b = Pictures.Background3D;
             b.Corners = corners;
             SetPlacement(b, 2, lastLayer, {});
             Set3DBitmap(Pictures, CanvasBitmapFromImage(map));
             if (Redraw3D) Redraw3D();
           });
}

// Delegates to the free function of the same name on Pictures.
void TBackgroundLoaders::Remove3DBackground() { pelvanor::Remove3DBackground(Pictures); }

}  // namespace pelvanor

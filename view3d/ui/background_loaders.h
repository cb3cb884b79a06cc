#pragma once
// The background-picture commands of the model views: a picture placed on the XZ or YZ plane of the
// 2D model section through "Set rectangle" (or a ".sec" file), optionally draped under the
// section's top line, and shown behind the cells at 50 % transparency whenever its plane is shown;
// one picture placed in the 3D view through "Corners", optionally draped under the topography, or
// an aerial picture over the model's plan area; the pictures made again from their files after a
// project is opened. The dialogs, messages and the map request are members that tests replace.
// GUI thread only.

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

#include "model/model_state.h"
#include "view3d/background_pictures.h"
#include "view3d/view3d_state.h"
#include "views2d/ui/model_section_widget.h"

class Trectfrm;
class Tutmfrm;
class Txyzrect;
class WebTasks;
namespace pelvanor::chart {
class TChartImageTool;
class TPointSeries;
}  // namespace pelvanor::chart

namespace pelvanor {

class TBackgroundLoaders {
 public:
  // model and view3D must outlive this object; section may be deleted before it. The section gets
  // its background picture tool (BackgroundImage over BackgroundSeries) here.
  TBackgroundLoaders(model::ModelState& model, View3DState& view3D, views2d::TTModelSection2d* section,
                     QWidget* dialogParent);
  ~TBackgroundLoaders();
  TBackgroundLoaders(const TBackgroundLoaders&) = delete;
  TBackgroundLoaders& operator=(const TBackgroundLoaders&) = delete;

  BackgroundPictures Pictures;
  // The project's signed UTM zone, asked by "Load bingmap".
  int UtmZone = 30;

  // Dialogs: shown modally; the caller reads the fields afterwards unless the window was cancelled.
  std::function<void(Trectfrm&)> ShowRectForm;
  std::function<void(Txyzrect&)> ShowCornersForm;
  std::function<void(Tutmfrm&)> ShowUtmForm;
  // The 3D picture file to open (empty: cancelled).
  std::function<QString()> Choose3DFile;
  std::function<void(const QString&)> ShowMessage;
  // Why a placement did not go as asked (status bar).
  std::function<void(const QString&)> ShowStatus;
  // The model's surface depth at (x, y) (the top of the padded node mesh).
  std::function<double(double x, double y)> SurfaceDepth;
  // The 3D chart's size in pixels (the aerial picture is asked at its axes' pixel lengths).
  std::function<QSize()> ChartSize;
  // Asks the aerial picture of the rectangle (x1, y1)-(x2, y2) of the zone for a view of
  // width x height pixels; done receives it (null: none). Set by the owner of the map service.
  std::function<void(int width, int height, int zone, double x1, double y1, double x2, double y2,
                     std::function<void(const QImage&)> done)>
      FetchMap;
  // Redraws the 3D view.
  std::function<void()> Redraw3D;

  // Whether the section shows an XZ or YZ plane, the only planes that take a picture; on any other
  // says "Switch to XZ or YZ plane mode" (ShowMessage) and gives false.
  bool SectionTakesPicture();
  // Background 2D > "Load background" of the named file (".sec", ".bmp", ".png", ".sgy"); on a
  // plane that takes no picture, SectionTakesPicture's message and nothing else.
  void LoadSectionBackground(const QString& fileName);
  // The picture of the plane shown on the section, or none.
  void ShowSectionBackground();
  // All section pictures removed (the section's picture hidden).
  void ClearBackgrounds();
  // After a project was read: the pictures made again from their files; a file that has moved is
  // looked for in fallbackFolder. A file missing in both places leaves its bitmap as it is.
  void ReloadSectionBackgrounds(const QString& fallbackFolder);
  void Reload3DBackground(const QString& fallbackFolder);
  // Background 3D > "Load background": the file dialog, then Load3DBackground and a redraw.
  void Open3DBackground();
  void Load3DBackground(const QString& fileName);
  // Background 3D > "Load bingmap".
  void LoadMapBackground();
  // Background 3D > "Remove background" (also after the data are fitted to a new mesh).
  void Remove3DBackground();

  chart::TPointSeries* BackgroundSeries = nullptr;
  chart::TChartImageTool* BackgroundImage = nullptr;

 private:
  bool LoadPicture(const QString& path, CanvasBitmap& picture);
  void Status(const QString& text);
  // The section's vertical values as the axis labels show them, and back.
  double Displayed(double z) const;
  double FromDisplayed(double shown) const;

  model::ModelState& model_;
  View3DState& view3D_;
  QPointer<views2d::TTModelSection2d> section_;
};

}  // namespace pelvanor

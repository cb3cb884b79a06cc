/*
 * Grids scattered points into a colour picture using one hidden TPseudoSection2d and hangs that
 * picture on a caller's chart. SharedContourMap creates the gridder on first use and deletes it on
 * aboutToQuit. DrawPointsColorMap resets a few of the gridder's display settings and feeds it the
 * points. It then lets the caller's palette callback run, rebuilds the gridder, and copies its
 * picture and extent into the target's image tool and carrier series. Settings not reset here
 * carry over from one caller to the next.
 */
#include "survey/ui/points_color_map.h"

#include <QApplication>
#include <cmath>
#include <memory>

#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_widget.h"
#include "views2d/ui/pseudo_section_2d.h"

using namespace pelvanor;

views2d::TPseudoSection2d& SharedContourMap() {
  // The lambda runs once, on the first call, so every later call gets the same gridder.
  static views2d::TPseudoSection2d* gridder = [] {
    auto* map = new views2d::TPseudoSection2d();
    map->setAttribute(Qt::WA_DontShowOnScreen);
    map->resize(1000, 1000);  // the picture's resolution
    // Owned by the application, so it goes before the windowing system does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, map, &QObject::deleteLater);
    return map;
  }();
  return *gridder;
}

void DrawPointsColorMap(const views2d::ar3d& points, PointsMapTarget target) {
  views2d::TPseudoSection2d& gridder = SharedContourMap();
  gridder.Map.SmoothMode = false;
  gridder.Map.ViewMode = 1;
  gridder.LeftAxis.SetLogarithmic(false);
  // tool and carrier are references to the caller's pointers, so the ones created here go back to
  // the caller and are reused on the next call.
  if (!target.tool) {
    target.carrier = &target.chart->AddSeries(std::make_unique<chart::TPointSeries>());
    target.carrier->Pointer.Visible = false;
    target.carrier->ShowInLegend = false;
    target.tool = &target.chart->AddTool(std::make_unique<chart::TChartImageTool>());
  }
  target.tool->Series = target.carrier;
  gridder.ClearPoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Each point is compared with every earlier point, dropped ones included: of (0,0) and
    // (0,0.0005), only the first is gridded.
    bool near = false;
    for (std::size_t k = 0; k < i && !near; ++k)
      near = std::hypot(points[i].x - points[k].x, points[i].y - points[k].y) < 0.001;
    if (!near) gridder.AddPoint("", 0, points[i].x, points[i].y, points[i].value);
  }
  if (target.palette) target.palette(gridder);
  gridder.PictureTool->Active = true;
  gridder.Rebuild(true);
  gridder.UpdateLevels();
  gridder.ViewChanged();
  // Entry 0 of the point set is unused: three points make a point count of 4.
  const bool pictured = gridder.Map.PointCount > 3 && gridder.PictureExtent->Count() == 2;
  // Without a picture, the tool's old image is cleared and the carrier is left empty.
  target.tool->Picture = pictured ? gridder.PictureTool->Picture : QImage();
  target.carrier->Clear();
  if (pictured) {
    target.carrier->AddXY(gridder.PictureExtent->XValue(0), gridder.PictureExtent->YValue(0));
    target.carrier->AddXY(gridder.PictureExtent->XValue(1), gridder.PictureExtent->YValue(1));
  }
  target.tool->Active = true;
  target.chart->Repaint();
}

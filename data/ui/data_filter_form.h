#pragma once
// The "Data filter" dialog `Tfiltf`: the points of a field in plan view, on which the user draws
// a polygon around the points to keep (left presses add vertices, a right press closes it). Its
// points and polygon survive between showings; FilterFieldThroughDialog runs it for one field.

#include <QDialog>
#include <QWidget>
#include <functional>

#include "data/data_filter.h"
#include "data/obs_point.h"

class QPushButton;
class QToolButton;

// The plot of the dialog: data points (Series1), the polygon being drawn (Series2) and the
// rubber band to the mouse (Series4), data axes from 5% to 95% of the widget.
class TFilterChart : public QWidget {
  Q_OBJECT
public:
  explicit TFilterChart(pelvanor::data::PolygonDrawing& drawing, QWidget* parent = nullptr);

  pelvanor::arofcomplexM Series1;  // the points shown
  pelvanor::arofcomplexM Series4;  // the rubber band
  // Chart position of a widget position and back.
  pelvanor::complexM ToChart(QPointF position) const;
  QPointF ToScreen(pelvanor::complexM point) const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  pelvanor::data::PolygonDrawing& drawing_;
};

class Tfiltf : public QDialog {
  Q_OBJECT
public:
  explicit Tfiltf(QWidget* parent = nullptr);

  pelvanor::data::PolygonDrawing Polygon;

  // Empties the points, the polygon and the rubber band (the first step of a filtering).
  void ClearAll();
  // Adds the field's points to the shown ones (points of a field shown before stay).
  void AddPoints(const pelvanor::data::tdata& points);

  void SpeedButton3Click();  // "Remove polygon"
  void Button1Click();       // "Apply"

  TFilterChart* Chart1;
  QToolButton* SpeedButton3;
  QPushButton* Button1;
};

// The filter step for one field of a load: fields of more than kFilterMaxSkippedPoints points are
// shown in filtf (their points added to those shown before); on "Apply" with a finished polygon
// the points outside it are removed. show runs the dialog modally and returns true for "Apply"
// (filtf.exec() when empty). Returns whether points were removed.
bool FilterFieldThroughDialog(Tfiltf& filtf, pelvanor::data::tdata& points,
                              const std::function<bool(Tfiltf&)>& show = {});

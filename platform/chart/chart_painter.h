// Drawing of a chart model with QPainter: layout (plot rectangle, axis positions, legend and
// title places, stored in the model for hit tests), axes, grid, labels, titles, legend, tools and
// series. Works on any paint device: the widget, a QImage (headless tests) or a printer.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <string>

#include "platform/chart/chart_hooks.h"
#include "platform/chart/chart_model.h"

class QPainter;

namespace pelvanor::chart {

// Qt colour of a stored colour; clDefault gives the fallback, clNone a transparent colour;
// system colours (negative) map to the usual light palette.
QColor ToQColor(TColor color, const QColor& fallback = Qt::black);
// Qt pen of a chart pen; colour overrides the pen's own colour when given (not clDefault).
QPen ToQPen(const TChartPen& pen, TColor color = clDefault);
QBrush ToQBrush(const TChartBrush& brush, TColor color = clDefault);
// Qt font of a chart font (pixel size from the point size at 96 pixels per inch).
QFont ToQFont(const TTeeFont& font);

// Extent and drawing of a caption: markup through the chart's hooks, plain text without them.
TTextExtent CaptionExtent(QPainter& painter, const TChartModel& chart, const std::string& text, const TTeeFont& font);
void DrawCaption(QPainter& painter, const TChartModel& chart, int x, int y, const std::string& text,
                 const TTeeFont& font);

// Lays the chart out in target (device pixels), stores the geometry in the model and draws it.
void DrawChart(QPainter& painter, TChartModel& chart, const QRect& target);
// Draws the chart into a new image of the given size (white background under the chart).
QImage RenderChart(TChartModel& chart, const QSize& size);

}  // namespace pelvanor::chart

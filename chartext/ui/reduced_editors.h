// The reduced chart editors opened from the chart popup menus: the axis editor ("Left axis edit"
// and its siblings), the series editor ("Graphic editor") and the title editor. Each is a modal
// dialog that edits the chart directly when closed with OK.
#pragma once

#include "platform/chart/chart_widget.h"

namespace pelvanor::chartext::ui {

// Does nothing when the axis does not belong to the chart.
void ShowAxisEditor(chart::TChart& chart, chart::TChartAxis& axis);
// The same editor for an axis that belongs to no chart window (the 3D chart's axes), titled
// caption; true when closed with OK.
bool ShowAxisEditor(QWidget* owner, const QString& caption, chart::TChartAxis& axis);
void ShowSeriesEditor(chart::TChartSeries& series);
void ShowTitleEditor(chart::TChart& chart);

}  // namespace pelvanor::chartext::ui

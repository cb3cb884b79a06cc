#pragma once
// Paints the borehole logs on the 2D model section: curves as lines beside the borehole, columns
// as pictures painted row by row (turned about the borehole top when tilted), each with a black
// frame and its title. Called from the section's drawing, so the logs follow every zoom and resize
// and print with the section. GUI thread only.

#include <QPainter>
#include <QPen>

#include "data/project_records.h"

namespace pelvanor::views2d {
class TTModelSection2d;
}

namespace pelvanor::survey {

// The line of a curve: 1 px in its Color, or the look its series style string stores.
QPen CurvePen(const data::carotagedata& log);

// Sets the edges of the logs on the section whose Position lies in [min, max] and paints them.
void DrawCarotageLogs(QPainter& painter, const views2d::TTModelSection2d& section, data::arcar& list,
                      double max, double min);

// The same over the horizontal range the section's bottom axis shows.
void DrawSectionLogs(QPainter& painter, const views2d::TTModelSection2d& section, data::arcar& list);

// The hint of the lithology layer under the section's pixel (x, y) (LayerHint of the column
// drawn there, turned back when tilted); empty when there is nothing new to hint. Every other
// lithology column forgets its last hinted layer.
std::string ShowLayerHint(const views2d::TTModelSection2d& section, data::arcar& list, int x, int y);

}  // namespace pelvanor::survey

#pragma once
// DXF drawings painted with QPainter, for placing them as pictures.

#include <QImage>
#include <QRectF>
#include <QString>
#include <array>

#include "platform/cad/dxf_drawing.h"

class QPainter;

namespace pelvanor::cad {

// Paints the drawing's paths and texts into target: the extents fill the rectangle, the drawing's
// y axis points up. Lines are one pixel wide whatever the scale.
void PaintDxfDrawing(QPainter& painter, const DxfDrawing& drawing, const QRectF& target);

// The drawing on white, its longer side longerSide pixels and the other in the extents' proportion
// (at least one pixel).
QImage DxfDrawingImage(const DxfDrawing& drawing, int longerSide = 2048);

// The corners a drawing is proposed at in the rectangle dialog, as its edits show them (Left, Top,
// Right, Bottom): the drawing's extents in its own units, which are the survey's.
std::array<QString, 4> DxfPlacementTexts(const DxfDrawing& drawing);

}  // namespace pelvanor::cad

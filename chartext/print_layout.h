// The page layout of the print preview: where the paper lies in the panel, where each item lies on
// the paper from its margins, which part of an item the mouse grabs, and how a drag changes the
// item's rectangle and margins. Pixels of the preview panel; margins in percent of the paper
// (left, top, right, bottom). Qt-free.
#pragma once

#include <array>

#include "platform/chart/chart_types.h"

namespace pelvanor::chartext {

using TPrintMargins = std::array<int, 4>;  // left, top, right, bottom in percent

// The part of an item under the mouse.
enum TDragPart : int { dpNone = 0, dpLeft, dpTop, dpRight, dpBottom, dpMove, dpTopLeft, dpTopRight,
                       dpBottomLeft, dpBottomRight };

// The paper of a page of pageWidth x pageHeight in a client area: 1 % of the client away from the
// limiting sides, 98 % of it long, the other side from the page's proportions, centred.
chart::TRectI PaperRect(int pageWidth, int pageHeight, int clientWidth, int clientHeight);

// An item's rectangle on the paper (a reversed pair of edges is swapped).
chart::TRectI ItemRect(const chart::TRectI& paper, const TPrintMargins& margins);

// The margins that put an item at rect on the paper, rounded to whole percent.
TPrintMargins MarginsOf(const chart::TRectI& rect, const chart::TRectI& paper);

// Which part of the item at rect the point grabs: edges and corners closer than 5 pixels, the
// inside for a move (when allowed); resizing parts become dpNone when resizing is not allowed.
TDragPart HitTest(const chart::TRectI& rect, int x, int y, bool allowMove = true, bool allowResize = true);

// One step of a drag: the item's rectangle at the press (start) and before this step (current),
// the press and the mouse positions; with keepShape (Ctrl) an edge drag scales the other
// dimension in proportion.
chart::TRectI DragRect(TDragPart part, const chart::TRectI& start, const chart::TRectI& current, int pressX,
                       int pressY, int x, int y, bool keepShape, const chart::TRectI& paper);

// Chart pixels are screen pixels of this many per inch; a page drawn at another resolution scales
// the chart so that its texts and lines keep their size on paper.
inline constexpr double kChartPixelsPerInch = 96.0;

// Device pixels per chart pixel for an item drawn at pixelsPerInch with its "Detail:" setting
// (-100 "More" .. 0 "Normal"): more detail lays the chart out on a canvas up to twice as large,
// so that its texts and lines come out up to half as large and more of its labels fit.
double ItemDrawScale(double pixelsPerInch, int detail);

}  // namespace pelvanor::chartext

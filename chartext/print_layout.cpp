/*
 * Computes the print-preview geometry in panel pixels. PaperRect fits the page into the panel.
 * ItemRect and MarginsOf convert between an item's percent margins and its pixel rectangle, and
 * HitTest and DragRect turn mouse input into a new rectangle. A drag calls HitTest at the press,
 * then DragRect at each mouse step with the press-time rectangle kept as start; MarginsOf then
 * gives the margins to store. ItemDrawScale stands apart and gives the device-pixel factor for
 * drawing an item's chart.
 */
#include "chartext/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pelvanor::chartext {

using chart::TRectI;

namespace {

constexpr int kGrabDistance = 5;

// Strictly closer than kGrabDistance, so the grab band reaches 4 pixels to either side of an edge
// and is 9 pixels wide in all.
bool Near(int a, int b) { return std::abs(a - b) < kGrabDistance; }

int Percent(int part, int whole) {
  // Rounds to the nearest whole percent, with halves away from zero: 21 of 200 is 10.5, which
  // gives 11. A zero whole gives 0 instead of dividing by zero.
  return whole == 0 ? 0 : static_cast<int>(std::lround(100.0 * part / whole));
}

// The other dimension in proportion: edge + extent x (newLength / oldLength).
int Scaled(int edge, int extent, int newLength, int oldLength) {
  // A zero old length gives no ratio, so the extent is kept unchanged.
  return oldLength == 0 ? edge + extent : edge + static_cast<int>(std::lround(double(extent) * newLength / oldLength));
}

}  // namespace

TRectI PaperRect(int pageWidth, int pageHeight, int clientWidth, int clientHeight) {
  TRectI paper;
  // A page with no positive side has no proportions, so a default rectangle comes back.
  if (pageWidth <= 0 || pageHeight <= 0) return paper;
  // Compares aspect ratios to pick the side that limits the fit, and the max guards against a zero
  // client width. Example: a 210 x 297 page in a 400 x 300 client counts as taller, because 1.41 >
  // 0.75.
  const bool taller = double(pageHeight) / pageWidth > double(clientHeight) / std::max(1, clientWidth);
  if (taller) {
    // Continuing the example: height is 300 - 6 = 294, width is round(294 x 210 / 297) = 208, top
    // is 3, and left is (400 - 208) / 2 = 96.
    const int height = clientHeight - static_cast<int>(std::lround(0.02 * clientHeight));
    const int width = static_cast<int>(std::lround(double(height) * pageWidth / pageHeight));
    paper.Top = static_cast<int>(std::lround(0.01 * clientHeight));
    paper.Left = (clientWidth - width) / 2;
    paper.Right = paper.Left + width;
    paper.Bottom = paper.Top + height;
  } else {
    const int width = clientWidth - static_cast<int>(std::lround(0.02 * clientWidth));
    const int height = static_cast<int>(std::lround(double(width) * pageHeight / pageWidth));
    paper.Left = static_cast<int>(std::lround(0.01 * clientWidth));
    paper.Top = (clientHeight - height) / 2;
    paper.Right = paper.Left + width;
    paper.Bottom = paper.Top + height;
  }
  return paper;
}

TRectI ItemRect(const TRectI& paper, const TPrintMargins& margins) {
  const int width = paper.Width(), height = paper.Bottom - paper.Top;
  // Integer division truncates, so a 10 % margin on paper 200 pixels wide puts the edge 20 pixels
  // in. Margins that add up to more than 100 make the edges cross, and the swaps below put them
  // back in order.
  TRectI r{paper.Left + margins[0] * width / 100, paper.Top + margins[1] * height / 100,
           paper.Right - margins[2] * width / 100, paper.Bottom - margins[3] * height / 100};
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

TPrintMargins MarginsOf(const TRectI& rect, const TRectI& paper) {
  const int width = paper.Width(), height = paper.Bottom - paper.Top;
  return {Percent(rect.Left - paper.Left, width), Percent(rect.Top - paper.Top, height),
          Percent(paper.Right - rect.Right, width), Percent(paper.Bottom - rect.Bottom, height)};
}

TDragPart HitTest(const TRectI& r, int x, int y, bool allowMove, bool allowResize) {
  // Corners are tested before edges, and an edge counts only strictly between the other two edges,
  // so a point in a corner square always gives a corner part.
  const bool left = Near(x, r.Left), right = Near(x, r.Right), top = Near(y, r.Top), bottom = Near(y, r.Bottom);
  const bool betweenY = y > r.Top && y < r.Bottom, betweenX = x > r.Left && x < r.Right;
  TDragPart part = dpNone;
  if (left && top) part = dpTopLeft;
  else if (left && bottom) part = dpBottomLeft;
  else if (right && top) part = dpTopRight;
  else if (right && bottom) part = dpBottomRight;
  else if (left && betweenY) part = dpLeft;
  else if (right && betweenY) part = dpRight;
  else if (top && betweenX) part = dpTop;
  else if (bottom && betweenX) part = dpBottom;
  else if (r.Contains(x, y) && allowMove) return dpMove;
  return allowResize ? part : dpNone;
}

TRectI DragRect(TDragPart part, const TRectI& start, const TRectI& current, int pressX, int pressY, int x, int y,
                bool keepShape, const TRectI& paper) {
  TRectI r = current;
  const int width = r.Width(), height = r.Bottom - r.Top;
  switch (part) {
    case dpLeft:
    case dpRight:
      (part == dpLeft ? r.Left : r.Right) = x;
      // Example: a 100 x 50 rectangle widened to 120 with keepShape gets a bottom of top +
      // round(50 x 120 / 100) = top + 60.
      if (keepShape) r.Bottom = Scaled(r.Top, height, r.Width(), width);
      break;
    case dpTop:
    case dpBottom:
      (part == dpTop ? r.Top : r.Bottom) = y;
      if (keepShape) r.Right = Scaled(r.Left, width, r.Bottom - r.Top, height);
      break;
    case dpMove:
      // A move is measured from the press and applied to start, so rounding and skipped steps
      // never add up.
      r = {start.Left + x - pressX, start.Top + y - pressY, start.Right + x - pressX, start.Bottom + y - pressY};
      break;
    case dpTopLeft:
    case dpTopRight:
    case dpBottomLeft:
    case dpBottomRight: {
      // A corner follows the mouse only while the mouse is over the paper.
      if (!paper.Contains(x, y)) break;
      const bool isLeft = part == dpTopLeft || part == dpBottomLeft, isTop = part == dpTopLeft || part == dpTopRight;
      // Each edge moves only if it stays on its own side of the opposite edge, so a corner drag
      // cannot turn the rectangle inside out. An edge that would cross stays where it is.
      if (isLeft ? x < r.Right : x > r.Left) (isLeft ? r.Left : r.Right) = x;
      if (isTop ? y < r.Bottom : y > r.Top) (isTop ? r.Top : r.Bottom) = y;
      break;
    }
    case dpNone: break;
  }
  return r;
}

double ItemDrawScale(double pixelsPerInch, int detail) {
  // Only negative detail adds layout room. At 300 pixels per inch, detail -100 gives more = 1 and
  // a scale of 300 / 96 / 2 = 1.5625; detail 0, or any positive value, gives 3.125.
  const double more = std::clamp(-detail, 0, 100) / 100.0;
  return pixelsPerInch / kChartPixelsPerInch / (1.0 + more);
}

}  // namespace pelvanor::chartext

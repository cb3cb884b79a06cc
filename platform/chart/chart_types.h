// Drawing elements of the chart layer: colours, pens, brushes, gradients, fonts and shadows.
// Qt-free. Enumerated properties are plain ints holding the ordinals that stored style strings use,
// so that a style string read from a project writes back unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace pelvanor::chart {

// Colour as stored in data and style strings: 0x00BBGGRR; system colours are negative.
using TColor = std::int32_t;
inline constexpr TColor clNone = 536870911;     // 0x1FFFFFFF: no colour
inline constexpr TColor clDefault = 536870912;  // 0x20000000: the element's default colour
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;

// TColor from red, green and blue components (0..255).
constexpr TColor RGBColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }

// Pen style ordinals.
enum TPenStyle : int { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle,
                       psAlternate, PenStyleCount };
// Pen mode ordinals (psCopy = 4; pmNot inverts the screen).
enum TPenMode : int { pmBlack = 0, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                      pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor,
                      PenModeCount };
enum TPenEndStyle : int { esRound = 0, esSquare, esFlat, PenEndStyleCount };
// Brush style ordinals.
enum TBrushStyle : int { bsSolid = 0, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                         bsDiagCross, BrushStyleCount };
enum TGradientDirection : int { gdTopBottom = 0, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter,
                                gdFromTopLeft, gdFromBottomLeft, gdRadial, gdDiagonalUp, gdDiagonalDown,
                                GradientDirectionCount };
enum TFontPitch : int { fpDefault = 0, fpVariable, fpFixed, FontPitchCount };
// Pointer (point marker) style ordinals.
enum TSeriesPointerStyle : int { psRectangle = 0, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross,
                                 psStar, psDiamond, psSmallDot, psNothing, psLeftTriangle, psRightTriangle,
                                 psHexagon, PointerStyleCount };
enum TSeriesMarksStyle : int { smsValue = 0, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend,
                               smsPercentTotal, smsLabelPercentTotal, smsXValue, smsXY, MarksStyleCount };
enum TArrowHeadStyle : int { ahNone = 0, ahLine, ahSolid, ArrowHeadCount };
enum TPanelBevel : int { bvNone = 0, bvLowered, bvRaised, bvSpace, BevelCount };
enum TChartObjectShapeStyle : int { fosRectangle = 0, fosRoundRectangle, fosEllipse, ShapeStyleCount };
enum TAxisLabelAlign : int { alDefault = 0, alOpposite, LabelAlignCount };
enum TAxisLabelStyle : int { talAuto = 0, talNone, talValue, talMark, talText, talPointValue, LabelStyleCount };
enum TTeeUnits : int { muPercent = 0, muPixels, UnitsCount };
enum TErrorSeriesStyle : int { essLeft = 0, essRight, essLeftRight, essTop, essBottom, essTopBottom,
                               ErrorStyleCount };
enum TErrorWidthUnits : int { ewuPercent = 0, ewuPixels, ErrorWidthUnitsCount };

struct TChartPen {
  TColor Color = clBlack;
  bool SmallDots = false;
  int EndStyle = esRound;
  bool Visible = true;
  int Style = psSolid;
  int Mode = pmCopy;
  int Width = 1;
  bool operator==(const TChartPen&) const = default;
};

struct TChartBrush {
  TColor Color = clDefault;
  int Style = bsSolid;
  bool operator==(const TChartBrush&) const = default;
};

struct TChartGradient {
  int Balance = 50;
  int Direction = gdTopBottom;
  int RadialX = 0;
  TColor MidColor = clNone;
  TColor EndColor = clGray;
  int RadialY = 0;
  TColor StartColor = clWhite;
  bool Visible = false;
  bool operator==(const TChartGradient&) const = default;
};

struct TTeeFont {
  int Charset = 1;  // DEFAULT_CHARSET
  TColor Color = clBlack;
  int Height = -11;  // negative: character height in pixels at PixelsPerInch
  int InterCharSize = 0;
  int Size = 8;  // points
  int PixelsPerInch = 96;
  int Pitch = fpDefault;
  TChartGradient Gradient;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  std::string Name = "Arial";
  bool operator==(const TTeeFont&) const = default;
};

struct TTeeShadow {
  TColor Color = clGray;
  int HorizSize = 0;
  int Transparency = 0;
  int VertSize = 0;
  bool operator==(const TTeeShadow&) const = default;
};

// Integer rectangle in pixels; Right and Bottom are inclusive edges as the chart measures them.
struct TRectI {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRectI&) const = default;
};

// Clamps a stored ordinal into 0..count-1; out-of-range values become the fallback.
constexpr int ClampOrdinal(int value, int count, int fallback = 0) {
  return value >= 0 && value < count ? value : fallback;
}

}  // namespace pelvanor::chart

namespace pelvanor::chart {

// Mouse buttons and the shift-state set of mouse events (bit per member).
enum TMouseButton : int { mbLeft = 0, mbRight, mbMiddle };
enum TShiftStateFlag : int { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                             ssDouble = 64 };
using TShiftState = int;

}  // namespace pelvanor::chart

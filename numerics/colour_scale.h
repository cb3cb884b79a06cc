#pragma once
// The mapping of values onto a colour scale, shared by the 2D model section, the 3D view and the
// borehole logs. A scale runs between two bounds (either order) in one of three modes: linear,
// logarithmic, or signed logarithmic T(v) = ToSignedLog(v, logThreshold). Pure functions.

namespace pelvanor {

enum ColourScaleMode : int { kLinearScale = 0, kLogScale = 1, kSignedLogScale = 2 };

struct ColourScaleRange {
  double ColorMin = 0.0;
  double ColorMax = 1.0;
  int ColorMode = kLinearScale;
  double LogThreshold = 0.0;  // the constant of the signed logarithm (mode 2)
};

// The mode actually used for a range: a logarithmic scale needs a positive lower bound and a
// signed logarithmic one a positive threshold; otherwise the linear rule applies.
int EffectiveScaleMode(const ColourScaleRange& scale);

// The position of v on the scale, 0 at the maximum and 1 at the minimum, v clamped to the range:
// (max - v) / (max - min), ln(max / v) / ln(max / min) or (T(max) - T(v)) / (T(max) - T(min)).
// False (t untouched) for a range of zero width or with a NaN bound, or for a NaN value.
bool ColourScalePosition(const ColourScaleRange& scale, double v, double& t);

// The palette index of v for a table of lastIndex + 1 entries (entry 0 the colour of the maximum):
// Round(lastIndex * position), halves to even. A degenerate range or value gives the middle entry.
int ColourScaleIndex(const ColourScaleRange& scale, double v, int lastIndex);

// The inverse of the position: the value at fraction q of the scale measured up from the minimum
// (q = 0 the minimum, q = 1 the maximum). A range of zero width gives its bound.
double ColourScaleValue(const ColourScaleRange& scale, double q);

// The value of v in the scale's own space: v, ln v or T(v) (by EffectiveScaleMode).
double ScaleSpaceValue(const ColourScaleRange& scale, double v);
// The inverse of ScaleSpaceValue.
double ScaleSpaceInverse(const ColourScaleRange& scale, double s);

}  // namespace pelvanor

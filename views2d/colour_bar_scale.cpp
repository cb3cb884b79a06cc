/*
 * Chooses and labels the ticks of a section's colour bar. ColourBarTicks maps the colour range
 * through its scale mode (linear, logarithmic or another scale space) and takes tick values from
 * the palette's steps or from NiceTicks. It rounds them with RoundTicks, labels them with
 * BarLabels and turns each into a pixel y, with the range minimum at the bottom. TickLabel and
 * ColourBarTitleLeft are standalone helpers for a single label and for the title's position.
 */
#include "views2d/colour_bar_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "numerics/log_scale.h"
#include "numerics/number_text.h"
#include "numerics/scale_labels.h"

namespace pelvanor::views2d {

namespace {

struct Count {
  double lo, hi;
  long long n;
};

// Multiples of s within [lo, hi], each end widened by s / 1e10 so that an end equal to a multiple
// up to rounding still counts. Example: hi 10, lo 0, s 2 give multiples 0..5, so 6 ticks.
Count CountTicks(double hi, double lo, double s) {
  const double nHi = std::floor((hi + s / 1e10) / s), nLo = std::ceil((lo - s / 1e10) / s);
  return {nLo, nHi, static_cast<long long>(nHi - nLo + 1)};
}

// x rounded to a multiple of 10^p; negative p divide by an exact power of ten (0.3, not 3 x 0.1).
double RoundTo(double x, int p) {
  if (p < 0) {
    const double scale = std::pow(10.0, -p);
    return std::nearbyint(x * scale) / scale;
  }
  const double scale = std::pow(10.0, p);
  return std::nearbyint(x / scale) * scale;
}

// Mantissa and exponent text "1.5e+07" -> "1.5E7"; "1e-05" -> "1E-5".
std::string DelphiExponent(std::string text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // atoi drops the plus sign and the leading zeros of the exponent: "e+07" gives 7 and "e-05"
  // gives -5.
  const int exponent = std::atoi(text.c_str() + e + 1);
  return text.substr(0, e) + "E" + std::to_string(exponent);
}

std::string Shortest(double v, int precision) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision);
  return DelphiExponent(std::string(buffer, r.ptr));
}

std::string Caret(std::string s) {
  // Exponent labels show "^" in place of "E", and a decimal comma becomes a point.
  std::replace(s.begin(), s.end(), 'E', '^');
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

}  // namespace

// Starts from the power of ten at or below the span and tries up to seven steps, looking for
// labels whose total height, (count + 1) × text height, fills about 0.7 of length. Odd rounds
// halve or double the step; even rounds from 2 on take a tenth or ten times the step saved before.
// Example: span 0..1000 starts at step 1000, giving ticks 0 and 1000.
arofdoubleM NiceTicks(double length, double hi, double lo, double textHeight) {
  if (hi == lo || !std::isfinite(hi) || !std::isfinite(lo)) return {};
  if (hi < lo) std::swap(hi, lo);
  const double th = std::fabs(textHeight);
  // When three text heights fill the bar, only the middle of the range is marked.
  if (3 * th >= length) return {(hi + lo) / 2};
  double s = std::pow(10.0, std::floor(std::log10(hi - lo)));
  double saved = s, best = 1e30, chosen = s, ratio = 0;
  for (int i = 0; i <= 6; ++i) {
    if (i % 2 == 1) {
      saved = s;
      s = ratio > 0.7 ? s * 2 : s / 2;
    } else if (i >= 2) {
      s = ratio > 0.7 ? saved * 10 : saved / 10;
    }
    const Count c = CountTicks(hi, lo, s);
    ratio = (c.n + 1) * th / length;
    if (std::fabs(0.7 - ratio) < best || i == 0) {
      best = std::fabs(0.7 - ratio);
      chosen = s;
    }
    // Stops early once the ratio is within 0.1 of 0.7 and at least two ticks fit.
    if (best < 0.1 && c.n >= 2) break;
  }
  const Count c = CountTicks(hi, lo, chosen);
  arofdoubleM ticks;
  // The count is capped at 10000 ticks.
  for (long long k = 0; k < c.n && k < 10000; ++k) ticks.push_back((c.lo + k) * chosen);
  return ticks;
}

// Moves each tick to the coarsest power of ten, from 10^10 down to 10^-10, that lies within
// tolerance × its spacing to its next tick (for the last tick, its previous one). Example:
// 0.30000000000000004 with spacing 0.1 and tolerance 0.05 is too far from 0 at p 0, so p -1 gives
// 0.3.
void RoundToSpacing(arofdoubleM& t, double tolerance) {
  const std::size_t n = t.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = i + 1 < n ? std::fabs(t[i + 1] - t[i]) : std::fabs(t[i] - t[i - 1]);
    for (int p = 10; p >= -10; --p) {
      const double r = RoundTo(t[i], p);
      if (std::fabs(r - t[i]) < tolerance * d) {
        t[i] = r;
        break;
      }
    }
  }
}

void RoundTicks(arofdoubleM& t, double tolerance) {
  const std::size_t n = t.size();
  if (n < 2) return;
  RoundToSpacing(t, tolerance);
  // A middle tick whose neighbours lie on opposite sides of zero, and that is within 5% of the
  // smaller spacing from zero, becomes exactly 0. Example: -0.1, 1e-17, 0.1 gives a middle tick of
  // 0.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if ((t[i - 1] < 0) == (t[i + 1] < 0)) continue;
    const double spacing = std::min(std::fabs(t[i] - t[i - 1]), std::fabs(t[i + 1] - t[i]));
    if (spacing != 0 && std::fabs(t[i]) < 0.05 * spacing) t[i] = 0;
  }
}

namespace {

// Two significant digits in exponent form: 0.0027 -> "2.7^-3".
std::string ExponentLabel(double value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 1);
  return Caret(DelphiExponent(std::string(buffer, r.ptr)));
}

}  // namespace

// Plain text with up to 15 significant digits is used when it is at most 6 characters. Otherwise
// the two-digit exponent form is used if that fits: 0.0027 stays "0.0027", while 0.00027 becomes
// "2.7^-4".
std::string TickLabel(double value) {
  const std::string plain = Caret(Shortest(value, 15));
  if (plain.size() <= 6) return plain;
  const std::string exponent = ExponentLabel(value);
  return exponent.size() <= 6 ? exponent : plain;
}

arofstrM BarLabels(const arofdoubleM& values) {
  const std::size_t n = values.size();
  // Each value's spacing to its nearest neighbour; a lone value counts its own size.
  arofdoubleM spacing(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j : {i - 1, i + 1}) {
      if (j >= n) continue;  // i - 1 wraps for i = 0
      const double d = std::fabs(values[j] - values[i]);
      if (d > 0 && (spacing[i] == 0 || d < spacing[i])) spacing[i] = d;
    }
    if (spacing[i] == 0) spacing[i] = std::fabs(values[i]) > 0 ? std::fabs(values[i]) : 1.0;
  }
  // The fewest decimals that put each value within 0.05 of its spacing.
  std::vector<int> decimals(n, 0);
  bool fixed = true;
  for (std::size_t i = 0; i < n; ++i) {
    int& d = decimals[i];
    const auto error = [&](int k) {
      const double scale = std::pow(10.0, k);
      return std::fabs(std::nearbyint(values[i] * scale) / scale - values[i]);
    };
    while (d <= kMaxBarDecimals && error(d) > 0.05 * spacing[i]) ++d;
    fixed = fixed && d <= kMaxBarDecimals;
  }
  // An evenly spread (linear) bar writes every value with the same decimals.
  if (n > 1 && *std::max_element(spacing.begin(), spacing.end()) <= 1.5 * *std::min_element(spacing.begin(), spacing.end()))
    std::fill(decimals.begin(), decimals.end(), *std::max_element(decimals.begin(), decimals.end()));
  arofstrM labels(n);
  for (std::size_t i = 0; i < n && fixed; ++i) {
    labels[i] = FormatNumber(values[i], decimals[i]);
    fixed = labels[i].size() <= kMaxBarLabelLength;
  }
  // When any value needs too many decimals or gives a label over kMaxBarLabelLength, every label
  // switches to exponent form, so the bar never mixes the two.
  if (!fixed) std::transform(values.begin(), values.end(), labels.begin(), ExponentLabel);
  return labels;
}

int ColourBarTitleLeft(int barLeft, int titleWidth, int chartWidth) {
  // The title starts at the bar's left edge but moves left so that it ends 2 pixels before the
  // chart's right edge, and never goes below 0. Example: bar 500, title 80, chart 560 give 478.
  return std::max(0, std::min(barLeft, chartWidth - 2 - titleWidth));
}

std::vector<ColourBarTick> ColourBarTicks(const SectionModel& s, int top, int height, double textHeight) {
  // A ValueFactor of 0 is taken as 1, so the range is not collapsed to zero.
  const double factor = s.ValueFactor != 0 ? s.ValueFactor : 1.0;
  const double hiValue = s.ColorMax * factor, loValue = s.ColorMin * factor;
  const ColourScaleRange range{loValue, hiValue, s.ColorMode, s.LogThreshold * factor};
  const int mode = EffectiveScaleMode(range);
  // The palette's steps are used only when the palette is stepped and stepping is allowed;
  // otherwise the ticks come from NiceTicks.
  const int steps = s.Palette.Stepped && s.Palette.SteppingAllowed ? s.Palette.StepCount : 0;
  arofdoubleM positions, values;
  if (mode == kLinearScale) {
    if (steps > 0)
      MakeScaleLabelValues(height, steps, static_cast<int>(textHeight), loValue, hiValue, false, positions);
    else
      positions = NiceTicks(height, hiValue, loValue, textHeight);
    values = positions;
    RoundTicks(values, 0.05);
    positions = values;
  } else {
    if (mode == kLogScale && steps > 0) {
      MakeScaleLabelValues(height, steps, static_cast<int>(textHeight), loValue, hiValue, true, values);
      // Stepped values are placed at their natural logarithm, the logarithmic scale's space.
      for (double v : values) positions.push_back(std::log(v));
    } else {
      // The logarithmic scale takes its ticks on log10 and stands them at ln (one space).
      const bool log = mode == kLogScale;
      const double a = log ? std::log10(hiValue) : ScaleSpaceValue(range, hiValue);
      const double b = log ? std::log10(loValue) : ScaleSpaceValue(range, loValue);
      for (double t : NiceTicks(height, a, b, textHeight)) {
        const double v = log ? std::pow(10.0, t) : ScaleSpaceInverse(range, t);
        values.push_back(v);
        positions.push_back(ScaleSpaceValue(range, v));
      }
    }
    // Non-linear ticks are rounded with a looser tolerance of 0.1 against the spacing.
    RoundTicks(values, 0.1);
  }
  const double lo = ScaleSpaceValue(range, loValue), hi = ScaleSpaceValue(range, hiValue);
  std::vector<ColourBarTick> ticks;
  const arofstrM labels = BarLabels(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // lo maps to the bottom (top + height) and hi to top. A range of zero width puts every tick at
    // the bar's middle.
    const double y = hi != lo ? top + height - (positions[i] - lo) / (hi - lo) * height : top + height / 2.0;
    ticks.push_back({values[i], y, labels[i]});
  }
  // The list is reversed, so ascending ticks such as those from NiceTicks come out with the top
  // tick first.
  std::reverse(ticks.begin(), ticks.end());
  return ticks;
}

}  // namespace pelvanor::views2d

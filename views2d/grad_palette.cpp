/*
 * Turns a palette's colour ticks into colour tables. InterpolateTicks is the core: each tick pair
 * fills a run of entries by rounded per-channel interpolation. GetColors normalises the positions
 * first and, when stepping, samples a table of StepCount + 1 entries. NormalizePositions keeps
 * positions one per colour and ascending, which InterpolateTicks and ColorAt rely on. The file
 * also holds the predefined tick sets and the 256 swatch colours.
 */
#include "views2d/grad_palette.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/number_text.h"

namespace pelvanor::views2d {

namespace {

// In the default rounding mode, nearbyint rounds half to even: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// The entry of count + 1 that a tick at position (percent) marks: floor(count x position / 100),
// where a product within 1e-9 below a whole entry counts as on it. Positions stored with 15
// digits (".csf") then mark the entries of the positions they stand for (33.3333333333333 of 15
// levels marks entry 5, as 100/3 does) for every count up to a million. Far-off positions stay
// far off without overflowing.
int TickEntry(int count, double position) {
  // The clamp keeps the cast to int from overflowing. Example: count 15 at 100/3 gives 5 even when
  // the product lands just below 5.
  return static_cast<int>(std::floor(std::clamp(count * position / 100 + 1e-9, -1e9, 1e9)));
}

// Example: 0 to 255 at t 0.5 is 127.5, which rounds to 128.
int Lerp(int c0, int c1, double t) { return RoundHalfEven(t * (c1 - c0) + c0); }

TColor LerpColour(TColor a, TColor b, double t) {
  return MakeTColor(Lerp(TColorRed(a), TColorRed(b), t), Lerp(TColorGreen(a), TColorGreen(b), t),
                    Lerp(TColorBlue(a), TColorBlue(b), t));
}

const std::array<std::vector<TColor>, 8>& PredefinedTicks() {
  static const std::array<std::vector<TColor>, 8> ticks = {{
      {MakeTColor(0, 0, 255), MakeTColor(0, 128, 0), MakeTColor(255, 255, 0), MakeTColor(255, 0, 0)},
      {MakeTColor(255, 0, 0), MakeTColor(255, 255, 0), MakeTColor(0, 128, 0), MakeTColor(0, 0, 255)},
      {MakeTColor(255, 255, 255), MakeTColor(0, 0, 0)},
      {MakeTColor(255, 0, 0), MakeTColor(255, 255, 255), MakeTColor(0, 0, 255)},
      {MakeTColor(0, 0, 255), MakeTColor(255, 255, 255), MakeTColor(255, 0, 0)},
      {MakeTColor(0, 25, 80), MakeTColor(37, 87, 255), MakeTColor(0, 185, 0), MakeTColor(255, 255, 0),
       MakeTColor(255, 72, 72), MakeTColor(255, 0, 255)},
      {MakeTColor(0, 0, 128), MakeTColor(0, 0, 255), MakeTColor(0, 255, 255), MakeTColor(0, 255, 0),
       MakeTColor(0, 128, 0), MakeTColor(255, 255, 0), MakeTColor(255, 0, 0), MakeTColor(128, 0, 128)},
      {MakeTColor(255, 0, 0), MakeTColor(255, 255, 0), MakeTColor(0, 255, 0), MakeTColor(0, 255, 255),
       MakeTColor(0, 0, 255), MakeTColor(128, 0, 128)},
  }};
  return ticks;
}

}  // namespace

arofintM InterpolateTicks(int count, const arofintM& colors, const arofdoubleM& positions) {
  if (count < 0) return {};
  arofintM result(count + 1, 0);
  // With enough colours, the first count + 1 are used as they are and positions are ignored.
  if (static_cast<int>(colors.size()) >= count + 1) {
    std::copy_n(colors.begin(), count + 1, result.begin());
    return result;
  }
  const std::size_t pairs = std::min(colors.size(), positions.size());
  for (std::size_t i = 0; i + 1 < pairs; ++i) {
    const int e = TickEntry(count, positions[i]);
    const int l = TickEntry(count, positions[i + 1]);
    // A pair whose later tick lies on an earlier entry is skipped. A pair on one entry just sets
    // that entry's colour.
    if (l < e) continue;
    if (l == e) {
      if (e >= 0 && e <= count) result[e] = colors[i];
      continue;
    }
    // Entries are clipped to 0..count. Example: count 10, blue at 0 and red at 50 fill entries
    // 0..5, with entry 5 red.
    for (int j = std::max(e, 0); j <= std::min(l, count); ++j)
      result[j] = LerpColour(colors[i], colors[i + 1], static_cast<double>(j - e) / (l - e));
  }
  return result;
}

void TGradPalette::CopyTo(TGradPalette& target) const {
  target.Colors = Colors;
  target.Positions = Positions;
  // Stepping is copied only between palettes with the same SteppingAllowed.
  if (target.SteppingAllowed == SteppingAllowed) {
    target.Stepped = Stepped;
    target.StepCount = StepCount;
  }
}

void TGradPalette::BuildColorTable250() { MakePalette(250, std::vector<TColor>(Colors.begin(), Colors.end()), ColorTable); }

arofintM TGradPalette::GetColors(int count) {
  NormalizePositions();
  const int n = StepCount;
  if (!Stepped || !SteppingAllowed || count < 1 || n < 2) return InterpolateTicks(count, Colors, Positions);
  const arofintM t = InterpolateTicks(n, Colors, Positions);
  arofintM result(count + 1);
  for (int i = 0; i <= count; ++i) {
    // Example: count 9 and StepCount 4 give s = 0,0,0,1,1,2,2,3,3,3. These pick entries 0, 1, 3
    // and 4 of the 5-entry table, so the first and last colours both appear.
    const int s = std::min(n - 1, static_cast<int>(std::floor(static_cast<double>(i) / count * n)));
    result[i] = t[RoundHalfEven(static_cast<double>(n) * s / (n - 1))];
  }
  return result;
}

void TGradPalette::NormalizePositions() {
  // Positions that are not one per colour, or not ascending, are respaced. Example: 3 colours give
  // 0, 50, 100; a single colour gets position 0.
  bool ordered = Positions.size() == Colors.size();
  for (std::size_t i = 0; ordered && i + 1 < Positions.size(); ++i) ordered = Positions[i] <= Positions[i + 1];
  if (ordered) return;
  const std::size_t n = Colors.size();
  Positions.assign(n, 0.0);
  for (std::size_t i = 0; n > 1 && i < n; ++i) Positions[i] = static_cast<double>(i) / (n - 1) * 100;
}

TColor TGradPalette::ColorAt(double position) const {
  TColor colour = 0;
  const std::size_t pairs = std::min(Colors.size(), Positions.size());
  for (std::size_t i = 0; i + 1 < pairs; ++i) {
    // Each enclosing pair overwrites, so a position on a shared tick takes the later pair's
    // colour.
    if (Positions[i] > position || position > Positions[i + 1]) continue;
    const double width = Positions[i + 1] - Positions[i];
    colour = LerpColour(Colors[i], Colors[i + 1], width > 0 ? (position - Positions[i]) / width : 0.0);
  }
  return colour;
}

void TGradPalette::SortTicks(int* selected, int* dragged) {
  auto remember = [&](int* index) {
    // Positions are remembered before sorting, because the indices move. After sorting, an index
    // follows by value to the first equal position.
    return index && *index >= 0 && *index < static_cast<int>(Positions.size()) ? Positions[*index] : NAN;
  };
  const double selectedAt = remember(selected), draggedAt = remember(dragged);
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Swapping only on a strict >, so equal positions keep their order.
    for (std::size_t i = 0; i + 1 < Positions.size() && i + 1 < Colors.size(); ++i)
      if (Positions[i] > Positions[i + 1]) {
        std::swap(Positions[i], Positions[i + 1]);
        std::swap(Colors[i], Colors[i + 1]);
        swapped = true;
      }
  }
  auto follow = [&](int* index, double at) {
    if (std::isnan(at)) return;
    *index = static_cast<int>(std::find(Positions.begin(), Positions.end(), at) - Positions.begin());
  };
  follow(selected, selectedAt);
  follow(dragged, draggedAt);
}

void TGradPalette::LoadPredefined(int index) {
  if (index < 0 || index >= static_cast<int>(PredefinedTicks().size())) return;
  const auto& ticks = PredefinedTicks()[index];
  Colors.assign(ticks.begin(), ticks.end());
  // Clearing forces NormalizePositions to respace the new ticks evenly.
  Positions.clear();
  NormalizePositions();
}

arofintM BuildSwatchColors() {
  arofintM s = {MakeTColor(255, 255, 255), MakeTColor(0, 255, 255), MakeTColor(255, 0, 255), MakeTColor(0, 0, 255),
                MakeTColor(255, 255, 0),   MakeTColor(0, 255, 0),   MakeTColor(255, 0, 0),   MakeTColor(128, 128, 128),
                MakeTColor(160, 160, 164), MakeTColor(255, 251, 240)};
  // 20 greys, from 14 up to 242 in steps of 12.
  for (int k = 0; k < 20; ++k) s.push_back(MakeTColor(14 + 12 * k, 14 + 12 * k, 14 + 12 * k));
  // Channel weights of the 18 hue blocks: 3 full, 2 two thirds, 1 one third, 0 none.
  static const int weights[18][3] = {{3, 3, 0}, {2, 3, 0}, {1, 3, 0}, {0, 3, 0}, {0, 3, 1}, {0, 3, 2},
                                     {0, 3, 3}, {0, 2, 3}, {0, 1, 3}, {0, 0, 3}, {1, 0, 3}, {2, 0, 3},
                                     {3, 0, 3}, {3, 0, 2}, {3, 0, 1}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}};
  // For k = 0..5, a full channel shades from 80 to 255 and an empty one stays 0. Tints lift an
  // empty channel from 37 to 212.
  auto shade = [](int w, int k) { return w == 3 ? 80 + 35 * k : w == 2 ? 50 + 24 * k : w == 1 ? 25 + 12 * k : 0; };
  auto tint = [](int w, int k) { return w == 3 ? 255 : w == 2 ? 170 + 14 * k : w == 1 ? 87 + 28 * k : 37 + 35 * k; };
  for (const auto& w : weights) {
    for (int k = 0; k < 6; ++k) s.push_back(MakeTColor(shade(w[0], k), shade(w[1], k), shade(w[2], k)));
    for (int k = 0; k < 6; ++k) s.push_back(MakeTColor(tint(w[0], k), tint(w[1], k), tint(w[2], k)));
  }
  // 10 + 20 + 18 × 12 + 10 = 256 colours, the full 16 × 16 grid.
  for (TColor c : {MakeTColor(166, 202, 240), MakeTColor(192, 220, 192), MakeTColor(192, 192, 192),
                   MakeTColor(0, 128, 128), MakeTColor(128, 0, 128), MakeTColor(0, 0, 128), MakeTColor(128, 128, 0),
                   MakeTColor(0, 128, 0), MakeTColor(128, 0, 0), MakeTColor(0, 0, 0)})
    s.push_back(c);
  return s;
}

std::string PositionsText(const arofdoubleM& positions) {
  std::string text;
  // Exact decimals are used so that reading the text back gives the same doubles.
  for (std::size_t i = 0; i < positions.size(); ++i) text += (i > 0 ? " " : "") + FormatNumberExact(positions[i]);
  return text;
}

}  // namespace pelvanor::views2d

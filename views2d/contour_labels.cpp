/*
 * Gives isolines distinct colours, picks and formats the levels to label, and places the labels on
 * a raster of the picture. The distinct colours let each raster pixel name one level. For each
 * labelled level, PlaceIsolineLabels collects the pixels where a text box is crossed cleanly by
 * that level's line, grows those boxes with Enlarge, and picks up to four with Choose. It then
 * marks the picks in the raster so that later levels treat them as taken.
 */
#include "views2d/contour_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "views2d/contour_colour_bar.h"
#include "views2d/contour_levels.h"

namespace pelvanor::views2d {

namespace {

constexpr TColor White = 16777215;

// A colour clashes with white (when asked), with any fill colour, or with the colour of any
// earlier shown line j < i; a j past the flags counts as shown.
bool Clashes(TColor c, bool whiteClashes, const arofintM& fill, const arofintM& line, const arofboolM& flags, std::size_t i) {
  if (whiteClashes && c == White) return true;
  if (std::find(fill.begin(), fill.end(), c) != fill.end()) return true;
  for (std::size_t j = 0; j < i; ++j)
    if ((j >= flags.size() || flags[j]) && line[j] == c) return true;
  return false;
}

TColor Walk(TColor start, int step, bool whiteClashes, const arofintM& fill, const arofintM& line, const arofboolM& flags,
            std::size_t i) {
  TColor c = start;
  while (Clashes(c, whiteClashes, fill, line, flags, i)) {
    const TColor next = NudgeColor(c, step);
    // The walk stops once a nudge no longer changes the colour, as at 255 or 0 in every channel,
    // and may then return a clashing colour.
    if (next == c) break;
    c = next;
  }
  return c;
}

// The box of a candidate: half sizes along and across the line, and the band around the centre.
struct Box {
  int along, across, band;
};

class LabelSearch {
 public:
  LabelSearch(const LabelRaster& raster, int label) : r_(raster), label_(label) {}

  // Checks 1 to 3 for a box centred at (c, r): horizontal boxes have the line enter through the
  // left and right edges, turned boxes through the top and bottom edges.
  bool Fits(int c, int r, const Box& b, bool vertical) const {
    // along follows the line's expected direction and across runs at right angles to it; for
    // turned boxes the two swap between rows and columns.
    const auto at = [&](int along, int across) { return vertical ? r_.At(c + across, r + along) : r_.At(c + along, r + across); };
    const int alongLimit = vertical ? r_.height : r_.width, acrossLimit = vertical ? r_.width : r_.height;
    const int a0 = vertical ? r : c, x0 = vertical ? c : r;
    if (a0 - b.along < 0 || a0 + b.along >= alongLimit || x0 - b.across < 0 || x0 + b.across >= acrossLimit) return false;
    // Each end of the box is checked over the narrow band, then over the full width. Each must
    // hold exactly one pixel of this label and none of another. With across 6 and band 2, the line
    // crosses rows -2..2 once, and rows -6..6 only that once.
    for (int span : {b.band, b.across}) {
      for (int side : {-b.along, b.along}) {
        int hits = 0;
        for (int k = -span; k <= span; ++k) {
          const int v = at(side, k);
          if (v == label_) ++hits;
          else if (v >= 0) return false;
        }
        if (hits != 1) return false;
      }
    }
    // The long sides may hold no labelled pixel at all, this level's included, so the line leaves
    // only through the ends.
    for (int edge : {-b.across, b.across})
      for (int k = -b.along; k <= b.along; ++k)
        if (at(k, edge) >= 0) return false;
    return true;
  }

  void Collect(std::vector<tmet>& candidates, const Box& first, bool vertical) const {
    // Centres stay three half-sizes from the raster edges: with box {30, 9, 3} on a 400 x 300
    // raster, horizontal centres lie in columns 90..310 and rows 27..273.
    const int a = first.along * 3, x = first.across * 3;
    for (int row = 0; row < r_.height; ++row) {
      for (int column = 0; column < r_.width; ++column) {
        if (r_.At(column, row) != label_) continue;
        const int along = vertical ? row : column, across = vertical ? column : row;
        const int alongLimit = vertical ? r_.height : r_.width, acrossLimit = vertical ? r_.width : r_.height;
        if (along < a || along > alongLimit - a || across < x || across > acrossLimit - x) continue;
        if (!Fits(column, row, first, vertical)) continue;
        tmet t;
        t.column = column;
        t.row = row;
        t.vertical = vertical;
        candidates.push_back(t);
      }
    }
  }

 private:
  const LabelRaster& r_;
  int label_;
};

void Enlarge(const LabelSearch& search, std::vector<tmet>& candidates, Box box) {
  // Each pass doubles all three sizes. A candidate that still fits gains a level, and one that
  // fails is marked done and not tried again. The passes end after two rounds or when nothing
  // fits.
  for (int step = 0; step < 2; ++step) {
    box = {box.along * 2, box.across * 2, box.band * 2};
    bool passed = false;
    for (tmet& t : candidates) {
      if (t.done) continue;
      if (search.Fits(t.column, t.row, box, t.vertical)) {
        ++t.level;
        passed = true;
      } else {
        t.done = true;
      }
    }
    if (!passed) break;
  }
}

bool FarEnough(const tmet& a, const tmet& b, int width, int height) {
  const int dr = std::abs(a.row - b.row), dc = std::abs(a.column - b.column);
  // On a 200 x 100 raster, two places are far enough apart when rows differ by over 20 and columns
  // by over 20, or columns by over 40 and rows by over 10.
  return (dr > height / 5 && dc > width / 10) || (dc > width / 5 && dr > height / 10);
}

std::vector<tmet*> Choose(std::vector<tmet>& candidates, int width, int height) {
  std::vector<tmet*> chosen;
  int n = 0;
  for (const tmet& t : candidates) n = std::max(n, t.level);
  if (candidates.empty()) return chosen;
  tmet* first = nullptr;
  double best = 1e300;
  for (tmet& t : candidates) {
    const double d = std::hypot(t.column - width / 2.0, t.row - height / 2.0);
    // The first pick is the candidate with the highest level nearest the raster centre.
    if (t.level == n && d < best) {
      best = d;
      first = &t;
    }
  }
  first->used = true;
  chosen.push_back(first);
  while (chosen.size() < 4) {
    tmet* pick = nullptr;
    double farthest = -1;
    for (tmet& t : candidates) {
      if (t.level != n || t.used) continue;
      double sum = 0;
      bool ok = true;
      for (const tmet* c : chosen) {
        ok = ok && FarEnough(t, *c, width, height);
        sum += std::hypot(t.column - c->column, t.row - c->row);
      }
      // Among candidates at level n that are far enough from every pick, the one with the largest
      // summed distance to the picks wins.
      if (ok && sum > farthest) {
        farthest = sum;
        pick = &t;
      }
    }
    if (pick) {
      pick->used = true;
      chosen.push_back(pick);
    } else if (n > 1) {
      --n;
    } else {
      break;
    }
  }
  return chosen;
}

}  // namespace

TColor NudgeColor(TColor c, int step) {
  const auto channel = [step](int v) { return std::clamp(v + step, 0, 255); };
  return MakeTColor(channel(TColorRed(c)), channel(TColorGreen(c)), channel(TColorBlue(c)));
}

void MakeLineColorsDistinct(const arofintM& fill, arofintM& line, const arofboolM& flags) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i < flags.size() && !flags[i]) continue;
    const TColor s = line[i];
    const TColor up = Walk(s, +1, true, fill, line, flags, i);
    const TColor down = Walk(s, -1, false, fill, line, flags, i);
    // A walk up stuck on a clash (white cannot grow) leaves the way down.
    const bool upStuck = Clashes(up, true, fill, line, flags, i);
    // Down is chosen only when its colour is above 0 and it is either closer in packed value or
    // the walk up still clashes.
    line[i] = (upStuck || std::abs(down - s) < std::abs(up - s)) && down > 0 ? down : up;
  }
}

std::vector<LevelLabel> LabelLevels(const ContourMap& map) {
  arofdoubleM values = map.Levels;
  for (double& v : values) v *= map.ValueFactor;
  RoundLevels(values, map.LogScale ? 0.1 : 0.03);
  std::vector<int> shown;
  for (std::size_t i = 0; i < values.size() && i < map.LineColors.size(); ++i)
    if (i >= map.LineVisible.size() || map.LineVisible[i]) shown.push_back(static_cast<int>(i));
  int k = 1;
  if (shown.size() > 10) {
    for (k = 2;; ++k) {
      // k tests the level index, not the position among shown levels: with shown levels 0..11, k =
      // 2 keeps 0, 2, .., 10, which is six labels.
      const auto count = std::count_if(shown.begin(), shown.end(), [k](int i) { return i % k == 0; });
      if (count >= 1 && count <= 9) break;
    }
  }
  std::vector<LevelLabel> labels;
  for (int i : shown)
    if (i % k == 0) labels.push_back({i, FormatLevelLabel(values[i]), map.LineColors[i]});
  return labels;
}

std::vector<tmet> PlaceIsolineLabels(LabelRaster& raster, const std::vector<LevelLabel>& labels, const LabelMetrics& metrics) {
  std::vector<tmet> placed;
  if (raster.width < 10 || raster.height < 10) return placed;
  for (std::size_t li = 0; li < labels.size(); ++li) {
    const auto [tw, th] = metrics(labels[li].text);
    // Boxes are 1.5 times the text size: a 40 x 12 text gives W = 60, H = 18 and box {30, 9, 3}.
    const int W = static_cast<int>(std::nearbyint(tw * 1.5)), H = static_cast<int>(std::nearbyint(th * 1.5));
    const Box box{W / 2, H / 2, std::max(1, H / 6)};
    // li is the raster value of this level's line, since the raster indexes colours in label-list
    // order.
    const LabelSearch search(raster, static_cast<int>(li));
    std::vector<tmet> candidates;
    search.Collect(candidates, box, false);
    Enlarge(search, candidates, box);
    // Turned boxes are added only when three or fewer horizontal candidates remain, and Enlarge
    // then runs over the merged list again.
    if (candidates.size() <= 3) {
      std::vector<tmet> turned;
      search.Collect(turned, box, true);
      candidates.insert(candidates.end(), turned.begin(), turned.end());
      Enlarge(search, candidates, box);
    }
    // Choose returns pointers into candidates, so each pick is copied into placed before
    // candidates goes out of scope.
    for (tmet* t : Choose(candidates, raster.width, raster.height)) {
      t->text = labels[li].text;
      t->colour = labels[li].colour;
      placed.push_back(*t);
      // The rectangle marked is the unenlarged box, with width and height swapped for turned
      // labels. Filled with li, it fails any later level's Fits.
      const int halfWidth = t->vertical ? H / 2 : W / 2, halfHeight = t->vertical ? W / 2 : H / 2;
      for (int r = std::max(0, t->row - halfHeight); r <= std::min(raster.height - 1, t->row + halfHeight); ++r)
        for (int c = std::max(0, t->column - halfWidth); c <= std::min(raster.width - 1, t->column + halfWidth); ++c)
          raster.Set(c, r, static_cast<int>(li));
    }
  }
  return placed;
}

}  // namespace pelvanor::views2d

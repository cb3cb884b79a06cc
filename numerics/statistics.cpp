/*
 * Statistics of double arrays: count, sum and mean of non-missing values, a robust and a trimmed
 * mean that repeatedly drop the value farthest from the current mean, and extremes over one or
 * more rows with sign filters. FarthestRemover sorts once and keeps a running long double sum, so
 * each removal only compares the two ends.
 */
#include "numerics/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace pelvanor {
namespace {

enum class TieRule { FirstInArray, LastInArray };

// Working set for the "remove the element farthest from the mean" loops. The farthest element
// is always among the smallest or the largest values, so the elements are sorted once and
// removed from either end. Equal values form one group whose members are kept in array order,
// so that the tie rule can pick the first or last of them.
class FarthestRemover {
 public:
  // Items are sorted by value then index; only the end groups low_ and high_ lose members, so
  // every group between them stays whole.
  FarthestRemover(const arofdoubleM& values, const std::vector<int>& indices, TieRule rule) : rule_(rule) {
    items_.reserve(indices.size());
    for (int i : indices) items_.push_back({values[i], i});
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.value < b.value || (a.value == b.value && a.index < b.index); });
    for (size_t i = 0; i < items_.size(); ++i) {
      if (groups_.empty() || items_[i].value != groups_.back().value) groups_.push_back({items_[i].value, i, i});
      groups_.back().end = i + 1;
      sum_ += items_[i].value;
    }
    count_ = items_.size();
    high_ = groups_.empty() ? 0 : groups_.size() - 1;
  }

  size_t Count() const { return count_; }
  double Mean() const { return static_cast<double>(sum_ / static_cast<long double>(count_)); }
  // With one element left the low group holds it, since emptied end groups move low_ and high_
  // inward.
  double AnyValue() const { return groups_[low_].value; }

  void RemoveFarthest() {
    const double m = Mean();
    bool fromLow = true;
    // Equal ends mean all remaining values are equal, so either end will do.
    if (low_ != high_) {
      const double dLow = std::fabs(groups_[low_].value - m);
      const double dHigh = std::fabs(groups_[high_].value - m);
      if (dLow != dHigh) {
        fromLow = dLow > dHigh;
      } else if (rule_ == TieRule::FirstInArray) {
        // On a tie FirstInArray removes the end whose first remaining member comes earlier in the
        // array; begin tracks that member because removals advance it.
        fromLow = items_[groups_[low_].begin].index < items_[groups_[high_].begin].index;
      } else {
        // LastInArray removes the end whose last remaining member comes later.
        fromLow = items_[groups_[low_].end - 1].index > items_[groups_[high_].end - 1].index;
      }
    }
    Group& g = groups_[fromLow ? low_ : high_];
    sum_ -= g.value;
    --count_;
    if (rule_ == TieRule::FirstInArray) ++g.begin; else --g.end;
    if (g.begin == g.end) {
      if (fromLow) ++low_; else --high_;
    }
  }

 private:
  struct Item {
    double value;
    int index;
  };
  struct Group {
    double value;
    size_t begin, end;  // members in items_, in array order
  };
  TieRule rule_;
  std::vector<Item> items_;
  std::vector<Group> groups_;
  size_t low_ = 0, high_ = 0;
  size_t count_ = 0;
  long double sum_ = 0.0L;
};

template <typename Qualifies, typename Better>
double Extreme(std::span<const arofdoubleM> rows, double sentinel, Qualifies qualifies, Better better) {
  bool found = false;
  double best = sentinel;
  for (const arofdoubleM& row : rows) {
    for (double v : row) {
      if (IsMissing(v) || !qualifies(v)) continue;
      // found lets the first qualifying value replace the sentinel whatever the comparison says;
      // with none the sentinel is returned.
      if (!found || better(v, best)) best = v;
      found = true;
    }
  }
  return best;
}

// Modes 1 and 2 rank by distance from zero: for [-5, -1, 2, 7] FindMax gives 7 and -5, FindMin
// gives 2 and -1; zero never qualifies; other modes return 0.
double FindMaxRows(std::span<const arofdoubleM> rows, int mode) {
  const auto larger = [](double a, double b) { return a > b; };
  const auto smaller = [](double a, double b) { return a < b; };
  switch (mode) {
    case 0: return Extreme(rows, NoMaxFound, [](double) { return true; }, larger);
    case 1: return Extreme(rows, NoMaxFound, [](double v) { return v > 0.0; }, larger);
    case 2: return Extreme(rows, NoMinFound, [](double v) { return v < 0.0; }, smaller);
    default: return 0.0;
  }
}

double FindMinRows(std::span<const arofdoubleM> rows, int mode) {
  const auto larger = [](double a, double b) { return a > b; };
  const auto smaller = [](double a, double b) { return a < b; };
  switch (mode) {
    case 0: return Extreme(rows, NoMinFound, [](double) { return true; }, smaller);
    case 1: return Extreme(rows, NoMaxFound, [](double v) { return v > 0.0; }, smaller);
    case 2: return Extreme(rows, NoMinFound, [](double v) { return v < 0.0; }, larger);
    default: return 0.0;
  }
}

}  // namespace

int CountValid(const arofdoubleM& values) {
  return static_cast<int>(std::count_if(values.begin(), values.end(), [](double v) { return !IsMissing(v); }));
}

double SumOfValid(const arofdoubleM& values) {
  long double sum = 0.0L;
  for (double v : values)
    if (!IsMissing(v)) sum += v;
  return static_cast<double>(sum);
}

double MeanOfValid(const arofdoubleM& values) {
  const int count = CountValid(values);
  return count == 0 ? MissingValue : SumOfValid(values) / count;
}

double RobustMean(const arofdoubleM& values) {
  std::vector<int> valid;
  for (size_t i = 0; i < values.size(); ++i)
    if (!IsMissing(values[i])) valid.push_back(static_cast<int>(i));
  if (valid.empty()) return MissingValue;
  // Two values are averaged, since the removal loop would keep only one of them.
  if (valid.size() == 1) return values[valid[0]];
  if (valid.size() == 2) return (values[valid[0]] + values[valid[1]]) / 2.0;
  // Example: [4, 0, 2] has mean 2 with 0 and 4 tied; 4 comes first and goes, then 0 and 2 tie
  // about 1 and 0 goes, leaving 2.
  FarthestRemover set(values, valid, TieRule::FirstInArray);
  while (set.Count() > 1) set.RemoveFarthest();
  return set.AnyValue();
}

double TrimmedMean(const arofdoubleM& values, double fraction) {
  if (values.empty()) return MissingValue;
  // Any NaN returns NaN at once, before the values are sorted.
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
    return std::numeric_limits<double>::quiet_NaN();
  // Unlike the other means, every element counts here, MissingValue included.
  std::vector<int> all(values.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  FarthestRemover set(values, all, TieRule::LastInArray);
  // Example: five values with fraction 0.5 give limit 2, and the mean of the last two is returned;
  // fraction 1 drops one value, fraction 0 keeps one.
  const double limit = fraction * static_cast<double>(values.size() - 1);
  while (true) {
    const size_t k = set.Count();
    const double mean = set.Mean();
    if (k <= 1) return mean;
    set.RemoveFarthest();
    if (!(static_cast<double>(k) > limit)) return mean;
  }
}

double FindMax(const arofdoubleM& values, int mode) { return FindMaxRows(std::span(&values, 1), mode); }
double FindMin(const arofdoubleM& values, int mode) { return FindMinRows(std::span(&values, 1), mode); }
double FindMax2D(const ararofdoubleM& values, int mode) { return FindMaxRows(values, mode); }
double FindMin2D(const ararofdoubleM& values, int mode) { return FindMinRows(values, mode); }

}  // namespace pelvanor

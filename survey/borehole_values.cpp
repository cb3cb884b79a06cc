/*
 * Derives the values logs are drawn with, in three passes over the list, and converts a column's
 * layers between list form and editor form. In editor form, ThicknessesFromBottoms keeps
 * Thicknesses in step with Bottoms.
 */
#include "survey/borehole_values.h"

#include <algorithm>
#include <cmath>

#include "numerics/statistics.h"

namespace pelvanor::survey {
namespace {

// The natural logarithm of every value; values <= 0 take the logarithm of the smallest positive
// value so that the limits stay finite.
void TakeLogarithms(arofcomplexM& samples) {
  // 0 means no positive value found yet. Values -1, 2, 5 give 2, so -1 shows as ln 2; when no
  // value is positive, every sample shows 0.
  double smallestPositive = 0;
  for (const complexM& s : samples)
    if (s.im > 0 && (smallestPositive == 0 || s.im < smallestPositive)) smallestPositive = s.im;
  for (complexM& s : samples) {
    const double v = s.im > 0 ? s.im : smallestPositive;
    s.im = v > 0 ? std::log(v) : 0.0;
  }
}

template <class T>
std::vector<T> Resized(std::vector<T> v, std::size_t n) {
  // New entries are value-initialised, so added layers get, for example, empty names.
  v.resize(n);
  return v;
}

// Each entry twice: per-layer entries to per-pair entries.
template <class T>
std::vector<T> Doubled(const std::vector<T>& perLayer) {
  std::vector<T> perPair;
  perPair.reserve(perLayer.size() * 2);
  for (const T& v : perLayer) {
    perPair.push_back(v);
    perPair.push_back(v);
  }
  return perPair;
}

// Entry 2j of each pair; missing entries take the fallback.
template <class T>
std::vector<T> EveryOther(const std::vector<T>& perPair, std::size_t n, const T& fallback) {
  std::vector<T> perLayer(n, fallback);
  // Entries past the end of perPair keep the fallback; 3 pair entries with n = 2 give entries 0
  // and 2.
  for (std::size_t j = 0; j < n && 2 * j < perPair.size(); ++j) perLayer[j] = perPair[2 * j];
  return perLayer;
}

}  // namespace

void PrepareCarotageValues(arcar& list) {
  for (carotagedata& log : list) {
    log.ShownSamples = log.Samples;
    log.ShownMin = NoShownMin;
    log.ShownMax = NoShownMax;
    if (log.LogScale) TakeLogarithms(log.ShownSamples);
    arofdoubleM values;
    for (const complexM& s : log.ShownSamples) values.push_back(s.im);
    // Under LogScale, Reference is taken from the logarithms, so norming subtracts in log space.
    log.Reference = RobustMean(values);
  }
  for (carotagedata& log : list)
    if (log.Norming == 1 || log.Norming == 2)
      for (complexM& s : log.ShownSamples) s.im -= log.Reference;
  for (carotagedata& log : list)
    for (const complexM& s : log.ShownSamples) {
      log.ShownMin = std::min(log.ShownMin, s.im);
      log.ShownMax = std::max(log.ShownMax, s.im);
    }
}

void SamplesToLayers(carotagedata& log) {
  // An odd last sample is dropped: pair depths 0, 3, 3, 7 give Bottoms 3, 7 and Thicknesses 3, 4.
  const std::size_t n = log.Samples.size() / 2;
  log.Bottoms.assign(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) log.Bottoms[j] = log.Samples[2 * j + 1].re;
  log.LayerNames = EveryOther(log.LayerNames, n, std::string());
  if (log.Kind == 3) {
    log.Colors.assign(n, 0x00FF0000);  // pure blue as 0x00BBGGRR
    log.Patterns.assign(n, 1);
  } else {
    log.Colors = EveryOther(log.Colors, n, 0);
    log.Patterns = EveryOther(log.Patterns, n, 0);
  }
  ThicknessesFromBottoms(log);
}

arofdoubleM PairDepthsFromBottoms(const arofdoubleM& bottoms) {
  arofdoubleM depths;
  depths.reserve(bottoms.size() * 2);
  for (std::size_t j = 0; j < bottoms.size(); ++j) {
    // The top of layer j is the previous bottom, and the first layer's top is 0: bottoms 3, 7 give
    // 0, 3, 3, 7.
    depths.push_back(j == 0 ? 0.0 : bottoms[j - 1]);
    depths.push_back(bottoms[j]);
  }
  return depths;
}

void LayersToSamples(carotagedata& log) {
  const arofdoubleM depths = PairDepthsFromBottoms(log.Bottoms);
  log.Samples.resize(depths.size());
  // Only the depths are rewritten; pairs that stay keep their values.
  for (std::size_t i = 0; i < depths.size(); ++i) log.Samples[i].re = depths[i];
  const std::size_t n = log.Bottoms.size();
  // Per-layer entries are first cut or padded to one per bottom, then doubled to one per pair.
  log.Colors = Doubled(Resized(log.Colors, n));
  log.Patterns = Doubled(Resized(log.Patterns, n));
  log.LayerNames = Doubled(Resized(log.LayerNames, n));
}

void BottomsFromThicknesses(carotagedata& log) {
  log.Bottoms.resize(log.Thicknesses.size());
  double sum = 0;
  // Thicknesses 3, 4 give Bottoms 3, 7, and ThicknessesFromBottoms turns them back into 3, 4.
  for (std::size_t i = 0; i < log.Thicknesses.size(); ++i) log.Bottoms[i] = sum += log.Thicknesses[i];
}

void ThicknessesFromBottoms(carotagedata& log) {
  log.Thicknesses.resize(log.Bottoms.size());
  for (std::size_t i = 0; i < log.Bottoms.size(); ++i)
    log.Thicknesses[i] = log.Bottoms[i] - (i == 0 ? 0.0 : log.Bottoms[i - 1]);
}

}  // namespace pelvanor::survey

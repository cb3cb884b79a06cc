#pragma once
// Display values of borehole logs and the two forms of a column's layers. List form: n layers are
// 2n (depth, value) pairs in Samples, pair 2j the top and pair 2j+1 the bottom of layer j, with
// Colors, Patterns and LayerNames per pair. Editor form: one Bottoms, Thicknesses, Colors,
// Patterns and LayerNames entry per layer. Pure functions on plain records.

#include "data/project_records.h"

namespace pelvanor::survey {

using data::arcar;
using data::carotagedata;

inline constexpr double NoShownMin = 1e19;
inline constexpr double NoShownMax = -1e19;

// Fills ShownSamples, Reference, ShownMin and ShownMax of every log: the samples, as natural
// logarithms under LogScale (a value <= 0 shows as the logarithm of the log's smallest positive
// value, 0 when it has none), minus their robust mean when Norming is 1 or 2. A log without
// samples gets the limits 1e19 / -1e19 and Reference MissingValue.
void PrepareCarotageValues(arcar& list);

// List form to editor form; kind 3 layers become pure blue with pattern 1.
void SamplesToLayers(carotagedata& log);
// Editor form to list form; pair values are kept, new pairs get 0.
void LayersToSamples(carotagedata& log);

// The list-form pair depths for the given layer bottoms: 0, b0, b0, b1, ..., b(n-1).
arofdoubleM PairDepthsFromBottoms(const arofdoubleM& bottoms);

// Bottoms as the running sum of Thicknesses, and its inverse.
void BottomsFromThicknesses(carotagedata& log);
void ThicknessesFromBottoms(carotagedata& log);

}  // namespace pelvanor::survey

#pragma once
// The borehole editor's rules on its logs (editor form: one Thicknesses, Bottoms, Colors,
// Patterns and LayerNames entry per layer): layer insert, delete and bottom edits, the logs on the
// section shown and stepping through them, removal and sorting. Pure functions on plain records.

#include <optional>
#include <string>
#include <string_view>

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// The largest thickness, bottom or position the layer table takes, in display units.
inline constexpr double MaxLayerEntry = 10000;

// A thickness or bottom typed into the layer table: a number from 0 to MaxLayerEntry. Negative
// thicknesses would break the order of the bottoms, so they are refused like any bad text.
std::optional<double> ParseLayerEntry(std::string_view text);

// Why text that ParseLayerEntry refuses is refused, naming the table column caption it was typed
// into ("\"H\" must lie between 0 and 10000."); empty when ParseLayerEntry takes it.
std::string LayerEntryRefusal(std::string_view caption, std::string_view text);

// Why text is refused as the bottom of layer in the table (display units: the log's bottoms times
// displayFactor): LayerEntryRefusal's, else one naming the bottoms above and below that it must
// lie between ("\"Z\" must be above 5 and below 20."); empty when the order takes it.
std::string LayerBottomRefusal(std::string_view caption, std::string_view text, const carotagedata& log, int layer,
                               double displayFactor);

// A new lithology column at position on the section: one layer of thickness 0, colour 0,
// pattern 0, no name; not located on any node row or column (NodeRow, NodeColumn -1).
carotagedata NewBoreholeColumn(double position);

// Makes log an empty lithology column (kind 2, no samples, the single layer above).
void MakeEmptyLithologyColumn(carotagedata& log);

// Inserts a layer after layer: it has thickness 0 and the colour, pattern and name of that layer;
// the bottoms are recomputed. layer is clamped to the existing layers.
void InsertLayerAfter(carotagedata& log, int layer);

// Deletes layer; false (nothing changes) when the log has fewer than two layers or layer does not
// exist. The bottoms are recomputed.
bool DeleteLayer(carotagedata& log, int layer);

// Sets the thickness of layer and recomputes the bottoms; false when layer does not exist.
bool SetLayerThickness(carotagedata& log, int layer, double thickness);

// Sets the bottom of layer when 0 <= depth, depth is below the bottom of the layer above and above
// the bottom of the layer below (strictly); the thicknesses follow. False otherwise, unchanged.
bool SetLayerBottom(carotagedata& log, int layer, double depth);

// The logs on the section shown (OnSection) and stepping through them. NextShown and PrevShown
// give current when there is no further log on the section in that direction.
int ShownCount(const arcar& list);
int FirstShown(const arcar& list);
int NextShown(const arcar& list, int current);
int PrevShown(const arcar& list, int current);

// Removes the current log when the list holds at least two logs; returns the index (after the
// removal) of the log to show next: the nearest on the section before it, else after it, else -1.
// Returns current unchanged when nothing is removed.
int RemoveBorehole(arcar& list, int current);

// Sorts the list by Position, ascending; equal positions keep their order.
void SortByPosition(arcar& list);

}  // namespace pelvanor::survey

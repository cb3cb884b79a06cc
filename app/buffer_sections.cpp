/*
 * Builds the section maps of "Sections from buffer" from the stored buffer models. BufferSections
 * cuts the mesh's node coordinates for the chosen plane once. For each usable slot it then cuts
 * that slot's cells of the active parameter and turns them into node values through
 * CellsToNodeGrid. BufferItemCaption and BufferSlotFilled read one slot through at(), so a slot
 * outside StoredModels throws std::out_of_range.
 */
#include "app/buffer_sections.h"

#include "model/model_planes.h"
#include "view3d/node_values.h"

using namespace pelvanor;

ararofdoubleM CellsToNodeGrid(const ararofdoubleM& cells, bool log) {
  if (cells.empty() || cells[0].empty()) return {};
  const int n = static_cast<int>(cells.size()), m = static_cast<int>(cells[0].size());
  // A 3 x 2 cell plane gives a 4 x 3 node grid. PlaneNodeMean gets the whole cell plane and each
  // node's indices and computes that node.
  ararofdoubleM nodes(n + 1, arofdoubleM(m + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= m; ++j) nodes[i][j] = PlaneNodeMean(cells, i, j, log);
  return nodes;
}

std::string BufferItemCaption(const model::ModelState& state, int slot) {
  const std::string& name = state.StoredModels.at(slot).Name;
  // The caption counts from one, so slot 0 without a name reads "Model 1".
  return name.empty() ? "Model " + std::to_string(slot + 1) : name;
}

bool BufferSlotFilled(const model::ModelState& state, int slot) { return !state.StoredModels.at(slot).Filled.empty(); }

std::vector<BufferSection> BufferSections(const model::ModelState& state) {
  std::vector<BufferSection> sections;
  const int p = state.ActiveParameter;
  if (p < 0 || p >= model::kParameterCount) return sections;
  ararofcomplexM nodes;
  // The coordinates do not depend on the slot, so they are cut once here and copied into every
  // section.
  model::ExtractPlaneCoords(state.SectionPlaneKind, state.SectionPlaneIndex, state.ModelNodes, nodes);
  for (int slot = 0; slot < model::kStoredModelSlots; ++slot) {
    const model::StoredModel& stored = state.StoredModels[slot];
    if (stored.Filled.empty() || stored.Values[p].empty()) continue;
    ararofdoubleM plane;
    model::ExtractPlaneValues(state.SectionPlaneKind, state.SectionPlaneIndex, stored.Values[p], plane);
    ararofdoubleM values = CellsToNodeGrid(plane, state.ColorScaleLog[p]);
    // A plane whose node grid differs in size from the coordinate grid is skipped, so Nodes and
    // Values of each section always match. The empty check comes before values[0] is read.
    if (values.size() != nodes.size() || values.empty() || values[0].size() != nodes[0].size()) continue;
    BufferSection s;
    s.Slot = slot;
    s.Nodes = nodes;
    s.Values = std::move(values);
    s.Title = std::string(model::ParameterName[p]) + " contour-section";
    sections.push_back(std::move(s));
  }
  return sections;
}

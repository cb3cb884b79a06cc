/*
 * Builds the text rows of the positions table and writes edited x or y cells back into the logs,
 * one edit at a time in the given order.
 */
#include "survey/borehole_positions.h"

#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace pelvanor::survey {

std::vector<std::array<std::string, 3>> PositionRows(const arcar& list) {
  std::vector<std::array<std::string, 3>> rows;
  rows.reserve(list.size());
  for (const auto& log : list) rows.push_back({log.Title, FormatNumber(log.X, 1, 1), FormatNumber(log.Y, 1, 1)});
  return rows;
}

bool ApplyPositionEdits(arcar& list, const std::vector<PositionEdit>& edits) {
  bool changed = false;
  for (const auto& edit : edits) {
    // Edits outside the list, or in the title column, are ignored.
    if (edit.Row < 0 || edit.Row >= static_cast<int>(list.size()) || (edit.Column != 1 && edit.Column != 2)) continue;
    const double value = ParseNumber(edit.Text);
    if (IsMissing(value)) continue;
    carotagedata& log = list[static_cast<std::size_t>(edit.Row)];
    double& target = edit.Column == 1 ? log.X : log.Y;
    // An edit counts as a change only when the parsed value differs from the stored one.
    changed = changed || target != value;
    target = value;
  }
  return changed;
}

}  // namespace pelvanor::survey

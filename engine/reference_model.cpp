/*
 * Fills the reference vector of the active field's smoothing term by ReferenceKind, sized to the
 * group count except when an existing vector is copied.
 */
#include "engine/reference_model.h"

#include "engine/cell_groups.h"

namespace engine {

void BuildReferenceModel(const EngineState& state, arofsinglem& out) {
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(state.Inversion.GroupCount);
  switch (state.ReferenceKind) {
    case 0:
      out.assign(groups, static_cast<float>(ModelToGroupValue(state, f, 0.0)));
      break;
    case 1: {
      const arofsinglem& x = state.Inversion.GroupVector[f];
      double sum = 0.0;
      for (float v : x) sum += v;
      // The sum is kept in double, and an empty group vector gives 0 instead of a division by
      // zero.
      out.assign(groups, x.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(x.size())));
      break;
    }
    case 2:
      if (&out != &state.Inversion.ReferenceVector[f]) out = state.Inversion.ReferenceVector[f];
      break;
    case 3:
      out = state.InversionRun.PreviousVector[f];
      break;
    default:
      break;
  }
}

}  // namespace engine

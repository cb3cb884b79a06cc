/*
 * Gives each log the model node column nearest to it in plan, then marks which logs lie on the
 * shown section plane and gives them that plane's horizontal position and tilt.
 * SelectCarotageOnSection reads the NodeRow and NodeColumn that LocateCarotageColumns sets, so it
 * must run after it.
 */
#include "survey/borehole_placement.h"

namespace pelvanor::survey {

void LocateCarotageColumns(arcar& list, const arararoffloat3dM& modelNodes) {
  for (carotagedata& log : list) {
    log.NodeColumn = log.NodeRow = -1;
    double best = 1e30;
    for (std::size_t i = 0; i < modelNodes.size(); ++i)
      for (std::size_t j = 0; j < modelNodes[i].size(); ++j) {
        if (modelNodes[i][j].empty()) continue;
        const float3d& top = modelNodes[i][j][0];
        // This is the squared plan distance to the column's top node; the strict < keeps the first
        // node when two are equally near.
        const double d = (top.x - log.X) * (top.x - log.X) + (top.y - log.Y) * (top.y - log.Y);
        if (d < best) {
          best = d;
          log.NodeColumn = static_cast<int32_t>(i);
          log.NodeRow = static_cast<int32_t>(j);
        }
      }
  }
}

void SelectCarotageOnSection(arcar& list, int planeKind, int planeIndex) {
  for (carotagedata& log : list) {
    log.OnSection = (planeKind == 0 && log.NodeRow == planeIndex) || (planeKind == 1 && log.NodeColumn == planeIndex);
    if (!log.OnSection) continue;
    log.Position = planeKind == 0 ? log.X : log.Y;
    log.Angle = planeKind == 0 ? log.AngleXZ : log.AngleYZ;
  }
}

}  // namespace pelvanor::survey

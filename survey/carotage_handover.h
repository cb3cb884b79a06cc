#pragma once
// How the borehole editor takes the project's logs and gives them back: the editor works on a
// copy whose columns are in editor form (one entry per layer); the copy returns in list form, and
// the logs on the section take their plan position from the position the editor gave them.

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// The plane a section shows (kind 0 XZ at node row PlaneIndex, 1 YZ at node column PlaneIndex)
// and its top nodes as (along, across) pairs: (x, y) on an XZ plane, (y, x) on a YZ plane; no
// pairs without model nodes or for a plane outside them.
struct SectionPlan {
  int PlaneKind = -1, PlaneIndex = -1;
  arofcomplexM TopNodes;
};

// The plan of plane (planeKind, planeIndex) of the model's nodes.
SectionPlan PlanOfSection(int planeKind, int planeIndex, const arararoffloat3dM& modelNodes);

// The editor's copy of list: every column (kinds 1 to 3) turned into editor form.
arcar EditorCopy(const arcar& list);

// Places the logs on the section (OnSection) in plan where the section shows them: Angle goes into
// AngleXZ (XZ plane) or AngleYZ (YZ); a log moved or added on the section takes Position into X
// (XZ) or Y (YZ) and the other plan coordinate interpolated at it along the plane's top nodes
// (kept without them). A log that stands where it stood, located on this plane (NodeRow or
// NodeColumn) with its Position equal to its plan coordinate along the plane, keeps its X and Y,
// so that opening and saving logs with surveyed positions moves none of them. Other logs are
// left as they are. Both the editor's saved logs and its hand-back are placed by this.
void PlaceOnPlan(arcar& logs, const SectionPlan& plan);

// The editor's logs back as the project's list: placed (PlaceOnPlan), columns in list form.
arcar ListFromEditor(const arcar& edited, const SectionPlan& plan);

}  // namespace pelvanor::survey

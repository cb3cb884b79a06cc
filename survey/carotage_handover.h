#pragma once
// How the borehole editor takes the project's logs and gives them back: the editor works on a
// copy whose columns are in editor form (one entry per layer); the copy returns in list form, and
// the logs on the section take their plan position from the position the editor gave them.

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// The editor's copy of list: every column (kinds 1 to 3) turned into editor form.
arcar EditorCopy(const arcar& list);

// The editor's logs back as the project's list: columns in list form; every log on the section
// takes Angle into AngleXZ (planeKind 0) or AngleYZ (1), and Position into X (XZ) or Y (YZ); the
// other plan coordinate is interpolated at it along the plane's row (XZ) or column (YZ) of top
// nodes of modelNodes. Without model nodes it keeps its value, as does a plane index outside them.
arcar ListFromEditor(const arcar& edited, int planeKind, int planeIndex, const arararoffloat3dM& modelNodes);

}  // namespace pelvanor::survey

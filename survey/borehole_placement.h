#pragma once
// Where borehole logs sit in the model: the node column nearest each borehole, and which logs
// belong to the section plane shown.

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// NodeColumn (x index) and NodeRow (y index) of the top node of ModelNodes nearest in plan to each
// log's (X, Y), the first on ties; -1 and -1 when there are no nodes.
void LocateCarotageColumns(arcar& list, const arararoffloat3dM& modelNodes);

// OnSection, Position and Angle for the section plane shown: on an XZ plane (kind 0) the logs
// whose NodeRow is the plane index, at X with AngleXZ; on a YZ plane (kind 1) those whose
// NodeColumn is the index, at Y with AngleYZ; on an XY plane (kind 2) none.
void SelectCarotageOnSection(arcar& list, int planeKind, int planeIndex);

}  // namespace pelvanor::survey

#pragma once
// The 3D view's values that a project keeps: filled from the live view state when a project is
// saved and read back into it when one is opened. The cut indices, "Synchronous cut", the colour
// ranges and scales are the model state's and travel with it. GUI-free; GUI thread only.

#include "data/project_records.h"
#include "view3d/view3d_state.h"

// Fills the record from the view state. The record's render state has no counterpart in the view
// state and is left as it is.
void StoreView3DRecord(const pelvanor::View3DState& view, pelvanor::data::View3DValues& record);

// Puts the record into the view state (display mode, colouring, opacity, "Inside" and isosurface
// settings, overlays and camera). An opacity table that is empty in the record gives the default
// opacity at every point, as at start-up.
void ApplyView3DRecord(const pelvanor::data::View3DValues& record, pelvanor::View3DState& view);

#pragma once
// "Set 1D model" without its window: the start model prepared for the active parameter, and the
// layered result written into every cell of the model. GUI thread only.

#include "app/project_state.h"
#include "model/start_model.h"

// Admissible range and default bound of the active parameter, and the depths of the node rows of
// column (0, 0) below its surface node. False, nothing set, without a model.
bool PrepareStartModel(const ProjectState& project, pelvanor::model::StartModel& start);

// Every cell (i, j, k) of the active parameter := the value and limits of mesh layer k; when the
// layers carry a range, the parameter's inversion bounds widen to include it. False, nothing
// changed, when the layers do not match the model's depth layers.
bool ApplyStartLayers(ProjectState& project, const pelvanor::model::StartLayers& layers);

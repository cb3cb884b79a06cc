#pragma once
// Reading a task file into the engine state.

#include <filesystem>
#include <string>

#include "engine/engine_state.h"
#include "exchange/task_file.h"

namespace engine {

// ReadTaskFile: reads the task at path, deletes the file (also when the task is rejected), and on
// success applies it to state (ApplyTask). A task is rejected, leaving state unchanged and
// returning false with error set, when the file is malformed (exchange::DecodeTask), when TaskMode
// is not 0 or 1 after taking its absolute value, or when it carries no mesh and its model does not
// fit the mesh the engine holds (or the engine holds none), or when it starts from the other
// field's model (StartFromOther) without carrying one, or when a number it computes with is not
// finite (CheckTaskNumbers). The error then says why, without naming the file.
bool ReadTaskFile(const std::filesystem::path& path, EngineState& state, std::string& error);

// Checks a decoded task against the state it would be applied to (see ReadTaskFile).
bool ValidateTaskForState(const exchange::TaskFileData& task, const EngineState& state, std::string& error);

// Moves a validated task into the state with the reader's conversions:
//  - TaskMode is the absolute value of the item; OtherField is 1 - ActiveField;
//  - points become datapoints; a point whose value is NaN or MissingValue gets value MissingValue
//    and weight 0; the response starts at 0;
//  - a carried mesh sets MeshOriginX/Y to the x, y of node [0][0][0] and is shifted by it; the
//    points of this task are shifted by the current origin (the last mesh's when none is carried);
//  - points, models and settings replace those of the fields the task carries; inversion items
//    are replaced only by inversion tasks: LayeredTermOn is cleared with JointActive, TermEpsilon
//    is 0.001 for Method 4 and 0.1 otherwise, FocusThresholdSq holds the squared thresholds, the
//    active field's LinLog factor lands in LinLogThreshold[0] and the other's in
//    OtherLinLogThreshold, and ModelLimits[o] is replaced only in joint tasks;
//  - LayeredTermWindowSize and IterationLimit are clamped to the ranges the settings allow;
//  - CellGroupIds are renumbered 0 .. K - 1 in the order of the K distinct non-negative ids, and
//    every negative id becomes -1 (not inverted).
void ApplyTask(exchange::TaskFileData&& task, EngineState& state);

}  // namespace engine

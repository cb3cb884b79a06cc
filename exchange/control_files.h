#pragma once
// The empty control files in the engine's folder; only their presence counts.

namespace exchange {

// End request: the engine deletes it and ends (written by the main program when it closes and
// before it starts a new engine).
inline constexpr const char* kTermFileName = "term.bin";
// Stop request for a running inversion; the engine deletes it when the inversion ends.
inline constexpr const char* kStopFileName = "stop.tmp";

// The engine's status text when it refuses a task file (it then ends the task as usual).
inline constexpr const char* kTaskErrorStatus = "Error in task file";
// Why a task is refused when it needs more memory than the engine can have: a task file that
// cannot be held gets kTaskErrorStatus + ": " + this + ", reading the " + the item being read; a
// task that runs out of memory later gets the status "memory allocation: " + this.
inline constexpr const char* kNotEnoughMemoryText = "not enough memory for this task";

}  // namespace exchange

#pragma once
// The numbers of a decoded task that the engine computes with must be finite: a NaN or an infinity
// in a mesh node, a point, a model value, a setting or an inversion parameter would run through
// every sum of the task and come back as a result of NaNs.

#include <string>

#include "exchange/task_file.h"

namespace engine {

// False with error naming the first item that holds a number that is not finite ("not a finite
// number in the mesh nodes", "... point coordinates", "... point weights", "... point values",
// "... model values", "... settings", "... cross-gradient weight", "... inversion parameters",
// "... model limits"). A point value of NaN is no fault: it marks a missing value. Items the task
// does not carry, and those carried but not used, are not looked at.
bool CheckTaskNumbers(const exchange::TaskFileData& task, std::string& error);

}  // namespace engine

#pragma once
// Test helper: tasks for the engine process, handed over as the main program does, and the status
// lines of one task.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tests/engine_process.h"
#include "exchange/result_file.h"
#include "exchange/task_file.h"

namespace engine::testing_support {

// Writes the task as "calc64.bi1" in the engine's folder and renames it to "calc64.bin".
inline void PlaceTask(const EngineProcess& engine, const exchange::TaskFileData& task) {
  std::string error;
  ASSERT_TRUE(exchange::WriteTaskFile(engine.Folder() / exchange::kTaskTempFileName, task, error)) << error;
  std::filesystem::rename(engine.Folder() / exchange::kTaskTempFileName, engine.Folder() / exchange::kTaskFileName);
}

// Where these tests put each result they take from the engine's folder (the one taken last).
inline constexpr const char* kTakenResultFileName = "resp64.taken";

// Lines up to "[[endcalculation]" (then the last line), or up to the end of the pipe; onLine may
// act on each line as it arrives. On each "[[mdupdate]" the result is then taken away as the main
// program does (renamed to kTakenResultFileName): the engine puts no newer result in place before
// that.
inline std::vector<std::string> ReadTaskLines(EngineProcess& engine,
                                              const std::function<void(const std::string&)>& onLine = {}) {
  std::vector<std::string> lines;
  for (std::vector<std::string> next; !(next = engine.ReadLines(1)).empty();) {
    const std::string& line = lines.emplace_back(next.front());
    if (onLine) onLine(line);
    if (line == "[[mdupdate]")
      std::filesystem::rename(engine.Folder() / exchange::kResultFileName, engine.Folder() / kTakenResultFileName);
    if (line == "[[endcalculation]") break;
  }
  return lines;
}

// The inversion items of a smoothness inversion of field f on an nx x nx x nz model: L2 norm,
// bounds +-10, stop at the iteration limit, no cell limits, one group per cell.
inline exchange::TaskInversionItems SmoothnessItems(int f, std::size_t nx, std::size_t nz, int iterations) {
  exchange::TaskInversionItems v;
  v.Method = 0;
  v.NormType = 1;
  v.IterationLimit = iterations;
  v.StopAtLimit = true;
  v.ParamLower = {-10, -10};
  v.ParamUpper = {10, 10};
  v.SmoothingStart = 0.001;
  v.SmoothRatio = 1;
  v.FocusThreshold = {0.1, 0.1};
  v.LinLogFactor = {1, 1};
  v.ModelLimits[f].assign(nx, std::vector<std::vector<exchange::CellLimit>>(nx, std::vector<exchange::CellLimit>(nz)));
  v.CellGroupIds.assign(nx, std::vector<std::vector<std::int32_t>>(nx, std::vector<std::int32_t>(nz)));
  std::int32_t g = 0;
  for (auto& plane : v.CellGroupIds)
    for (auto& column : plane)
      for (auto& id : column) id = g++;
  return v;
}

}  // namespace engine::testing_support

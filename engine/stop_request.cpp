/*
 * Tests for and deletes the stop file in the exchange folder. A filesystem error makes the test
 * read false and the removal do nothing.
 */
#include "engine/stop_request.h"

#include <system_error>

#include "exchange/control_files.h"

namespace engine {

bool StopRequested(const EngineState& state) {
  std::error_code ignored;
  return std::filesystem::exists(state.ExchangeFolder / exchange::kStopFileName, ignored);
}

void ClearStopRequest(const EngineState& state) {
  std::error_code ignored;
  std::filesystem::remove(state.ExchangeFolder / exchange::kStopFileName, ignored);
}

}  // namespace engine

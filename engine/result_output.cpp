/*
 * Turns the engine state into a result record and hands it to the main program through the
 * exchange folder. The record is written under the temporary name and only then renamed, so the
 * reader never sees a partial file. Forward tasks publish at once. Model updates first poll until
 * the previous result is gone, then rename and announce the update on the status lines.
 */
#include "engine/result_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "exchange/control_files.h"

namespace engine {
namespace {

constexpr auto kClaimPollInterval = std::chrono::milliseconds(5);

// A filesystem error counts as absent, which ends a claim wait as if the result had been taken.
bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::filesystem::path TempResultPath(const EngineState& state) {
  return state.ExchangeFolder / exchange::kResultTempFileName;
}

// Gives "resp64.bi1" its final name; on failure it is removed.
bool RenameTempResult(const EngineState& state, std::string& error) {
  const std::filesystem::path temp = TempResultPath(state);
  const std::filesystem::path final = state.ExchangeFolder / exchange::kResultFileName;
  if (std::rename(temp.c_str(), final.c_str()) == 0) return true;
  error = "cannot rename " + temp.string() + ": " + std::strerror(errno);
  // Removing the temporary file after a failed rename leaves no stale copy behind for the next
  // write.
  std::remove(temp.c_str());
  return false;
}

// Responses of the data rows of a field: the points whose tag equals the first point's tag.
template <class Add>
void ForEachDataRow(const tdata& points, Add add) {
  if (points.empty()) return;
  const std::int32_t dataTag = points.front().tag;
  for (const datapoint& p : points)
    if (p.tag == dataTag) add(p);
}

}  // namespace

exchange::ResultFileData BuildResult(const EngineState& state) {
  exchange::ResultFileData result;
  result.TaskMode = state.TaskMode;
  result.ActiveField = state.ActiveField;
  result.JointActive = state.JointActive;
  ForEachDataRow(state.FieldPoints[state.ActiveField],
                 [&](const datapoint& p) { result.ActiveValues.push_back({p.tag, p.response}); });
  if (result.CarriesOtherField())
    ForEachDataRow(state.FieldPoints[state.OtherField], [&](const datapoint& p) { result.OtherValues.push_back(p.response); });
  if (result.CarriesModels()) result.ActiveModel = state.ModelValues[state.ActiveField];
  if (result.CarriesOtherField()) result.OtherModel = state.ModelValues[state.OtherField];
  return result;
}

bool WriteResultFile(const std::filesystem::path& path, const EngineState& state, std::string& error) {
  return exchange::WriteResultFile(path, BuildResult(state), error);
}

bool PublishForwardResult(const EngineState& state, std::string& error) {
  // The && order means a failed write is never renamed, and error keeps the message of the first
  // failure.
  return WriteResultFile(TempResultPath(state), state, error) && RenameTempResult(state, error);
}

bool AwaitResultClaim(const EngineState& state, const StatusLines& status) {
  const std::filesystem::path result = state.ExchangeFolder / exchange::kResultFileName;
  const std::filesystem::path term = state.ExchangeFolder / exchange::kTermFileName;
  const auto deadline = std::chrono::steady_clock::now() + state.ResultClaimLimit;
  while (Exists(result)) {
    if (Exists(term) || status.ReaderGone() || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kClaimPollInterval);
  }
  return true;
}

bool PublishModelUpdate(const EngineState& state, StatusLines& status, std::string& error) {
  if (!WriteResultFile(TempResultPath(state), state, error)) return false;
  // The outcome of the wait is ignored: after a timeout, a term file or a lost reader, the rename
  // still goes ahead and replaces an unclaimed result.
  AwaitResultClaim(state, status);
  if (!RenameTempResult(state, error)) return false;
  // The update line follows only a successful rename, so the reader finds the new file when it
  // reacts to the line.
  status.ModelUpdate();
  return true;
}

}  // namespace engine

#include "engine/result_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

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
  const std::filesystem::path temp = state.ExchangeFolder / exchange::kResultTempFileName;
  const std::filesystem::path final = state.ExchangeFolder / exchange::kResultFileName;
  if (!WriteResultFile(temp, state, error)) return false;
  if (std::rename(temp.c_str(), final.c_str()) != 0) {
    error = "cannot rename " + temp.string() + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool PublishModelUpdate(const EngineState& state, StatusLines& status, std::string& error) {
  if (!PublishForwardResult(state, error)) return false;
  status.ModelUpdate();
  return true;
}

}  // namespace engine

/*
 * Moves engine results from the exchange folder into the program state. ReadResultFile claims the
 * result file by renaming it (ClaimResult), loads it through exchange::LoadResultFile and deletes
 * the claimed copy. It then either averages the code-0 values into run.BackgroundResponse, or
 * writes each value into the active field's points by its code (StoreValue). For results that
 * carry models it goes on with the other field's values, the cell models and the misfit from
 * FieldMisfitPercent. ReadGuard keeps run.ResultReadInProgress set for the whole read, so a hook
 * that starts another read gets false.
 */
#include "app/result_reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "exchange/result_file.h"

using pelvanor::IsMissing;
using pelvanor::MissingValue;
namespace data = pelvanor::data;

namespace {

// Clears the re-entry guard however the read ends.
struct ReadGuard {
  // The flag stays true until the guard is destroyed, on every return path of ReadResultFile,
  // including the early false returns when claiming or loading fails.
  explicit ReadGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~ReadGuard() { flag_ = false; }
  bool& flag_;
};

void StoreValue(data::obspoint& p, const exchange::ResultValue& v) {
  switch (v.tag) {
    case 0:
    case 5:
    case 6:
    case 7:
      p[data::kSlotCalculated] = v.value;
      break;
    case 3:
      p[data::kSlotDerivativeZ] = v.value;
      break;
    case 4:
      p[data::kSlotReducedToPole] = v.value;
      break;
    default:  // 1, 2: horizontal derivatives are not kept
      break;
  }
}

// Claims the result file by renaming it; false when none arrives in time.
bool ClaimResult(const std::filesystem::path& result, const std::filesystem::path& claimed,
                 const ResultReadHooks& hooks) {
  // Eleven rename attempts with ten 10 ms pauses between them give at most about 100 ms of
  // waiting; the break at wait 10 skips a useless last sleep.
  for (int wait = 0; wait <= 10; ++wait) {
    std::error_code ec;
    std::filesystem::rename(result, claimed, ec);
    if (!ec) return true;
    if (wait == 10) break;
    if (hooks.Sleep)
      hooks.Sleep(10);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

double FieldMisfitPercent(const data::tdata& points) {
  std::vector<const data::obspoint*> both;
  for (const data::obspoint& p : points)
    if (!IsMissing(p[data::kSlotObserved]) && !IsMissing(p[data::kSlotCalculated])) both.push_back(&p);
  if (both.empty()) return MissingValue;
  const double n = static_cast<double>(both.size());
  double mean = 0;
  for (const auto* p : both) mean += (*p)[data::kSlotObserved];
  mean /= n;
  double spread = 0;
  for (const auto* p : both) spread += std::fabs((*p)[data::kSlotObserved] - mean);
  // The 1e-7 keeps spread above 0 when all observed values are equal. Example: observed 10 and 20,
  // calculated 12 and 20: mean 15, spread 5.0000001, terms 2/5.0000001 ≈ 0.4 and 0, result 100 ×
  // 0.4 / 2 = 20.
  spread = spread / n + 1e-7;
  double sum = 0;
  for (const auto* p : both) {
    const double d = std::fabs((*p)[data::kSlotObserved] - (*p)[data::kSlotCalculated]);
    // Each term is at most 1, so the result lies between 0 and 100.
    sum += d / std::max(spread, d);
  }
  return 100.0 * sum / n;
}

double UpdateMisfit(const data::DataState& d, int field, bool hasObservedData, TaskExchangeState& run) {
  run.MisfitPercent[field] = hasObservedData ? FieldMisfitPercent(d.ObsPoints[field]) : MissingValue;
  return run.MisfitPercent[field];
}

void ClearCalculatedResults(data::DataState& d, TaskExchangeState& run) {
  for (auto& field : d.ObsPoints)
    for (data::obspoint& p : field) p[data::kSlotCalculated] = 0;
  run.MisfitPercent = {MissingValue, MissingValue};
}

bool ReadResultFile(const std::filesystem::path& folder, data::DataState& d,
                    std::array<pelvanor::arararofdoubleM, 2>& cellValues, int activeField, bool hasObservedData,
                    TaskExchangeState& run, const ResultReadHooks& hooks, std::string& error) {
  // Checked before the guard is built, so a refused re-entry leaves the outer read's flag set.
  if (run.ResultReadInProgress) return false;
  ReadGuard guard(run.ResultReadInProgress);
  const std::filesystem::path claimed = folder / kClaimedResultFileName;
  if (!ClaimResult(folder / exchange::kResultFileName, claimed, hooks)) return false;
  exchange::ResultFileData result;
  const bool loaded =
      exchange::LoadResultFile(claimed, {d.ObsPoints[0].size(), d.ObsPoints[1].size()}, run.JointInEffect, result, error);
  std::error_code ignored;
  // Removed whether or not loading succeeded, so a bad file is not read again.
  std::filesystem::remove(claimed, ignored);
  if (!loaded) return false;

  const int r = result.ActiveField, o = 1 - r;
  data::tdata& points = d.ObsPoints[r];
  if (run.BackgroundResponseMode) {
    double sum = 0;
    int count = 0;
    for (const exchange::ResultValue& v : result.ActiveValues)
      if (v.tag == 0) {
        sum += v.value;
        ++count;
      }
    // Without a code-0 value there is no mean: the response reads as 0.
    run.BackgroundResponse = count > 0 ? sum / count : 0.0;
    return true;
  }
  run.BackgroundResponse = 0;
  // ActiveValues is indexed by the active field's point positions; LoadResultFile was given both
  // fields' point counts.
  for (std::size_t i = 0; i < points.size(); ++i) StoreValue(points[i], result.ActiveValues[i]);
  if (hooks.ShowData) hooks.ShowData();
  if (!result.CarriesModels()) return true;
  if (result.CarriesOtherField())
    for (std::size_t i = 0; i < d.ObsPoints[o].size(); ++i) d.ObsPoints[o][i][data::kSlotCalculated] = result.OtherValues[i];
  cellValues[r] = std::move(result.ActiveModel);
  if (result.CarriesOtherField()) cellValues[o] = std::move(result.OtherModel);
  const double misfit = UpdateMisfit(d, activeField, hasObservedData, run);
  if (hooks.InversionStep) hooks.InversionStep(misfit);
  return true;
}

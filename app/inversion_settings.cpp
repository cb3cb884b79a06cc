/*
 * Converts inversion settings to and from the controls of small dialogs and builds menu captions.
 * Each Show function fills a view from InversionSettings (the infinite-nodes one also from the
 * observation settings array), and its Apply counterpart writes the view back, keeping, clamping
 * or refusing values out of range. Text answers are read with ParseNumber, whole numbers with
 * std::from_chars.
 */
#include "app/inversion_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/obs_settings.h"
#include "exchange/task_file.h"
#include "numerics/number_text.h"

using pelvanor::FormatNumber;
using pelvanor::IsMissing;
using pelvanor::MissingValue;
using pelvanor::ParseNumber;

LayeredTermView ShowLayeredTerm(const InversionSettings& s) {
  return {s.LayeredTermEnabled, FormatNumber(s.LayeredTermPushing, 1, 1), s.LayeredTermOffLayers,
          s.LayeredTermWindow};
}

void ApplyLayeredTerm(const LayeredTermView& view, InversionSettings& s) {
  s.LayeredTermEnabled = view.Enable;
  // Bounds 0 and 1000 are tested by hand: the parser does not test a bound of 0.
  const double pushing = ParseNumber(view.Pushing);
  // Examples: "0" and "1000" are stored, while "-2", "1500" or text that gives a missing value
  // keep the old pushing factor.
  if (!IsMissing(pushing) && pushing >= 0 && pushing <= 1000) s.LayeredTermPushing = pushing;
  // Example: an off-layer count of 7 becomes 5, and -1 becomes 0.
  s.LayeredTermOffLayers = std::clamp(view.OffLayers, 0, 5);
  // The window limits are the task file's constants, not literals here.
  s.LayeredTermWindow = std::clamp(view.Window, exchange::kLayeredWindowMin, exchange::kLayeredWindowMax);
}

InfiniteNodesView ShowInfiniteNodes(const InversionSettings& s, const pelvanor::arofdoubleM& obs) {
  InfiniteNodesView v;
  v.InfiniteMode = s.Infiniteborders1;
  const double horizontal = pelvanor::data::ObsSetting(obs, pelvanor::data::kObsHorizontalInfinity);
  const double vertical = pelvanor::data::ObsSetting(obs, pelvanor::data::kObsVerticalInfinity);
  // While infinite mode is off, the field shows "*" whatever value is stored.
  v.Horizontal = s.Infiniteborders1 ? FormatNumber(horizontal, 0, 1) : "*";
  // A stored fraction becomes a whole percent: 0.3 gives 30, and 2.5 gives 250, clamped to 200.
  // Mode off or a missing value shows the default 30.
  v.VerticalPercent = s.Infiniteborders1 && !IsMissing(vertical)
                          ? static_cast<int>(std::clamp(std::nearbyint(vertical * 100), 0.0, 200.0))
                          : 30;
  return v;
}

void ApplyInfiniteNodes(const InfiniteNodesView& view, InversionSettings& s, pelvanor::arofdoubleM& obs) {
  s.Infiniteborders1 = view.InfiniteMode;
  // This must come before the two index writes, which rely on the array having been sized to hold
  // those slots.
  pelvanor::data::NormaliseObsSettings(obs);
  // This is written even when infinite mode is off, so the "*" shown then is stored as what
  // ParseNumber makes of it.
  obs[pelvanor::data::kObsHorizontalInfinity] = ParseNumber(view.Horizontal);
  // The double divisor keeps the fraction: 30 gives 0.3, where 30 / 100 would give 0.
  obs[pelvanor::data::kObsVerticalInfinity] = view.VerticalPercent / 100.0;
}

std::string InfiniteBordersCaption(bool checked, const pelvanor::arofdoubleM& obs) {
  if (!checked) return "Infinite borders";
  const double horizontal = pelvanor::data::ObsSetting(obs, pelvanor::data::kObsHorizontalInfinity);
  return IsMissing(horizontal) ? "Infinite borders, auto" : "Infinite borders, " + FormatNumber(horizontal, 0, 1);
}

std::string PushingFactorCaption(const InversionSettings& s) {
  return s.CCcriteria1 ? "Pushing factor 0-3" : "Pushing factor 1-100";
}

double PushingFactorFromText(const std::string& text) {
  const double v = ParseNumber(text);
  return IsMissing(v) ? 1.0 : v;
}

bool OffLayersFromText(const std::string& text, int& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  // Only spaces are trimmed, not tabs, and one leading '+' is skipped because from_chars does not
  // accept it.
  if (first < last && *first == '+') ++first;
  int v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // This fails on trailing characters ("4x"), on values beyond int (result_out_of_range) or on
  // nothing left to parse; value is then untouched.
  if (ec != std::errc() || end != last || first == last) return false;
  value = v;
  return true;
}

std::string NotAnIntegerMessage(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

void CheckJointInversion(InversionSettings& s, std::size_t magneticPoints, std::size_t gravityPoints) {
  // The flag is only cleared, never set; with points in both fields the user's choice stays.
  if (magneticPoints == 0 || gravityPoints == 0) s.JointInversion = false;
}

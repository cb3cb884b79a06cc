/*
 * Reads a layered-model text file into borehole-editor column logs. The whole text is lowered,
 * each parameter slot is found by substring, and the chooser picks one slot when several are
 * present. A "units ... km" line before "sounding_number" switches depths and positions to metres.
 * After that the lines are split into soundings at every "title" line. Each complete sounding
 * becomes a step log through SoundingLog; layer bottoms are then recorded and
 * PrepareCarotageValues runs on the whole list before it replaces the caller's list.
 */
#include "survey/layered_model_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::survey {
namespace {

// keys holds up to two substrings that mark a value line (the second may be null); name is offered
// to the chooser; kind, dataIndex and logScale are copied onto every log read for this slot.
struct ParameterSlot {
  std::array<const char*, 2> keys;
  const char* name;
  int32_t kind;
  int32_t dataIndex;
  bool logScale;
};

// "grav" columns carry the density parameter (1) and "mag" the magnetic one (0), as the model's
// active parameter numbers them.
constexpr std::array<ParameterSlot, 6> Slots{{
    {{"par_vs", nullptr}, "Vs", 1, 2, false},
    {{"par_vp", nullptr}, "Vp", 1, 2, false},
    {{"par_ro", "par_rho"}, "rho", 1, 2, true},
    {{"par_eta", "par_etha"}, "eta", 1, 2, false},
    {{"par_grav", nullptr}, "grav", 3, 1, false},
    {{"par_mag", nullptr}, "mag", 3, 0, false},
}};

// A null key never matches, so slots with a single key work with the same test.
bool Has(std::string_view line, const char* key) { return key && line.find(key) != std::string_view::npos; }

bool HasKey(std::string_view line, const ParameterSlot& slot) {
  // A line that mentions "range" is never a value line, even when it carries one of the slot's
  // keys.
  return !Has(line, "range") && (Has(line, slot.keys[0]) || Has(line, slot.keys[1]));
}

// The file's lines in lower case: the text is lowered once, before it is cut into lines.
std::optional<TextLines> LowerCaseLines(const std::string& fileName, std::string& error) {
  std::string text;
  if (!ReadTextFile(fileName, kDataFileBound, text, error) || !CheckTextLineCount(text, kMaxTextLines, fileName, error))
    return std::nullopt;
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return TextLines(std::move(text));
}

struct Sounding {
  arofdoubleM position, values, thicknesses;
};

// Builds a step curve with two samples per layer, at its top and at its bottom, both carrying the
// layer's value. The last layer has no thickness and gets a bottom of 1.1 times its top. For
// example, thicknesses 10 and 20 with three values give tops 0, 10, 30 and a last bottom of 33.
// All depths and X, Y are multiplied by factor.
carotagedata SoundingLog(const Sounding& s, const ParameterSlot& slot, double factor) {
  carotagedata log;
  log.X = s.position[0] * factor;
  log.Y = s.position[1] * factor;
  log.WidthPercent = 1;
  log.Kind = slot.kind;
  log.DataIndex = slot.dataIndex;
  log.LogScale = slot.logScale;
  const std::size_t n = s.values.size();
  arofdoubleM tops(n + 1, 0.0);
  // This requires thicknesses to have at least n - 1 entries; the caller only passes soundings
  // where values has one more entry than thicknesses.
  for (std::size_t j = 0; j + 1 < n; ++j) tops[j + 1] = tops[j] + s.thicknesses[j];
  tops[n] = 1.1 * tops[n - 1];
  for (std::size_t j = 0; j < n; ++j) {
    log.Samples.push_back({tops[j] * factor, s.values[j]});
    log.Samples.push_back({tops[j + 1] * factor, s.values[j]});
  }
  log.Colors.assign(2 * n, 0);
  log.Patterns.assign(2 * n, 0);
  log.LayerNames.assign(2 * n, std::string());
  return log;
}

}  // namespace

bool ReadLayeredModelFile(const std::string& fileName, arcar& list, const ParameterChooser& choose,
                          std::string& error) {
  const auto lines = LowerCaseLines(fileName, error);
  if (!lines) return false;
  const auto refuse = [&](const std::string& why) {
    error = fileName + ": " + why;
    return false;
  };
  std::vector<std::size_t> present;
  // present lists, in Slots order, every slot whose key appears on any line of the file, and the
  // chooser's names follow that order.
  for (std::size_t k = 0; k < Slots.size(); ++k)
    if (std::any_of(lines->begin(), lines->end(), [&](std::string_view l) { return HasKey(l, Slots[k]); }))
      present.push_back(k);
  if (present.empty())
    return refuse("no parameter line (\"par_vs\", \"par_vp\", \"par_rho\", \"par_eta\", \"par_grav\" or \"par_mag\").");
  std::size_t chosen = present[0];
  if (present.size() > 1) {
    arofstrM names;
    for (std::size_t k : present) names.push_back(Slots[k].name);
    const int pick = choose(names);
    // A pick outside the offered names falls back to the first present slot.
    if (pick >= 0 && static_cast<std::size_t>(pick) < present.size()) chosen = present[pick];
  }
  const ParameterSlot& slot = Slots[chosen];

  double factor = 1;
  std::size_t i = 0;
  // Only lines before "sounding_number" can set the km factor.
  for (; i < lines->size() && !Has((*lines)[i], "sounding_number"); ++i)
    if (Has((*lines)[i], "units") && Has((*lines)[i], "km")) factor = 1000;
  if (i == lines->size()) return refuse("no \"sounding_number\" line.");
  while (i < lines->size() && !Has((*lines)[i], "title")) ++i;

  arcar read;
  bool replaces = false;
  bool first = true;
  while (i < lines->size()) {
    Sounding s;
    // Each pass starts on a "title" line and reads up to the next one, so lines between
    // "sounding_number" and the first title are never read as data.
    for (++i; i < lines->size() && !Has((*lines)[i], "title"); ++i) {
      const std::string_view line = (*lines)[i];
      if (Has(line, "_xyz")) SplitNumbers(line, 0, s.position);
      else if (HasKey(line, slot)) SplitNumbers(line, 0, s.values);
      else if (Has(line, "par_thick")) SplitNumbers(line, 0, s.thicknesses);
    }
    const bool hasPosition = s.position.size() >= 2, last = i == lines->size();
    // Only a file whose first sounding is also its last is refused for a missing position; in
    // other files such a sounding is skipped.
    if (first && !hasPosition && last) return refuse("its first sounding has no position (\"_xyz\" line).");
    const bool complete = s.values.size() == s.thicknesses.size() + 1;
    // A sounding in the middle that does not add up is skipped; the last one is where a file cut
    // short breaks off.
    if (last && hasPosition && !s.values.empty() && !complete)
      return refuse("its last sounding has " + std::to_string(s.values.size()) + " values for " +
                    std::to_string(s.thicknesses.size()) + " thicknesses (the file may be cut short).");
    if (hasPosition && !s.values.empty() && complete) {
      // This is set when the first accepted sounding is followed by another title. A file with two
      // soundings therefore replaces the list, and a file with one sounding appends to it.
      if (read.empty() && i < lines->size()) replaces = true;
      read.push_back(SoundingLog(s, slot, factor));
    }
    first = false;
  }
  // The caller's list is only assigned at the end, so every refusal above leaves it unchanged.
  arcar result = replaces ? arcar{} : list;
  for (carotagedata& log : read) {
    // Odd-indexed samples are the layer bottoms, so each layer adds one Bottoms entry.
    for (std::size_t p = 1; p < log.Samples.size(); p += 2) log.Bottoms.push_back(log.Samples[p].re);
    result.push_back(std::move(log));
  }
  PrepareCarotageValues(result);
  list = std::move(result);
  return true;
}

}  // namespace pelvanor::survey

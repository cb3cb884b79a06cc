/*
 * Sets default overlay settings, converts them to and from a blank-separated settings text, and
 * applies one mouse-wheel step to either the dot size or the graph scale, depending on the mode.
 * The text holds fourteen integer fields (six stop colours, six flags, dot size, transparency),
 * eight decimal numbers and an optional trailing second colour. Writer and reader use the same
 * field order. The reader commits nothing until every required field has parsed.
 */
#include "views2d/overlay_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::views2d {

namespace {

constexpr int kStops = 6;
// Fields 0 to 13 must be integers; 22 fields are required and a 23rd is optional.
constexpr int kIntegerFields = 14;
constexpr int kLeastFields = 22;
constexpr int kMinPointerSize = 2, kMaxPointerSize = 40;
constexpr double kWheelFactor = 1.2;

// Succeeds only when the whole word is one int. "12a" fails because ptr stops before end, an empty
// word fails with invalid_argument, and a number beyond int fails with result_out_of_range.
bool ReadInteger(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && ptr == end;
}

}  // namespace

void SetOverlayDefaults(TOverlaySettings& settings) {
  // Existing stops mean the settings were already loaded or defaulted, so those values are kept.
  if (!settings.Colors.empty()) return;
  settings.Transparency = 0;
  settings.Colors = {16711680, 65280, 16777215, 16777215, 65535, 255};
  settings.ColorEnabled.assign(kStops, true);
  settings.PointerSize = 3;
  settings.SecondColor = 255;
}

void OverlaySettingsToText(const TOverlaySettings& settings, std::string& text) {
  if (settings.Colors.empty()) return;
  std::string built;
  // Each field is written with a leading blank, so the built text begins with a blank.
  for (TColor c : settings.Colors) built += " " + std::to_string(c);
  for (bool on : settings.ColorEnabled) built += on ? " 1" : " 0";
  built += " " + std::to_string(settings.PointerSize) + " " + std::to_string(settings.Transparency);
  for (double v : {settings.MinValue, settings.MaxValue, settings.Origin, settings.Scale, settings.XMin, settings.XMax,
                   settings.YMin, settings.YMax})
    built += " " + FormatNumber(v, 3, 1);
  built += " " + std::to_string(settings.SecondColor);
  // Built in a local and assigned once, so text is replaced rather than appended to.
  text = built;
}

bool OverlaySettingsFromText(TOverlaySettings& settings, std::string_view text) {
  // The fields used, as views: a longer text is not walked further.
  std::vector<std::string_view> words;
  ForEachToken(text, [&words](std::size_t, std::string_view word) {
    words.push_back(word);
    // Returns false once a 23rd word is held, so at most 23 words are collected.
    return words.size() <= kLeastFields;
  });
  if (!words.empty() && words.back().empty()) words.pop_back();  // trailing blanks
  if (static_cast<int>(words.size()) < kLeastFields) return false;
  std::vector<int> integers(kIntegerFields);
  for (int i = 0; i < kIntegerFields; ++i)
    if (!ReadInteger(words[i], integers[i])) return false;
  // Parsed into a copy, so a failing text leaves settings untouched. Mode, and the second colour
  // when only 22 words are present, keep their current values.
  TOverlaySettings read = settings;
  // The first six integers become the stop colours and the next six become the flags, where any
  // nonzero value counts as on.
  read.Colors.assign(integers.begin(), integers.begin() + kStops);
  read.ColorEnabled.assign(kStops, false);
  for (int i = 0; i < kStops; ++i) read.ColorEnabled[i] = integers[kStops + i] != 0;
  read.PointerSize = integers[12];
  read.Transparency = integers[13];
  double* numbers[] = {&read.MinValue, &read.MaxValue, &read.Origin, &read.Scale,
                       &read.XMin,     &read.XMax,     &read.YMin,   &read.YMax};
  // Words 14 to 21 fill the eight decimals in the same order the writer uses. Whatever ParseNumber
  // yields is stored without a range check.
  for (int i = 0; i < 8; ++i) *numbers[i] = ParseNumber(words[kIntegerFields + i], true);
  if (words.size() > kLeastFields)
    read.SecondColor = static_cast<TColor>(std::nearbyint(ParseNumber(words[kLeastFields], true)));
  settings = std::move(read);
  return true;
}

void OverlayWheel(TOverlaySettings& settings, bool up) {
  // Mode 1 steps the dot size by one within 2..40. Every other mode multiplies or divides the
  // graph scale by 1.2, so one step up followed by one down returns the scale up to rounding.
  if (settings.Mode == 1)
    settings.PointerSize = up ? std::min(settings.PointerSize + 1, kMaxPointerSize)
                              : std::max(settings.PointerSize - 1, kMinPointerSize);
  else
    settings.Scale = up ? settings.Scale * kWheelFactor : settings.Scale / kWheelFactor;
}

}  // namespace pelvanor::views2d

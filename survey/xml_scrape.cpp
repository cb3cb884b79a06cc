/*
 * Reads the single number that follows a tag by filtering a short window of characters and handing
 * the kept text to SplitNumbers; the two public functions differ only in whether a minus sign
 * survives.
 */
#include "survey/xml_scrape.h"

#include <string>

#include "numerics/tokenisers.h"

namespace pelvanor {
namespace {

constexpr std::size_t LookAhead = 20;

double NumberAfter(std::string_view text, std::string_view tag, bool withSign) {
  const std::size_t at = text.find(tag);
  // The empty-tag test keeps first from wrapping below zero, since find of an empty tag gives 0.
  if (tag.empty() || at == std::string_view::npos) return MissingValue;
  const std::size_t first = at + tag.size() - 1;
  const std::string_view window = text.substr(first, LookAhead + 1);
  std::string kept;
  for (char c : window) {
    if (c == '<') break;
    if ((c >= '0' && c <= '9') || c == ',' || c == '.' || (withSign && c == '-')) kept += c;
  }
  arofdoubleM values;
  SplitNumbers(kept, 0, values);
  return values.size() == 1 ? values[0] : MissingValue;
}

}  // namespace

double XmlNumberAfter(std::string_view text, std::string_view tag) { return NumberAfter(text, tag, true); }

double XmlUnsignedAfter(std::string_view text, std::string_view tag) { return NumberAfter(text, tag, false); }

}  // namespace pelvanor

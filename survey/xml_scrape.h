#pragma once
// Numbers scraped from the map service's XML replies by tag, without an XML parser: the replies
// are small and only a few numbers of them are used. Pure functions, thread-safe.

#include <string_view>

namespace pelvanor {

// The number after the first occurrence of tag (for example "SouthLatitude>"): of the tag's last
// character and the 20 characters after it, the digits, ",", "-" and "." are kept up to the first
// "<" and read as numbers (SplitNumbers). Blanks and letters are dropped, so the kept characters
// form a single token. The result is the number when there is exactly one, else MissingValue
// (also when the tag is absent or the token does not parse, e.g. with two decimal points).
double XmlNumberAfter(std::string_view text, std::string_view tag);

// As XmlNumberAfter without "-" among the kept characters: a minus sign is dropped.
double XmlUnsignedAfter(std::string_view text, std::string_view tag);

}  // namespace pelvanor

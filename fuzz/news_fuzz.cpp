// The news text downloaded from the maker's server: the item to show, if any. The first byte
// gives the number stored as seen.
#include <cstdlib>

#include "app/news_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto item = NewsItemToShow(text, static_cast<long>(data[0]) - 1, "/opt/Pelvanor/Pelvanor");
  if (item && item->Number <= static_cast<long>(data[0]) - 1) std::abort();
  return 0;
}

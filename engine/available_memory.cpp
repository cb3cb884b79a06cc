/*
 * Reads /proc/meminfo whole and extracts its MemAvailable entry, converted from kibibytes to
 * bytes. AvailableMemoryBytes does the reading and ParseMemAvailable the parsing, so the parser
 * can be given any text.
 */
#include "engine/available_memory.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {

std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t at = meminfo.find(key);
  while (at != std::string_view::npos && at != 0 && meminfo[at - 1] != '\n') at = meminfo.find(key, at + 1);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t pos = at + key.size();
  while (pos < meminfo.size() && meminfo[pos] == ' ') ++pos;
  std::uint64_t kib = 0;
  const auto [end, ec] = std::from_chars(meminfo.data() + pos, meminfo.data() + meminfo.size(), kib);
  if (ec != std::errc() || end == meminfo.data() + pos) return std::nullopt;
  const std::string_view unit = meminfo.substr(static_cast<std::size_t>(end - meminfo.data()), 3);
  // For example, "MemAvailable:   123 kB" gives 123 x 1024 = 125952 bytes; any other unit, or
  // none, is rejected.
  if (unit != " kB") return std::nullopt;
  if (kib > UINT64_MAX / 1024) return std::nullopt;
  return kib * 1024;
}

std::optional<std::uint64_t> AvailableMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMemAvailable(text.str());
}

}  // namespace engine

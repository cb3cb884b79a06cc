#pragma once
// Memory the system can still give this process, for the check before the sensitivity matrix is
// allocated (Linux overcommits, so a too-large allocation would otherwise succeed and fail later).

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// "MemAvailable" of a /proc/meminfo text, in bytes; nullopt when the entry is missing or bad.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

// MemAvailable of this system in bytes; nullopt when it cannot be read. Thread safe.
std::optional<std::uint64_t> AvailableMemoryBytes();

}  // namespace engine

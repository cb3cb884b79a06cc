/*
 * Checks that the MemAvailable parser scales a kB count to bytes. It yields nothing for a missing
 * line, a non-number, another unit or a prefixed key. Also checks that the live system reports a
 * positive amount.
 */
#include "engine/available_memory.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AvailableMemory, ParsesMemAvailableLine) {
  const char* text = "MemTotal:       24000000 kB\nMemFree:        1000 kB\nMemAvailable:   20000000 kB\n";
  EXPECT_EQ(ParseMemAvailable(text), std::optional<std::uint64_t>(20000000ull * 1024));
  EXPECT_EQ(ParseMemAvailable("MemTotal: 5 kB\n"), std::nullopt);
  EXPECT_EQ(ParseMemAvailable("MemAvailable: x kB\n"), std::nullopt);
  EXPECT_EQ(ParseMemAvailable("MemAvailable: 12 MB\n"), std::nullopt);
  EXPECT_EQ(ParseMemAvailable("XMemAvailable: 12 kB\n"), std::nullopt);
}

TEST(AvailableMemory, SystemReportsSomeMemory) {
  const auto bytes = AvailableMemoryBytes();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_GT(*bytes, 0u);
}

}  // namespace
}  // namespace engine

/*
 * Tests ReadFileBounded and BoundedFile. Files that are not regular, too large, unreadable or that
 * report no size each give a specific error and leave the output string as it was. Reads at an
 * offset are refused past the end, and bounds of whole megabytes are named in MB.
 */
#include "numerics/bounded_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/hostile_files.h"

namespace pelvanor {
namespace {

TEST(BoundedFile, HostileFilesGiveTheirErrorAndLeaveTheTargetAlone) {
  TempFolder folder;
  const std::uint64_t bound = 4096;
  struct Expected {
    std::string kind;
    bool ok;
    std::string error;
  };
  // The order must match what HostileFiles returns; the oversized file is made one byte over the
  // bound.
  const std::vector<Expected> expected{
      {"folder", false, "Cannot open " + folder.File("a-folder.txt") + ": not a regular file"},
      {"fifo", false, "Cannot open " + folder.File("a-fifo.txt") + ": not a regular file"},
      {"empty", true, ""},
      {"oversized", false, "Cannot read " + folder.File("oversized.txt") + ": larger than 4096 bytes"},
      {"io error", false, "Cannot read " + folder.File("io-error.txt") + ": Input/output error"},
  };
  const auto files = HostileFiles(folder, bound + 1);
  ASSERT_EQ(files.size(), expected.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE(files[k].kind);
    // bytes starts as "kept", so a failure must leave it alone and a success must replace it; the
    // empty file gives an empty string.
    std::string bytes = "kept", error;
    EXPECT_EQ(ReadFileBounded(files[k].path, bound, bytes, error), expected[k].ok);
    EXPECT_EQ(error, expected[k].error);
    EXPECT_EQ(bytes, expected[k].ok ? "" : "kept");
  }
}

TEST(BoundedFile, TheBoundHoldsForFilesThatDoNotReportTheirSize) {
  std::string bytes = "kept", error;
  // /proc files report size 0 whatever they hold.
  EXPECT_FALSE(ReadFileBounded("/proc/self/maps", 1, bytes, error));
  EXPECT_EQ(error, "Cannot read /proc/self/maps: larger than 1 bytes");
  EXPECT_EQ(bytes, "kept");
  // With a larger bound the same file reads in full, so the limit is enforced on the bytes
  // actually read, not on the reported size.
  ASSERT_TRUE(ReadFileBounded("/proc/self/maps", kSmallTextBound, bytes, error)) << error;
  EXPECT_NE(bytes.find("/"), std::string::npos);
}

TEST(BoundedFile, ReadAtRefusesReadsPastTheEnd) {
  TempFolder folder;
  std::ofstream(folder.File("ten.bin"), std::ios::binary) << "0123456789";
  BoundedFile file;
  std::string error;
  ASSERT_TRUE(file.Open(folder.File("ten.bin"), kSmallTextBound, error)) << error;
  EXPECT_EQ(file.Size(), 10u);
  char four[4];
  ASSERT_TRUE(file.ReadAt(6, four, 4, error)) << error;
  EXPECT_EQ(std::string(four, 4), "6789");
  // Offset 7 plus 4 bytes would need byte 11 of a 10-byte file.
  EXPECT_FALSE(file.ReadAt(7, four, 4, error));
  EXPECT_EQ(error, "Cannot read " + folder.File("ten.bin") + ": it ends at byte 10");
}

TEST(BoundedFile, TheBoundIsNamedInMegabytes) {
  TempFolder folder;
  std::ofstream(folder.File("big.txt"));
  // resize_file makes a 3 MB file without writing its content.
  std::filesystem::resize_file(folder.File("big.txt"), 3 * kMegabyte);
  std::string bytes, error;
  // A 2 MB bound is reported as "2 MB", not in bytes.
  EXPECT_FALSE(ReadFileBounded(folder.File("big.txt"), 2 * kMegabyte, bytes, error));
  EXPECT_EQ(error, "Cannot read " + folder.File("big.txt") + ": larger than 2 MB");
  // A file exactly at the bound is accepted.
  EXPECT_TRUE(ReadFileBounded(folder.File("big.txt"), 3 * kMegabyte, bytes, error)) << error;
  EXPECT_EQ(bytes.size(), 3 * kMegabyte);
}

}  // namespace
}  // namespace pelvanor

#include "numerics/text_lines.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/temp_folder.h"

namespace pelvanor {
namespace {

TEST(TextLines, EveryLineEndAndNoEmptyLastLine) {
  TempFolder folder;
  const std::string file = folder.File("mixed.txt");
  std::ofstream(file, std::ios::binary) << "a\r\nb\nc\rd\n\ne\n";
  std::vector<std::string> lines{"old"};
  std::string error;
  ASSERT_TRUE(ReadTextLines(file, lines, error)) << error;
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_FALSE(ReadTextLines(folder.File("missing.txt"), lines, error));
  EXPECT_EQ(error, "Cannot open " + folder.File("missing.txt"));
  EXPECT_EQ(lines.size(), 6u);
}

TEST(TextLines, AByteOrderMarkIsSkippedOnlyAtTheStart) {
  TempFolder folder;
  const std::string file = folder.File("bom.txt");
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" "1 2\r\n\xEF\xBB\xBF" "3\n";
  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ReadTextLines(file, lines, error)) << error;
  EXPECT_EQ(lines, (std::vector<std::string>{"1 2", "\xEF\xBB\xBF" "3"}));
}

}  // namespace
}  // namespace pelvanor

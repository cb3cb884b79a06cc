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
  TextLines lines;
  std::string error;
  ASSERT_TRUE(ReadTextLines(file, lines, error)) << error;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
            (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_FALSE(ReadTextLines(folder.File("missing.txt"), lines, error));
  EXPECT_EQ(error, "Cannot open " + folder.File("missing.txt"));
  EXPECT_EQ(lines.size(), 6u);
}

// A line is a view found through its start, so a moved or copied text (short ones live inside
// the string object) must still give every line; so must lines of a borrowed text.
TEST(TextLines, MovedAndCopiedLinesStillViewTheirText) {
  const std::string text = "ab\r\ncd\n";
  for (const bool borrowed : {false, true}) {
    SCOPED_TRACE(borrowed ? "borrowed" : "owned");
    TextLines lines = borrowed ? TextLines::Borrowing(text) : TextLines(text);
    const TextLines copy = lines;
    const TextLines moved = std::move(lines);
    for (const TextLines* each : {&copy, &moved}) {
      ASSERT_EQ(each->size(), 2u);
      EXPECT_EQ((*each)[0], "ab");
      EXPECT_EQ(each->back(), "cd");
    }
  }
}

// Every line end, empty lines and a last line without one, owned and borrowed alike.
TEST(TextLines, BorrowedTextsGiveTheLinesOfOwnedOnes) {
  const std::vector<std::string> texts = {"", "\n", "a", "a\r\n\r\nb", "a\r\rb\n\nc\r", "\r\n\n\r"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const TextLines owned(text), borrowed = TextLines::Borrowing(text);
    EXPECT_EQ(std::vector<std::string>(borrowed.begin(), borrowed.end()),
              std::vector<std::string>(owned.begin(), owned.end()));
  }
  const TextLines lines = TextLines::Borrowing(texts[4]);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), (std::vector<std::string>{"a", "", "b", "", "c"}));
}

TEST(TextLines, AByteOrderMarkIsSkippedOnlyAtTheStart) {
  TempFolder folder;
  const std::string file = folder.File("bom.txt");
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" "1 2\r\n\xEF\xBB\xBF" "3\n";
  TextLines lines;
  std::string error;
  ASSERT_TRUE(ReadTextLines(file, lines, error)) << error;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), (std::vector<std::string>{"1 2", "\xEF\xBB\xBF" "3"}));
}

// A text with a UTF-16 byte-order mark, of either byte order, is refused naming UTF-16: read as
// bytes, its characters came with NULs between them and its lines were cut inside characters.
TEST(TextLines, AUtf16TextIsRefusedByName) {
  TempFolder folder;
  const std::string file = folder.File("utf16.txt");
  const std::string littleEndian("\xFF\xFE" "1\0 \0" "2\0\r\0\n\0", 12);  // "1 2\r\n"
  const std::string bigEndian("\xFE\xFF" "\0" "1\0 \0" "2\0\n", 10);        // "1 2\n"
  for (const std::string& bytes : {littleEndian, bigEndian}) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::string text = "kept", error;
    EXPECT_FALSE(ReadTextFile(file, kSmallTextBound, text, error));
    EXPECT_EQ(error, "Cannot read " + file + ": the text is UTF-16; save it as UTF-8 text");
    EXPECT_EQ(text, "kept");
    TextLines lines(std::string("kept"));
    EXPECT_FALSE(ReadTextLines(file, lines, error));
    EXPECT_EQ(error, "Cannot read " + file + ": the text is UTF-16; save it as UTF-8 text");
    EXPECT_EQ(lines.front(), "kept");
  }
}

// Lines are counted before any is made, by the same rule that splits them, so a file of bare line
// ends is refused with the bound named instead of costing a std::string per byte.
TEST(TextLines, AFileWithMoreLinesThanTheBoundIsRefusedBeforeItIsSplit) {
  const struct {
    const char* text;
    std::size_t lines;  // as Python's str.splitlines() counts them
  } cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"\n\n\n", 3}, {"a\r\nb\rc\n\r", 4}, {"\r\n\r\n", 2}, {"\n\r", 2}};
  TempFolder folder;
  const std::string file = folder.File("lines.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(CountTextLines(c.text), c.lines);
    EXPECT_EQ(TextLines(c.text).size(), c.lines);
    std::ofstream(file, std::ios::binary) << c.text;
    TextLines lines(std::string("kept"));
    std::string error;
    EXPECT_TRUE(ReadTextLines(file, lines, error, kSmallTextBound, c.lines)) << error;
    EXPECT_EQ(lines.size(), c.lines);
    if (c.lines == 0) continue;
    lines = TextLines(std::string("kept"));
    EXPECT_FALSE(ReadTextLines(file, lines, error, kSmallTextBound, c.lines - 1));
    EXPECT_EQ(error, "Cannot read " + file + ": more than " + std::to_string(c.lines - 1) + " lines");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "kept");
  }
}

}  // namespace
}  // namespace pelvanor

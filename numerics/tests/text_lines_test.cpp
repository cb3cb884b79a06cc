#include "numerics/text_lines.h"

#include <gtest/gtest.h>

#include <fstream>

#include "numerics/tests/wide_text.h"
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

// Words of width bytes, little- or big-endian, of the values value(k) for k from 0 to count - 1.
template <class Value>
std::string Words(int count, int width, bool bigEndian, Value value) {
  std::string bytes;
  for (int k = 0; k < count; ++k)
    for (int b = 0; b < width; ++b)
      bytes += static_cast<char>((static_cast<unsigned>(value(k)) >> (8 * (bigEndian ? width - 1 - b : b))) & 0xFF);
  return bytes;
}

// A text that is not ASCII or UTF-8 is refused naming what it is: read as bytes, its characters came
// with NULs between them and its lines were cut inside characters, so an import of UTF-16 without
// a mark gave cells full of NULs and no point, without a word, and UTF-32 was named UTF-16. A stray
// NUL or control byte, and runs of NULs that pad a file (at its end or between its lines), are read
// as before. A binary file is named so: one of 16-bit samples was named UTF-16 (its NULs, the high
// bytes of small values, stand in every other place as in UTF-16 of ASCII, but beside them stand
// control bytes, no text), and one without NULs was read as text; a short UTF-8 table with one NUL
// was named UTF-16 too.
TEST(TextLines, TextsThatAreNotUtf8AreRefusedNamingWhatTheyAre) {
  const std::string text = "1 2\r\n3 4\r\n";
  const std::string utf16 = "the text is UTF-16; save it as UTF-8 text";
  const std::string utf32 = "the text is UTF-32; save it as UTF-8 text";
  const std::string unmarked16 = "the text is UTF-16 without a byte-order mark; save it as UTF-8 text";
  const std::string unmarked32 = "the text is UTF-32 without a byte-order mark; save it as UTF-8 text";
  const std::string binary = "it is a binary file, not a text";
  std::string strayNul = "x y\n";
  for (int k = 0; k < 40; ++k) strayNul += std::to_string(k) + " 1\n";
  strayNul[6] = '\0';
  std::string cyrillic;  // "Высота 1 2" and a line end in UTF-16 LE: low bytes 0x12, 0x4B, ...
  for (const char16_t c : std::u16string(u"\u0412\u044B\u0441\u043E\u0442\u0430 1 2\r\n"))
    cyrillic += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  const auto sawtooth = [](int k) { return 1 + (k * 37) % 255; };  // 1 to 255: no NUL low byte
  const auto noise = [](int k) { return 1 + (k * 2654435761u >> 13) % 255; };
  const struct {
    const char* name;
    std::string bytes;
    std::string why;  // empty: read as its bytes
  } cases[] = {
      {"UTF-16 LE with mark", testing::WideText(text, 2, false, "\xFF\xFE"), utf16},
      {"UTF-16 BE with mark", testing::WideText(text, 2, true, "\xFE\xFF"), utf16},
      {"UTF-16 LE without mark", testing::WideText(text, 2, false), unmarked16},
      {"UTF-16 BE without mark", testing::WideText(text, 2, true), unmarked16},
      // An e acute and a CJK sign.
      {"UTF-16 LE without mark, not ASCII", testing::WideText(text, 2, false) + std::string("\xE9\0\x2D\x4E", 4),
       unmarked16},
      {"UTF-32 LE with mark", testing::WideText(text, 4, false, std::string_view("\xFF\xFE\0\0", 4)), utf32},
      {"UTF-32 BE with mark", testing::WideText(text, 4, true, std::string_view("\0\0\xFE\xFF", 4)), utf32},
      {"UTF-32 LE without mark", testing::WideText(text, 4, false), unmarked32},
      {"UTF-32 BE without mark", testing::WideText(text, 4, true), unmarked32},
      {"UTF-16 LE without mark, Cyrillic", cyrillic + testing::WideText(text, 2, false), unmarked16},
      {"UTF-16 LE without mark, NULs to the end", testing::WideText(text, 2, false) + std::string(600, '\0'),
       unmarked16},
      {"a compound file's header", std::string("\xD0\xCF\x11\xE0\0\0\0\0\x01\0\x3E\0\x03\0\xFE\xFF\x09\0", 18) + text,
       binary},
      {"16-bit samples", Words(3000, 2, false, sawtooth), binary},
      {"16-bit samples, big-endian", Words(3000, 2, true, sawtooth), binary},
      {"32-bit samples", Words(1000, 4, false, sawtooth), binary},
      {"bytes without NULs", Words(5000, 1, false, noise), binary},
      {"a stray NUL", strayNul, ""},
      {"a 9-byte table with one NUL", std::string("x y\n1 2\0\n", 9), ""},
      {"a DOS end-of-file mark", text + "\x1A", ""},
      {"tabs, a form feed and UTF-8 degree signs", "x\ty\f\r\n55\xC2\xB0" "30'\t37\xC2\xB0" "36'\n", ""},
      {"NULs to the end", text + std::string(3000, '\0'), ""},
      {"NULs between lines", text + std::string(600, '\0') + text, ""},
      {"NULs alone", std::string(100, '\0'), ""},
  };
  TempFolder folder;
  const std::string file = folder.File("text.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    std::string read = "kept", error;
    EXPECT_EQ(ReadTextFile(file, kSmallTextBound, read, error), c.why.empty()) << error;
    TextLines lines(std::string("kept"));
    EXPECT_EQ(ReadTextLines(file, lines, error), c.why.empty()) << error;
    if (c.why.empty()) {
      EXPECT_EQ(read, c.bytes);
    } else {
      EXPECT_EQ(error, "Cannot read " + file + ": " + c.why);
      EXPECT_EQ(read, "kept");
      EXPECT_EQ(lines.front(), "kept");
    }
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

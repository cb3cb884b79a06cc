// Every reader of outside files in this folder against the files that must not hang, crash or
// change what it reads into.
#include <gtest/gtest.h>

#include <functional>

#include "numerics/bounded_file.h"
#include "numerics/text_lines.h"
#include "platform/tests/hostile_files.h"
#include "survey/carotage_file.h"
#include "survey/layered_model_file.h"
#include "survey/log_import.h"
#include "survey/pattern_palette.h"
#include "survey/section_picture_file.h"

namespace pelvanor::survey {
namespace {

struct Reader {
  const char* name;
  std::uint64_t bound;
  bool emptyIsRead;  // an empty file is a valid input without entries
  // Reads path into a target with a known content; true when read, the target checked unchanged
  // otherwise.
  std::function<bool(const std::string& path)> read;
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers{
      {"pattern palette", kSmallTextBound, false,
       [](const std::string& path) {
         PatternPalette palette;
         palette[0] = {7, 8};
         std::string error;
         const bool read = LoadPatternPalette(path, palette, error);
         EXPECT_EQ(palette[0], (PaletteEntry{7, 8}));
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
         return read;
       }},
      {"LAS table", kDataFileBound, true,
       [](const std::string& path) {
         LasTable table;
         table.SetCell(1, 0, "kept");
         std::string error;
         const bool read = table.Load(path, error);
         if (!read) {
           EXPECT_EQ(table.Cell(1, 0), "kept");
         }
         return read;
       }},
      {"depth and value rows", kDataFileBound, true,
       [](const std::string& path) {
         arofcomplexM rows{{1, 2}};
         std::string error;
         const bool read = ReadDepthValueRows(path, rows, error);
         if (!read) {
           EXPECT_EQ(rows.size(), 1u);
         }
         return read;
       }},
      {"borehole logs", kDataFileBound, false,
       [](const std::string& path) {
         arcar list(1);
         std::string error;
         const bool read = LoadCarotageFile(path, list, false, error);
         EXPECT_EQ(list.size(), 1u);
         return read;
       }},
      {"layered model", kDataFileBound, false,
       [](const std::string& path) {
         arcar list(1);
         std::string error;
         const bool read = ReadLayeredModelFile(path, list, [](const arofstrM&) { return 0; }, error);
         EXPECT_EQ(list.size(), 1u);
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
         return read;
       }},
      {"section picture", kSmallTextBound, false,
       [](const std::string& path) {
         std::string error;
         const bool read = ReadSectionPictureFile(path, error).has_value();
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
         return read;
       }},
  };
  return readers;
}

TEST(SurveyReaders, RefuseFoldersFifosOversizedEmptyAndFailingFiles) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    for (const HostileFile& file : HostileFiles(folder, reader.bound + 1)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      const bool read = reader.read(file.path);
      EXPECT_EQ(read, file.kind == "empty" && reader.emptyIsRead);
    }
  }
}

// A file of 200 MB of bare line ends is refused within seconds by every reader, holding little more
// than the file's text; one that made a string of every line would pass the address limit.
TEST(SurveyReaders, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends", kLineEndsBytes);
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    const testing::ChildEnd end =
        testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] { return !reader.read(lineEnds); });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Line ends and rows up to the line bound and one line of 50 MB are read or refused within the
// memory rule: the text held once, not a string per line or word.
TEST(SurveyReaders, LargeTextsAreReadHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  for (const LargeTextFile& file : LargeTextFiles(folder, kMaxTextLines))
    for (const Reader& reader : Readers()) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(file.bytes), kLineEndsSeconds, [&] {
        reader.read(file.path);
        return true;
      });
      EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    }
}

}  // namespace
}  // namespace pelvanor::survey

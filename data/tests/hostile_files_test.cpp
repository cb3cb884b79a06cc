// Every reader of outside files in this folder against the files that must not hang, crash or
// empty what it reads into.
#include <gtest/gtest.h>

#include <functional>

#include "data/import_files.h"
#include "data/project_open.h"
#include "data/project_zip.h"
#include "data/spreadsheet_reader.h"
#include "data/tests/project_test_util.h"
#include "data/text_data_file.h"
#include "numerics/bounded_file.h"
#include "platform/tests/hostile_files.h"

namespace pelvanor::data {
namespace {

struct Reader {
  const char* name;
  std::uint64_t bound;
  bool emptyIsRead;  // an empty file is a valid, empty input of the format
  // Reads path into a target that starts with a known content; true when read, with error set
  // otherwise and the target checked unchanged.
  std::function<bool(const std::string& path, std::string& error)> read;
};

std::vector<Reader> Readers() {
  auto project = [](const std::string& path, std::string& error, bool plainProject) {
    test::ProjectFixture open;
    open.Extras.UtmZone = 11;
    open.Data.ObsSettings = {7.0};
    const bool read = plainProject ? ReadProjectFile(path, open.Refs(), error) == ProjectReadResult::kRead
                                   : ReadDataFile(path, open.Refs(), error) != OpenedAs::kNothing;
    if (!read) {
      EXPECT_EQ(open.Extras.UtmZone, 11);
      EXPECT_EQ(open.Data.ObsSettings, (arofdoubleM{7.0}));
    }
    return read;
  };
  auto table = [](auto reader) {
    return [reader](const std::string& path, std::string& error) {
      TextTable table{{"kept"}};
      const bool read = reader(path, table, error);
      if (!read) {
        EXPECT_EQ(table, (TextTable{{"kept"}}));
      }
      return read;
    };
  };
  return {
      {"project or data file", kMaxInflatedProjectBytes, false,
       [project](const std::string& path, std::string& error) { return project(path, error, false); }},
      {"project file", kMaxInflatedProjectBytes, false,
       [project](const std::string& path, std::string& error) { return project(path, error, true); }},
      {"text data file", kDataFileBound, false,
       [](const std::string& path, std::string& error) {
         DataState data;
         data.ObsSettings = {7.0};
         std::array<bool, 2> enabled{true, false};
         const bool read = ReadTextDataFile(path, data, enabled, error);
         EXPECT_EQ(data.ObsSettings, (arofdoubleM{7.0}));
         EXPECT_EQ(enabled, (std::array<bool, 2>{true, false}));
         return read;
       }},
      {"import text table", kMaxImportFileBytes, true,
       table([](const std::string& path, TextTable& t, std::string& error) { return ReadImportTable(path, t, error); })},
      {"xls table", kMaxSpreadsheetPartBytes, false,
       table([](const std::string& path, TextTable& t, std::string& error) { return ReadXlsTable(std::filesystem::path(path), t, error); })},
      {"xlsx table", kMaxSpreadsheetPartBytes, false,
       table([](const std::string& path, TextTable& t, std::string& error) { return ReadXlsxTable(std::filesystem::path(path), t, error); })},
  };
}

TEST(DataReaders, RefuseFoldersFifosOversizedAndFailingFilesAndKeepTheirTarget) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    for (const HostileFile& file : HostileFiles(folder, reader.bound + 1)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      std::string error;
      const bool read = reader.read(file.path, error);
      if (file.kind == "empty") {
        EXPECT_EQ(read, reader.emptyIsRead) << error;
        continue;
      }
      EXPECT_FALSE(read);
      EXPECT_FALSE(error.empty());
      // The .xls child reports what the library says, without the name.
      if (file.kind != "io error" || std::string(reader.name) != "xls table") {
        EXPECT_NE(error.find(file.path), std::string::npos) << error;
      }
    }
  }
}

TEST(DataReaders, TextDataFileCutShortIsRefused) {
  DataState whole;
  whole.ObsPoints[0] = {};
  for (int k = 0; k < 9; ++k) {
    obspoint p;
    p[kSlotX] = k;
    p[kSlotY] = 2 * k;
    p[kSlotObserved] = k + 0.5;
    whole.ObsPoints[0].push_back(p);
  }
  const std::string text = TextDataText(whole, {true, false}, true, true);
  TempFolder folder;
  const std::string unendedData = " is damaged: the \"start_d_mag\" block has no \"end_d_mag\" line.";
  const std::string unendedSettings = " is damaged: the settings block has no \"end_setting\" line.";
  const struct {
    std::size_t cut;
    std::string says;
  } cuts[] = {
      {text.size() / 2, unendedData},
      {text.find("end_d_mag"), unendedData},
      {text.find("end_setting"), unendedSettings},  // without its last line
  };
  for (const auto& [cut, says] : cuts) {
    SCOPED_TRACE(cut);
    std::ofstream(folder.File("cut.txt"), std::ios::binary) << text.substr(0, cut);
    DataState data;
    data.ObsSettings = {7.0};
    std::array<bool, 2> enabled{false, true};
    std::string error;
    EXPECT_FALSE(ReadTextDataFile(folder.File("cut.txt"), data, enabled, error));
    EXPECT_EQ(error, folder.File("cut.txt") + says);
    EXPECT_TRUE(data.ObsPoints[0].empty());
    EXPECT_EQ(enabled, (std::array<bool, 2>{false, true}));
  }
  std::ofstream(folder.File("whole.txt"), std::ios::binary) << "\xEF\xBB\xBF" << text;
  DataState data;
  std::array<bool, 2> enabled{false, false};
  std::string error;
  ASSERT_TRUE(ReadTextDataFile(folder.File("whole.txt"), data, enabled, error)) << error;
  EXPECT_EQ(data.ObsPoints[0].size(), 9u);
}

}  // namespace
}  // namespace pelvanor::data

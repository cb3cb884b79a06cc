#include "data/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/obs_settings.h"
#include "data/project_open.h"
#include "data/project_zip.h"
#include "data/tests/project_test_util.h"
#include "data/text_data_file.h"
#include "numerics/tests/save_rules.h"

namespace pelvanor::data {
namespace {

using test::ProjectFixture;

// A zlib stream of zero bytes: a zipped file that holds no project.
std::string ZippedZeros() {
  std::string zipped, error;
  EXPECT_TRUE(CompressProjectBytes(std::string(4096, '\0'), zipped, error)) << error;
  return zipped;
}

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("pelvanor_project_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    test::FillRichProject(rich_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  ProjectFixture rich_;
};

TEST_F(ProjectFileTest, RichProjectRoundTripsAsPvnAndPvnz) {
  for (bool zipped : {false, true}) {
    SCOPED_TRACE(zipped);
    std::string error;
    const auto written = SaveProjectFile(folder_ / "rich.pvn", rich_.Refs(), false, zipped, error);
    ASSERT_FALSE(written.empty()) << error;
    EXPECT_EQ(written.filename(), zipped ? "rich.pvnz" : "rich.pvn");
    ProjectFixture back;
    ASSERT_EQ(ReadDataFile(written, back.Refs(), error), OpenedAs::kProject) << error;
    test::ExpectSameProject(rich_, back);
  }
}

// Names beyond Latin, in the three- and four-byte forms of UTF-8 (Chinese, kana, Hangul, an emoji,
// U+20000), are stored one record per code point and come back byte for byte, zipped or not; a
// background picture named so is found again where it lies.
TEST_F(ProjectFileTest, NonLatinNamesComeBackByteForByte) {
  using Field = std::string& (*)(ProjectFixture&);
  const struct {
    const char* place;
    std::string name;      // UTF-8 as the compiler writes it
    std::u32string codes;  // its code points as the compiler reads them
    bool picture;          // a file in the test's folder, named by its whole path
    Field field;
  } rows[] = {
      {"line", "测线", U"测线", false, [](ProjectFixture& p) -> std::string& { return p.Extras.Window.LineNames[0][1]; }},
      {"borehole layer", "カンジ", U"カンジ", false,
       [](ProjectFixture& p) -> std::string& { return p.Extras.CarotageList[0].LayerNames[0]; }},
      {"project information", "한국 측량", U"한국 측량", false,
       [](ProjectFixture& p) -> std::string& { return p.Extras.Window.ProjectInfoTexts[0]; }},
      {"borehole", "孔😀", U"孔😀", false, [](ProjectFixture& p) -> std::string& { return p.Extras.CarotageList[0].Name; }},
      {"stored model", "𠀀 model", U"𠀀 model", false,
       [](ProjectFixture& p) -> std::string& { return p.Model.StoredModels[1].Name; }},
      {"data map background", "字.bmp", U"字.bmp", true,
       [](ProjectFixture& p) -> std::string& { return p.Extras.DataMapBackground.FileName; }},
      {"3D background", "地図😀.png", U"地図😀.png", true,
       [](ProjectFixture& p) -> std::string& { return p.Extras.Background3D.FileName; }},
  };
  for (const auto& row : rows) {
    row.field(rich_) = row.picture ? (folder_ / row.name).string() : row.name;
    if (row.picture) std::ofstream(folder_ / row.name, std::ios::binary) << "picture";
  }
  const std::vector<double> records = EncodeProject(rich_.Refs(), false);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.place);
    const std::vector<double> codes(row.codes.begin(), row.codes.end());
    EXPECT_NE(std::search(records.begin(), records.end(), codes.begin(), codes.end()), records.end());
  }
  for (const bool zipped : {false, true}) {
    SCOPED_TRACE(zipped ? "zipped" : "plain");
    std::string error;
    const auto written = SaveProjectFile(folder_ / "names.pvn", rich_.Refs(), false, zipped, error);
    ASSERT_FALSE(written.empty()) << error;
    ProjectFixture back;
    ASSERT_EQ(ReadDataFile(written, back.Refs(), error), OpenedAs::kProject) << error;
    for (const auto& row : rows) {
      SCOPED_TRACE(row.place);
      const std::string expected = row.picture ? (folder_ / row.name).string() : row.name;
      EXPECT_EQ(row.field(back), expected);
      if (row.picture) {
        EXPECT_EQ(testing_support::FileText(row.field(back)), "picture");
      }
    }
    test::ExpectSameProject(rich_, back);
  }
}

// A file is opened by what it holds, whatever its name: a zipped project named ".pvn", ".bak" or
// nothing, a binary project named ".pvnz", text data named ".pvnz"; a zipped project cut short is
// damaged under any name, and a file that is none of them is still refused.
TEST_F(ProjectFileTest, AFileIsOpenedByWhatItHolds) {
  const std::string plain = ProjectBytes(EncodeProject(rich_.Refs(), false));
  std::string zipped, error;
  ASSERT_TRUE(CompressProjectBytes(plain, zipped, error)) << error;
  const std::filesystem::path textFile = folder_ / "points.pvn";
  ASSERT_TRUE(WriteTextDataFile(textFile, rich_.Data, {true, true}, true, true, error)) << error;
  const std::string text = testing_support::FileText(textFile);
  const struct {
    const char* name;
    std::string content;
    OpenedAs opened;
    bool holdsProject;
    std::string damage;
  } cases[] = {
      {"zipped.pvn", zipped, OpenedAs::kProject, true, ""},
      {"zipped.PVN", zipped, OpenedAs::kProject, true, ""},
      {"zipped.bak", zipped, OpenedAs::kProject, true, ""},
      {"zipped", zipped, OpenedAs::kProject, true, ""},
      {"plain.pvnz", plain, OpenedAs::kProject, true, ""},
      {"points.pvnz", text, OpenedAs::kTextData, false, ""},
      // "X", tab is a zlib stream's header too; the text reader still gets the file.
      {"titled points.pvn", "X\tY\tvalue\n" + text, OpenedAs::kTextData, false, ""},
      {"cut.pvn", zipped.substr(0, zipped.size() / 2), OpenedAs::kNothing, true, "the zipped stream is cut short"},
      {"cut.pvnz", zipped.substr(0, zipped.size() / 2), OpenedAs::kNothing, true, "the zipped stream is cut short"},
      {"zipped zeros.pvn", ZippedZeros(), OpenedAs::kNothing, false, ""},
      {"notes.pvnz", "line one\nstart_setting\n1 2 3\n", OpenedAs::kNothing, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder_ / c.name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(HoldsProject(path), c.holdsProject);
    ProjectFixture open;
    open.Extras.UtmZone = 11;
    std::string damage;
    error.clear();
    EXPECT_EQ(ReadDataFile(path, open.Refs(), error, kMaxInflatedProjectBytes, &damage), c.opened) << error;
    EXPECT_EQ(damage, c.damage);
    if (c.opened == OpenedAs::kProject) {
      test::ExpectSameProject(rich_, open);
    } else {
      EXPECT_EQ(open.Extras.UtmZone, 11);
      if (c.opened == OpenedAs::kNothing) {
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
      }
    }
  }
}

// A zipped save writes the zipped file and nothing else: a user's own ".pvn" of the same name stays
// as it was, and in a folder without one no ".pvn" appears.
TEST_F(ProjectFileTest, ZippedSaveTouchesNoOtherFile) {
  for (const bool userFile : {false, true}) {
    SCOPED_TRACE(userFile);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const std::string own = "the user's own survey, not a project\n";
    if (userFile) std::ofstream(folder_ / "survey.pvn", std::ios::binary) << own;
    for (const char* name : {"survey.pvn", "survey.pvnz"}) {
      std::string error;
      ASSERT_EQ(SaveProjectFile(folder_ / name, rich_.Refs(), false, true, error), folder_ / "survey.pvnz") << error;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    const std::vector<std::filesystem::path> expected =
        userFile ? std::vector<std::filesystem::path>{"survey.pvn", "survey.pvnz"}
                 : std::vector<std::filesystem::path>{"survey.pvnz"};
    EXPECT_EQ(files, expected);
    if (userFile) {
      EXPECT_EQ(testing_support::FileText(folder_ / "survey.pvn"), own);
    }
  }
}

TEST_F(ProjectFileTest, NegativeOwnHeightComesBackPositiveAndEmptySettingsGetDefaults) {
  rich_.Data.ObsPoints[0][0][kSlotOwnHeight] = -2.5;
  rich_.Data.ObsSettings.clear();
  rich_.Data.ObsPoints[1].clear();
  ProjectFixture back;
  std::string error;
  ASSERT_EQ(DecodeProject(EncodeProject(rich_.Refs(), false), back.Refs(), error), ProjectReadResult::kRead);
  EXPECT_EQ(back.Data.ObsPoints[0][0][kSlotOwnHeight], 2.5);
  EXPECT_TRUE(back.Data.ObsPoints[1].empty());
  EXPECT_EQ(back.Data.ObsSettings.size(), 25u);
  EXPECT_EQ(back.Data.ObsSettings[kObsGravimeterElevation], 0.1);
}

// "Project with calculated" makes the calculated values the data, and the stored misfit the one
// those data give: 0 % for a field with calculated values, none for a field without one.
TEST_F(ProjectFileTest, ProjectWithCalculatedMakesTheCalculatedValuesTheData) {
  rich_.Extras.Window.HasObservedData = false;
  rich_.Extras.Window.MisfitPercent = {12.25, 7.5};
  for (obspoint& p : rich_.Data.ObsPoints[1]) p[kSlotCalculated] = MissingValue;
  ProjectFixture back;
  std::string error;
  ASSERT_EQ(DecodeProject(EncodeProject(rich_.Refs(), true), back.Refs(), error), ProjectReadResult::kRead);
  EXPECT_TRUE(back.Extras.Window.HasObservedData);
  EXPECT_EQ(back.Extras.Window.MisfitPercent, (std::array<double, 2>{0.0, MissingValue}));
  ProjectFixture itself;
  ASSERT_EQ(DecodeProject(EncodeProject(rich_.Refs(), false), itself.Refs(), error), ProjectReadResult::kRead);
  EXPECT_EQ(itself.Extras.Window.MisfitPercent, (std::array<double, 2>{12.25, 7.5}));
  for (int f = 0; f < kFieldCount; ++f)
    for (std::size_t i = 0; i < rich_.Data.ObsPoints[f].size(); ++i) {
      const obspoint& was = rich_.Data.ObsPoints[f][i];
      const obspoint& now = back.Data.ObsPoints[f][i];
      for (int s : {kSlotObserved, kSlotFirstObserved, kSlotCalculated}) EXPECT_EQ(now[s], was[kSlotCalculated]);
      EXPECT_EQ(now[kSlotWeight], 1.0);
      for (int s : {kSlotDerivativeX, kSlotDerivativeY, kSlotDerivativeZ}) EXPECT_EQ(now[s], MissingValue);
      EXPECT_EQ(now[kSlotX], was[kSlotX]);
      EXPECT_EQ(now.LineNumber(), was.LineNumber());
    }
}

// Files of older versions lack records; what the reader keeps from the open project, or sets.
TEST_F(ProjectFileTest, OlderVersionsReadTheRecordsTheirVersionHas) {
  for (int32_t version : {1200, 1201, 1202, 1204, 1205, 1206, 1207, 1208, 1209}) {
    SCOPED_TRACE(version);
    const std::vector<double> records = EncodeProject(rich_.Refs(), false, version);
    // The open project whose values must survive where the file lacks the record.
    ProjectFixture open;
    open.Extras.View3D.Rotation = -1;
    open.Extras.View3D.Zoom = 99;
    open.Extras.Window.MisfitPercent = {7, 8};
    open.Extras.Window.CellGroupingBox = false;
    open.Extras.DataMapBackground.FileName = "kept.png";
    open.Extras.Background3D.Draped = false;
    open.Model.BlankingPolygon = {{5, 5}};
    std::string error;
    ASSERT_EQ(DecodeProject(records, open.Refs(), error), ProjectReadResult::kRead) << error;
    const auto& w = open.Extras;
    EXPECT_EQ(w.View3D.Zoom, version >= kGateView3D ? rich_.Extras.View3D.Zoom : kDefaultView3DZoom);
    EXPECT_EQ(w.View3D.Rotation, version >= kGateView3D ? rich_.Extras.View3D.Rotation : -1);
    EXPECT_EQ(open.Model.BlankingPolygon.size(), version >= kGateBlankingPolygon ? 3u : 0u);
    EXPECT_EQ(w.Window.MisfitPercent[0], version >= kGateMisfitAndLineSearch ? 3.25 : 7);
    EXPECT_EQ(w.Window.CellGroupingBox, version >= kGateGroupingBox);
    EXPECT_EQ(w.DataMapBackground.FileName, version >= kGateBackgroundExtras ? "base.png" : "kept.png");
    EXPECT_EQ(w.Background3D.Draped, version >= kGateBackgroundExtras);
    const obspoint& p = open.Data.ObsPoints[0][0];
    EXPECT_EQ(p[kSlotDerivativeX], version >= kGatePointDerivatives ? rich_.Data.ObsPoints[0][0][kSlotDerivativeX]
                                                                      : MissingValue);
    EXPECT_EQ(p[kSlotOwnHeight], version >= kGatePointSensorHeight ? 1.5 : MissingValue);
    EXPECT_EQ(p[kSlotX], rich_.Data.ObsPoints[0][0][kSlotX]);
    // Everything the gates do not name is read whatever the version.
    EXPECT_EQ(open.Model.CellValues, rich_.Model.CellValues);
    EXPECT_EQ(open.Mesh.MeshSettings, rich_.Mesh.MeshSettings);
    EXPECT_EQ(w.CarotageList, rich_.Extras.CarotageList);
  }
}

// The zone comes back as stored, a zone not fixed included; older files, which always stored one
// (30 unless set), keep theirs; a stored value that names no zone reads as none fixed.
TEST_F(ProjectFileTest, TheZoneComesBackAsStoredAndAValueNamingNoZoneAsNone) {
  EXPECT_EQ(ProjectExtras{}.UtmZone, kZoneNotFixed);  // a new project has none
  struct Case {
    int32_t stored, read;
  };
  for (const Case c : {Case{kZoneNotFixed, kZoneNotFixed}, Case{33, 33}, Case{-37, -37}, Case{30, 30},
                       Case{0, kZoneNotFixed}, Case{61, kZoneNotFixed}, Case{-61, kZoneNotFixed}})
    for (int32_t version : {1200, kProjectVersion}) {
      SCOPED_TRACE(testing::Message() << c.stored << " in version " << version);
      rich_.Extras.UtmZone = c.stored;
      ProjectFixture open;
      open.Extras.UtmZone = 11;
      std::string error;
      ASSERT_EQ(DecodeProject(EncodeProject(rich_.Refs(), false, version), open.Refs(), error), ProjectReadResult::kRead);
      EXPECT_EQ(open.Extras.UtmZone, c.read);
    }
}

TEST_F(ProjectFileTest, VersionRangeDecidesWhetherAFileIsAProject) {
  std::vector<double> records = EncodeProject(rich_.Refs(), false);
  for (auto [first, expected] : {std::pair{1199.0, ProjectReadResult::kNotProject},
                                 std::pair{2200.5, ProjectReadResult::kNotProject},
                                 std::pair{1200.0, ProjectReadResult::kRead},
                                 std::pair{2200.0, ProjectReadResult::kRead}}) {
    SCOPED_TRACE(first);
    std::vector<double> file = first == 1200.0 ? EncodeProject(rich_.Refs(), false, 1200) : records;
    file[0] = first;
    ProjectFixture back;
    std::string error;
    EXPECT_EQ(DecodeProject(file, back.Refs(), error), expected);
  }
}

// A damaged or hostile file is refused and the open project stays exactly as it was.
TEST_F(ProjectFileTest, TruncatedOrAbsurdFilesLeaveTheProjectUnchanged) {
  const std::vector<double> good = EncodeProject(rich_.Refs(), false);
  std::vector<std::vector<double>> bad;
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, good.size() / 4, good.size() / 2, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  for (double count : {1e12, -1.0, 1e300, std::nan(""), 2.5e9}) {
    bad.push_back(good);
    bad.back()[1] = count;  // the count of the magnetic line numbers
  }
  ProjectFixture open;
  test::FillRichProject(open);
  open.Extras.UtmZone = 11;
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    std::string error;
    EXPECT_EQ(DecodeProject(bad[i], open.Refs(), error), ProjectReadResult::kCorrupt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(open.Extras.UtmZone, 11);
  }
  ProjectFixture expected;
  test::FillRichProject(expected);
  expected.Extras.UtmZone = 11;
  test::ExpectSameProject(open, expected);
}

TEST_F(ProjectFileTest, ZippedProjectBeyondTheBoundOrDamagedIsRefused) {
  std::string error;
  const auto written = SaveProjectFile(folder_ / "big.pvn", rich_.Refs(), false, true, error);
  ASSERT_FALSE(written.empty()) << error;
  const std::size_t size = ProjectBytes(EncodeProject(rich_.Refs(), false)).size();

  ProjectFixture open;
  open.Extras.UtmZone = 11;
  EXPECT_EQ(ReadDataFile(written, open.Refs(), error, size - 1), OpenedAs::kNothing);
  EXPECT_EQ(error, written.string() + " is damaged: it inflates to more than " + std::to_string(size - 1) + " bytes");
  EXPECT_EQ(open.Extras.UtmZone, 11);
  EXPECT_EQ(ReadDataFile(written, open.Refs(), error, size), OpenedAs::kProject) << error;

  // A stream of zeros that inflates a thousandfold stops at the bound.
  std::string bomb;
  ASSERT_TRUE(CompressProjectBytes(std::string(4 << 20, '\0'), bomb, error));
  std::vector<double> inflated;
  EXPECT_FALSE(test::InflateAll(bomb, 1 << 16, inflated, error));
  EXPECT_LE(inflated.size() * sizeof(double), std::size_t{1} << 16);

  // A damaged stream.
  std::string zipped;
  ASSERT_TRUE(CompressProjectBytes(ProjectBytes(EncodeProject(rich_.Refs(), false)), zipped, error));
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, zipped.size() / 2, zipped.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(test::InflateAll(zipped.substr(0, cut), kMaxInflatedProjectBytes, inflated, error));
  }

  // A stream whose tail is not the project's end makes the file damaged, not a project that
  // ignores it.
  std::string endsInsideARecord;
  ASSERT_TRUE(CompressProjectBytes(ProjectBytes(EncodeProject(rich_.Refs(), false)) + "\x01\x02\x03",
                                   endsInsideARecord, error));
  const struct {
    const char* name;
    std::string content;
    std::string damage;
  } tails[] = {
      {"a byte after the stream", zipped + std::string(1, '\0'), "bytes follow the end of the zipped stream"},
      {"a second stream after the stream", zipped + zipped, "bytes follow the end of the zipped stream"},
      {"the stream ends inside a record", endsInsideARecord, "the zipped stream ends inside a record"},
  };
  for (const auto& tail : tails) {
    SCOPED_TRACE(tail.name);
    std::ofstream(folder_ / "tail.pvnz", std::ios::binary | std::ios::trunc) << tail.content;
    open.Extras.UtmZone = 11;
    error.clear();
    std::string damage;
    EXPECT_EQ(ReadDataFile(folder_ / "tail.pvnz", open.Refs(), error, kMaxInflatedProjectBytes, &damage),
              OpenedAs::kNothing);
    EXPECT_EQ(damage, tail.damage);
    EXPECT_EQ(error, (folder_ / "tail.pvnz").string() + " is damaged: " + damage);
    EXPECT_EQ(open.Extras.UtmZone, 11);
  }
}

// A file that starts with a project's version is damaged wherever it is cut, inside a record too.
TEST_F(ProjectFileTest, AProjectCutAtAnyByteOfItsLastRecordIsDamaged) {
  const std::string bytes = ProjectBytes(EncodeProject(rich_.Refs(), false));
  const std::filesystem::path cutFile = folder_ / "cut.pvn";
  for (std::size_t cut = bytes.size() - sizeof(double); cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::ofstream(cutFile, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
    ProjectFixture open;
    open.Extras.UtmZone = 11;
    std::string error, damage;
    EXPECT_EQ(ReadDataFile(cutFile, open.Refs(), error, kMaxInflatedProjectBytes, &damage), OpenedAs::kNothing);
    EXPECT_EQ(damage, cut % sizeof(double) == 0 ? "file ends early" : "the file ends inside a record");
    EXPECT_EQ(error.substr(0, error.find(';')), cutFile.string() + " is damaged: " + damage);
    EXPECT_EQ(open.Extras.UtmZone, 11);
  }
}

TEST_F(ProjectFileTest, FoldersAndMissingNamesAreRefusedWithoutReading) {
  std::filesystem::create_directories(folder_ / "folder.pvn");
  std::filesystem::create_directories(folder_ / "folder.pvnz");
  ProjectFixture open;
  open.Extras.UtmZone = 11;
  for (const char* name : {"folder.pvn", "folder.pvnz", "missing.pvn"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(ReadDataFile(folder_ / name, open.Refs(), error), OpenedAs::kNothing);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(open.Extras.UtmZone, 11);
  }
}

// The zipped form is a plain zlib stream of the project's bytes in 1024-byte blocks.
TEST_F(ProjectFileTest, ZippedFormIsAZlibStreamOfTheProjectBytes) {
  const std::string bytes = ProjectBytes(EncodeProject(rich_.Refs(), false));
  std::string zipped, error;
  ASSERT_TRUE(CompressProjectBytes(bytes, zipped, error));
  EXPECT_EQ(static_cast<unsigned char>(zipped[0]), 0x78);  // zlib header, deflate with 32K window
  EXPECT_EQ(static_cast<unsigned char>(zipped[1]), 0xDA);  // best compression
  std::vector<double> back;
  ASSERT_TRUE(test::InflateAll(zipped, bytes.size(), back, error)) << error;
  EXPECT_EQ(ProjectBytes(back), bytes);
}

TEST_F(ProjectFileTest, SavesFollowNoPlantedLinkAndKeepAReadOnlyFile) {
  struct Case {
    const char* name;  // the file written
    std::function<bool(const std::filesystem::path&)> save;
  } const cases[] = {
      {"plain.pvn", [&](const std::filesystem::path& p) {
         std::string error;
         return !SaveProjectFile(p, rich_.Refs(), false, false, error).empty();
       }},
      {"zipped.pvnz", [&](const std::filesystem::path& p) {
         std::string error;
         return !SaveProjectFile(p, rich_.Refs(), true, true, error).empty();
       }},
      {"points.pvn", [&](const std::filesystem::path& p) {
         std::string error;
         return WriteTextDataFile(p, rich_.Data, {true, true}, true, true, error);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ExpectSaveRules(folder_ / c.name, c.save);
  }
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheExistingFile) {
  std::string error;
  ASSERT_FALSE(SaveProjectFile(folder_ / "keep.pvn", rich_.Refs(), false, false, error).empty());
  const auto before = std::filesystem::file_size(folder_ / "keep.pvn");
  const auto names = testing_support::FolderNames(folder_);
  ProjectFixture empty;
  // The disk fills after 16 bytes of the new file.
  EXPECT_FALSE(testing_support::SaveWithFileSizeLimit(
      16, [&] { return !SaveProjectFile(folder_ / "keep.pvn", empty.Refs(), false, false, error).empty(); }));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "keep.pvn"), before);
  EXPECT_EQ(testing_support::FolderNames(folder_), names);
}


// The layout written out record by record from the record table, for a fresh state holding one
// gravity point, two settings and one line name: a misplaced record shows here, which a round trip
// through the same code cannot show.
TEST(ProjectLayout, RecordsFollowTheTableInOrder) {
  ProjectFixture p;
  obspoint point;
  for (int s = 0; s < kObsSlotCount; ++s) point[s] = 100 + s;
  point.SetLineNumber(7);
  p.Data.ObsPoints[1] = {point};
  p.Data.ObsSettings = {1, 2};
  p.Extras.Window.LineNames[1] = {"ab"};
  const double M = MissingValue;
  std::vector<double> e;
  auto add = [&e](std::initializer_list<double> values) { e.insert(e.end(), values); };
  auto zeros = [&e](int n) { e.insert(e.end(), static_cast<std::size_t>(n), 0.0); };
  add({1209});                                          // 1 version
  add({0, 0, 0, 1, 2, 'a', 'b'});                       // 2 line numbers and names of both fields
  add({0});                                             // 3 blanking polygon
  add({0, 0, 0, 0, 0, 0, 1, 3, 2, 50, 0, 0});           // 4-15
  add({0, 0});                                          // 16 survey lines of both fields
  add({2, 1, 2});                                       // 17 settings
  add({0, 1, 100, 101, 104, 105, 106, 107, 102, 103, 115, 109, 110, 111, 7, 108});  // 18 points
  add({0, 0, 0});                                       // 19-21
  add({0, 3, 2, 1, 0, 0.1, 1, 10, 0, 1, 1});            // 22-32
  add({-50, 50, -5, 5, 0.1, 0.01, 1});                  // 33
  add({0, 0, 0.01, 0.01, 0, 0});                        // 34-38
  add({0, 0, 0, 0}), zeros(20), add({0, 0, 0, -1});     // 39 3D background
  add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});                  // 40 data map background
  add({0, 0});                                          // 41, 42
  add({1e30, -1e30, 1e30, -1e30, 1e30, -1e30});         // 43 model extent
  add({0, 0, 0, 0, 0, 0, 1});                           // 44-47
  add({0, 0, 0, 0, 1, 0, 0, 1, -100, 100, M});          // 48, start colour ranges
  add({0, 0, 0, 0, 1, 0, 0, 1, -5, 5, M});
  add({0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 1, 0, 0});        // 49-56
  zeros(3 * 4);                                         // 57 isosurfaces and cut planes
  zeros(4 * 6);                                         // 58 stored models
  zeros(20);                                            // 59 view strings
  add({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, kZoneNotFixed, 0});  // 60-70 (69: a new project's zone is not fixed)
  add({1, 0, 0, 0, 0, 0, 0});                           // 71-74
  zeros(7 + 2);                                         // 75, 76 style texts
  add({0, 0, 0, 0, 0, 0, M, M, 1, 1, 1, 0});            // 77-85
  EXPECT_EQ(EncodeProject(p.Refs(), false), e);
}

// The shipped sample opens as a project with both fields, a mesh and the block's model, and its data
// are the block's response at the sensors: at (100, 100), with the gravimeter 0.1 m and the
// magnetometer 2 m above the ground, the volume integrals of G rho z / r^3 and of the vertical dipole
// field over the block (x, y 80..120 m, depth 20..60 m), by scipy.integrate.tplquad, are
// 0.125307867 mGal and 59.7090918 nT.
TEST(SampleProject, HoldsTheResponseOfTheBuriedBlock) {
  test::ProjectFixture p;
  std::string error;
  const auto sample = std::filesystem::path(PELVANOR_EXAMPLES) / "buried_block.pvn";
  ASSERT_EQ(ReadDataFile(sample, p.Refs(), error), OpenedAs::kProject) << error;
  ASSERT_EQ(p.Data.ObsPoints[0].size(), 210u);
  ASSERT_EQ(p.Data.ObsPoints[1].size(), 210u);
  EXPECT_FALSE(p.Mesh.NodeMesh3D.empty());
  EXPECT_FALSE(p.Model.CellValues[1].empty());
  const auto at = [](const tdata& points, double x, double y) {
    for (const obspoint& q : points)
      if (q[kSlotX] == x && q[kSlotY] == y) return q[kSlotObserved];
    return MissingValue;
  };
  EXPECT_NEAR(at(p.Data.ObsPoints[1], 100, 100), 0.125307867, 0.125307867 * 0.01);
  EXPECT_NEAR(at(p.Data.ObsPoints[0], 100, 100), 59.7090918, 59.7090918 * 0.01);
}

}  // namespace
}  // namespace pelvanor::data

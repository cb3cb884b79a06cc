/*
 * Checks reading and writing of borehole-log files. Reading covers all four kinds in list form and
 * editor form, an older file, and a file with no logs. Saving must round-trip, title an untitled
 * log after its position, store titles in Latin-1 and pass the shared save rules. A damaged or LAS
 * file is refused with its path in the message, and the caller's list is left unchanged.
 */
#include "survey/carotage_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "numerics/tests/save_rules.h"
#include "platform/tests/temp_folder.h"

namespace pelvanor::survey {
namespace {

std::string Fixture(const char* name) { return std::string(PELVANOR_TEST_DATA) + "/" + name; }

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes.
  return {std::istreambuf_iterator<char>(in), {}};
}

arcar Load(const std::string& path, bool listForm = true) {
  arcar list;
  std::string error;
  // EXPECT rather than ASSERT lets the helper still return; a failed load returns whatever the
  // list holds, with the error printed.
  EXPECT_TRUE(LoadCarotageFile(path, list, listForm, error)) << error;
  return list;
}

TEST(CarotageFile, ReadsEveryKindInKilometres) {
  const arcar list = Load(Fixture("four_kinds.crt"));
  ASSERT_EQ(list.size(), 4u);
  const carotagedata& curve = list[0];
  EXPECT_EQ(curve.Title, "Gamma");
  EXPECT_EQ(curve.Name, "G1");
  EXPECT_DOUBLE_EQ(curve.Position, 500);
  EXPECT_EQ(curve.Samples, (arofcomplexM{{0, 5}, {10, 5}, {20, 5}, {30, 100}}));
  EXPECT_EQ(curve.Color, 255);
  EXPECT_EQ(curve.DataIndex, 3);
  EXPECT_DOUBLE_EQ(curve.X, 500);  // plan coordinates are not scaled
  EXPECT_DOUBLE_EQ(curve.AngleXZ, 30);
  EXPECT_DOUBLE_EQ(curve.AngleYZ, -10);
  // The raw values 5..100 less the reference 5 give 95, so values are prepared while reading.
  EXPECT_DOUBLE_EQ(curve.ShownMax, 95);  // norming 1, prepared on reading
  EXPECT_FALSE(curve.OnSection);

  const carotagedata& litho = list[2];
  EXPECT_EQ(litho.Title, "Litho\xC3\xA9");
  EXPECT_EQ(litho.Kind, 2);
  EXPECT_EQ(litho.Bottoms, (arofdoubleM{10, 25}));
  EXPECT_EQ(litho.Thicknesses, (arofdoubleM{10, 15}));
  // Per-layer entries became per-pair entries.
  EXPECT_EQ(litho.Colors, (arofintM{255, 255, 65280, 65280}));
  EXPECT_EQ(litho.Patterns, (arofintM{2, 2, 9, 9}));
  EXPECT_EQ(litho.LayerNames, (arofstrM{"sand", "sand", "clay", "clay"}));
  EXPECT_EQ(litho.Samples, (arofcomplexM{{0, 0}, {10, 0}, {10, 0}, {25, 0}}));

  EXPECT_EQ(list[3].Kind, 3);
  EXPECT_DOUBLE_EQ(list[3].AngleXZ, 0);  // the repeated angle not given: the first one holds
  EXPECT_EQ(list[3].Samples[3], (complexM{40, 2.6}));

  const arcar editorForm = Load(Fixture("four_kinds.crt"), false);
  // Editor form keeps one colour per layer instead of one per sample pair.
  EXPECT_EQ(editorForm[2].Colors, (arofintM{255, 65280}));
}

TEST(CarotageFile, OlderFileAndNoLogs) {
  const arcar old = Load(Fixture("old_file.crt"));
  ASSERT_EQ(old.size(), 1u);
  EXPECT_DOUBLE_EQ(old[0].Position, 150);
  EXPECT_DOUBLE_EQ(old[0].X, 150);
  EXPECT_DOUBLE_EQ(old[0].Y, 0);
  EXPECT_DOUBLE_EQ(old[0].AngleXZ, 0);
  EXPECT_DOUBLE_EQ(old[0].AngleYZ, 0);

  arcar list = old;
  std::string error;
  ASSERT_TRUE(LoadCarotageFile(Fixture("no_logs.crt"), list, true, error));
  EXPECT_TRUE(list.empty());
}

TEST(CarotageFile, RoundTripWritesTitleAndLithologyPairs) {
  TempFolder folder;
  arcar list = Load(Fixture("four_kinds.crt"));
  // After clearing this title, saving fills it in from the position as "150.0", both in the file
  // and in the list passed in.
  list[1].Title.clear();
  list[1].Position = 150;
  list[2].Title = "Stone \xE2\x82\xAC";  // the euro sign is beyond Latin-1
  // Three bottoms are written as three sample pairs, which the read-back below expects.
  list[2].Bottoms = {10, 25, 40};
  const std::string path = folder.File("logs.crt");
  std::string error;
  ASSERT_TRUE(SaveCarotageFile(path, list, error)) << error;
  EXPECT_EQ(list[1].Title, "150.0");
  // The temporary file used while saving must be gone afterwards.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  const arcar back = Load(path, false);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1].Title, "150.0");
  EXPECT_EQ(back[2].Title, "Stone ?");
  EXPECT_EQ(back[2].Samples, (arofcomplexM{{0, 0}, {10, 0}, {10, 0}, {25, 0}, {25, 0}, {40, 0}}));
  for (std::size_t k : {0u, 3u}) {
    EXPECT_EQ(back[k].Samples, list[k].Samples);
    EXPECT_EQ(back[k].Colors, list[k].Colors);
    EXPECT_EQ(back[k].X, list[k].X);
    EXPECT_EQ(back[k].AngleXZ, list[k].AngleXZ);
    EXPECT_EQ(back[k].Title, list[k].Title);
  }
}

TEST(CarotageFile, SaveFollowsNoPlantedLinkAndKeepsAReadOnlyFile) {
  TempFolder folder;
  arcar list = Load(Fixture("four_kinds.crt"));
  // The shared save-rule checks call this lambda with their own paths.
  testing_support::ExpectSaveRules(folder.Path() / "logs.crt", [&](const std::filesystem::path& path) {
    std::string error;
    return SaveCarotageFile(path.string(), list, error);
  });
}

TEST(CarotageFile, DamagedFilesAreRefusedAndTheListKept) {
  TempFolder folder;
  const std::string good = Bytes(Fixture("four_kinds.crt"));
  const arcar before = Load(Fixture("old_file.crt"));
  // The file is handled as 8-byte records of doubles; this overwrites the record at index with
  // value.
  auto withRecord = [&](std::size_t index, double value) {
    std::string bytes = good;
    std::memcpy(bytes.data() + 8 * index, &value, 8);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Record 102 holds the log count, 103 the first title's length and 104 its first character code,
  // as the case names state.
  const Case cases[] = {
      {"cut in the header", good.substr(0, 8 * 50)},
      {"cut before the count", good.substr(0, 8 * 102)},
      {"cut in the first title", good.substr(0, 8 * 105)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut before the last record", good.substr(0, good.size() - 8)},
      {"absurd log count", withRecord(102, 1e9)},
      {"negative log count", withRecord(102, -1)},
      {"absurd title length", withRecord(103, 1e12)},
      {"character code beyond 255", withRecord(104, 300)},
      {"wrong marker", withRecord(0, 152)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.File("bad.crt");
    std::ofstream(path, std::ios::binary) << c.bytes;
    arcar list = before;
    std::string error;
    EXPECT_FALSE(LoadCarotageFile(path, list, true, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;  // the message names the file
    // A refused load must leave the caller's list exactly as it was.
    EXPECT_EQ(list, before);
  }
}

// A LAS well-log file given as a borehole-log file is refused with its name and pointed to the
// borehole editor, where LAS curves are imported; another file is not.
TEST(CarotageFile, ALasFileIsPointedToTheLogImport) {
  TempFolder folder;
  const std::string las = "~VERSION INFORMATION\n VERS. 2.0 :\n~A DEPTH GR\n100.0 45.2\n";
  // The extension check ignores case; the .txt file is still refused but gets no pointer to the
  // import.
  for (const auto& [name, pointed] : {std::pair{"well7.las", true}, std::pair{"WELL7.LAS", true},
                                      std::pair{"well7.txt", false}}) {
    SCOPED_TRACE(name);
    const std::string path = folder.File(name);
    std::ofstream(path) << las;
    arcar list;
    std::string error;
    EXPECT_FALSE(LoadCarotageFile(path, list, true, error));
    EXPECT_NE(error.find("\"" + path + "\" is not a borehole-log file"), std::string::npos) << error;
    EXPECT_EQ(error.find("\"Logging mode(graphic)\"") != std::string::npos, pointed) << error;
  }
}

}  // namespace
}  // namespace pelvanor::survey

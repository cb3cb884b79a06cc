/*
 * Tests reading, writing and checking topography point files held in a MeshState. ReadTopography
 * parses loose text lines into TopoPoints. WriteTopography writes fixed 23-character exponent
 * columns. CheckTopography flags outlying heights and asks through a yes/no callback whether to
 * fix them. The TopographyFile fixture gives each test its own folder under the system temporary
 * directory, created in SetUp and removed with all its contents in TearDown, and holds the error
 * string the calls fill. Hostile, line-end and line-bound files come from helpers, and the large
 * ones are read through RunUnderLimits with a memory-growth and seconds limit.
 */
#include "mesh/topography_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/bounded_file.h"
#include "numerics/exponent_text.h"
#include "numerics/text_lines.h"
#include "platform/tests/hostile_files.h"

namespace pelvanor::mesh {
namespace {

namespace fs = std::filesystem;

class TopographyFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed plus the test name gives each test its own folder, so tests in one run do
    // not share files.
    dir_ = fs::temp_directory_path() /
           ("pelvanor_topo_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string error;

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps the \r\n and \n endings exactly as given, so the reader really meets mixed
    // line ends.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Reads the whole file byte for byte; binary mode keeps the \r\n endings of the writer visible
  // to the line checks.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST(FormatExponent23, FixedWidthForms) {
  // Each form is 23 characters: a sign column (space or minus), one digit, a point, 14 decimals,
  // E, an exponent sign and 4 exponent digits; 123456.789 becomes 1.23456789 with exponent +0005.
  EXPECT_EQ(FormatExponent23(0), " 0.00000000000000E+0000");
  EXPECT_EQ(FormatExponent23(-1.5), "-1.50000000000000E+0000");
  EXPECT_EQ(FormatExponent23(123456.789), " 1.23456789000000E+0005");
  EXPECT_EQ(FormatExponent23(-6543210.12345678), "-6.54321012345678E+0006");
  EXPECT_EQ(FormatExponent23(1e-300), " 1.00000000000000E-0300");
  EXPECT_EQ(FormatExponent23(0.1), " 1.00000000000000E-0001");
}

TEST_F(TopographyFile, ReadsNumbersSkipsBadLinesAndRepeatedPositions) {
  // Traced: the header has no numbers and is skipped; "word 10 20 35" keeps its three numbers;
  // commas act as decimal points; "1 2" has too few numbers; the blank line is skipped; "10 20 99"
  // repeats position 10 20 and is dropped, the first height kept; numbers past the third are
  // ignored; the last line has no line end.
  const std::string path = Write("points.txt",
                                 "x y height\r\n"
                                 "word 10 20 35\r\n"
                                 "1,5 2,5 100\n"
                                 "1 2\n"
                                 "\n"
                                 "10 20 99\n"
                                 "5\t6\t7 8 9\n"
                                 "-3.25e2 4 -12.5");
  MeshState state;
  // Filled before the read so the test can see that a successful read empties it.
  state.KrigingPoints.resize(3);
  ASSERT_TRUE(ReadTopography(state, path, error));
  // Heights are stored with the opposite sign: 35 becomes -35 and -12.5 becomes 12.5.
  const std::vector<float3d> expected{
      {10, 20, -35, 0, 0}, {1.5, 2.5, -100, 0, 0}, {5, 6, -7, 0, 0}, {-325, 4, 12.5, 0, 0}};
  EXPECT_EQ(state.TopoPoints, expected);
  EXPECT_TRUE(state.KrigingPoints.empty());
}

TEST_F(TopographyFile, MissingFileLeavesPointsUnchanged) {
  MeshState state;
  // A failed read must change neither list.
  state.TopoPoints = {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}};
  state.KrigingPoints.resize(2);
  EXPECT_FALSE(ReadTopography(state, (dir_ / "absent.txt").string(), error));
  EXPECT_EQ(state.TopoPoints.size(), 2u);
  EXPECT_EQ(state.KrigingPoints.size(), 2u);
}

// Files that are no topography, or cannot be read, keep the points held.
TEST_F(TopographyFile, GarbageAndHostileFilesLeavePointsUnchanged) {
  TempFolder folder;
  std::vector<HostileFile> files = HostileFiles(folder, kDataFileBound + 1);
  // The explicit length of 24 keeps the embedded zero bytes, at which the char-pointer constructor
  // alone would stop.
  files.push_back({"garbage", Write("garbage.txt", std::string("\x89PNG\r\n\x1a\n\0\0 IHDR words 1 2\n", 24))});
  for (const HostileFile& file : files) {
    SCOPED_TRACE(file.kind);
    MeshState state;
    state.TopoPoints = {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}};
    state.KrigingPoints.resize(2);
    EXPECT_FALSE(ReadTopography(state, file.path, error));
    // The error must name the refused file.
    EXPECT_NE(error.find(file.path), std::string::npos) << error;
    EXPECT_EQ(state.TopoPoints.size(), 2u);
    EXPECT_EQ(state.KrigingPoints.size(), 2u);
  }
}

// 200 MB of bare line ends are refused within seconds holding little more than the file's text; a
// string made of every line would pass the address limit.
TEST_F(TopographyFile, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends.txt", kLineEndsBytes);
  // The work returns true when the read refuses the file; WorkSucceeded means it did so within
  // kLineEndsGrowthBytes of extra memory and kLineEndsSeconds.
  const testing::ChildEnd end = testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] {
    MeshState state;
    std::string error;
    return !ReadTopography(state, lineEnds, error);
  });
  EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
}

// Files at the line bound are read or refused within the memory rule, in seconds: 16 M rows of
// "1 2 3" are one point (the later rows repeat it).
TEST_F(TopographyFile, FilesAtTheLineBoundAreReadOrRefusedWithinTheMemoryRule) {
  TempFolder folder;
  for (const LargeTextFile& file : LargeTextFiles(folder, kMaxTextLines)) {
    SCOPED_TRACE(file.kind);
    // The memory allowance grows with each file's size through ReaderGrowthBytes.
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(file.bytes), kLineEndsSeconds, [&] {
      MeshState state;
      std::string error;
      // Passes when a successful read yields exactly one point, or when a refusal leaves the empty
      // state with other than one point, so either outcome within the limits counts.
      return ReadTopography(state, file.path, error) == (state.TopoPoints.size() == 1);
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

TEST_F(TopographyFile, WriteReadRoundTripKeepsFifteenDigitsAndOrder) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  MeshState state;
  // x and y lie within 1e4 of 5e5 and 6e6; z is u times 1e3 * 10^(k % 7 - 3), so its magnitude
  // scale runs from 1 to 1e6 and the exponent column varies.
  for (int k = 0; k < 40; ++k)
    state.TopoPoints.push_back(
        {5e5 + 1e4 * u(rng), 6e6 + 1e4 * u(rng), 1e3 * u(rng) * std::pow(10, k % 7 - 3), 0, 0});
  const std::string path = (dir_ / "saved.txt").string();
  ASSERT_TRUE(WriteTopography(state, path, error)) << error;

  const std::string text = Slurp(path);
  const std::regex number("[ -][0-9]\\.[0-9]{14}E[+-][0-9]{4}");
  std::size_t lines = 0;
  // Each line must end in \r\n; the loop counts lines until start passes the last ending.
  for (std::size_t start = 0; start < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    // 71 = three 23-character fields and two single spaces; the third field starts at 23 + 1 + 23
    // + 1 = 48, and the middle one is not pattern-checked.
    ASSERT_EQ(line.size(), 3u * 23 + 2);
    EXPECT_TRUE(std::regex_match(line.substr(0, 23), number)) << line;
    EXPECT_EQ(line[23], ' ');
    EXPECT_TRUE(std::regex_match(line.substr(48, 23), number)) << line;
    start = end + 2;
  }
  EXPECT_EQ(lines, state.TopoPoints.size());

  MeshState again;
  ASSERT_TRUE(ReadTopography(again, path, error));
  ASSERT_EQ(again.TopoPoints.size(), state.TopoPoints.size());
  for (std::size_t k = 0; k < state.TopoPoints.size(); ++k) {
    const float3d& a = state.TopoPoints[k];
    const float3d& b = again.TopoPoints[k];
    // Fifteen significant digits keep the relative error under 1e-14, hence a tolerance
    // proportional to each value.
    EXPECT_NEAR(b.x, a.x, 1e-14 * std::fabs(a.x));
    EXPECT_NEAR(b.y, a.y, 1e-14 * std::fabs(a.y));
    EXPECT_NEAR(b.z, a.z, 1e-14 * std::fabs(a.z));
  }
}

TEST_F(TopographyFile, FewerThanTwoPointsWritesStationsWithHeights) {
  MeshState state;
  // One topography point is too few, so the writer uses the stations: each with a height is
  // written at its working position wx, wy, not x, y, and b with MissingValue is left out.
  state.TopoPoints = {{1, 1, -5, 0, 0}};
  MeshStation a, b, c;
  a.x = 100;
  a.y = 200;
  a.wx = 10;
  a.wy = 20;
  a.z = -50;
  b.wx = 30;
  b.wy = 40;
  b.z = MissingValue;
  c.wx = 50;
  c.wy = 60;
  c.z = 7;
  state.MeshStations = {a, b, c};
  const std::string path = (dir_ / "stations.txt").string();
  ASSERT_TRUE(WriteTopography(state, path, error)) << error;
  MeshState again;
  ASSERT_TRUE(ReadTopography(again, path, error));
  const std::vector<float3d> expected{{10, 20, -50, 0, 0}, {50, 60, 7, 0, 0}};
  EXPECT_EQ(again.TopoPoints, expected);
}

TEST_F(TopographyFile, UnwritableTargetReportsFailureNamingTheFile) {
  MeshState state;
  state.TopoPoints = {{1, 1, -5, 0, 0}, {2, 2, -6, 0, 0}};
  const std::string target = (dir_ / "no such folder" / "out.txt").string();
  EXPECT_FALSE(WriteTopography(state, target, error));
  // rfind from position 0 checks that the message starts with this prefix.
  EXPECT_EQ(error.rfind("Cannot write " + target + ": ", 0), 0u) << error;
}

TEST_F(TopographyFile, TargetTakenByAFolderFailsAndLeavesNoTemporaryFile) {
  // The text is written first and the replacing step fails: nothing but the folder stays.
  MeshState state;
  state.TopoPoints = {{1, 1, -5, 0, 0}, {2, 2, -6, 0, 0}};
  // A folder with the target's name makes the final replace fail after the text is written; the
  // listing must then hold only that folder, so no temporary file remains.
  fs::create_directory(dir_ / "taken.txt");
  EXPECT_FALSE(WriteTopography(state, (dir_ / "taken.txt").string(), error));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"taken.txt"});
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.txt"));
}

TEST(CheckTopography, FixtureWithOneSpike) {
  MeshState state;
  std::string error;
  ASSERT_TRUE(ReadTopography(state, std::string(PELVANOR_TEST_DATA) + "/topography_spike.txt", error));
  // The fixture is a 7 x 7 grid with one spike at its centre, index 3 * 7 + 3.
  ASSERT_EQ(state.TopoPoints.size(), 49u);
  const aroffloat3dM before = state.TopoPoints;

  std::string asked;
  // Declining the fix still returns the count of flagged points and leaves every height as it was;
  // the question text is captured to check its wording.
  EXPECT_EQ(CheckTopography(state,
                            [&](const std::string& q) {
                              asked = q;
                              return false;
                            }),
            1);
  EXPECT_EQ(asked, "1 topography points seems wrong, fix them? ");
  EXPECT_EQ(state.TopoPoints, before);

  EXPECT_EQ(CheckTopography(state, [](const std::string&) { return true; }), 1);
  // The spike sits at the centre of a symmetric grid on a plane: the 1/d^2 mean of the others
  // is the plane's elevation there, 200 + 0.02 * 150 - 0.01 * 150.
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (k == 3 * 7 + 3) {
      EXPECT_NEAR(state.TopoPoints[k].z, -201.5, 1e-9);
    } else {
      EXPECT_EQ(state.TopoPoints[k].z, before[k].z);
    }
  }
  // After the fix the centre lies on the plane, so a second check finds nothing.
  EXPECT_EQ(CheckTopography(state, [](const std::string&) { return true; }), 0);
}

TEST(CheckTopography, NothingToFlag) {
  // Fails the test if the question is ever asked, since nothing here should be flagged.
  auto neverAsked = [](const std::string&) -> bool {
    ADD_FAILURE() << "asked";
    return false;
  };
  MeshState two;
  // Neither two points far apart in height nor 20 points of one height are flagged.
  two.TopoPoints = {{0, 0, -10, 0, 0}, {100, 0, -500, 0, 0}};
  EXPECT_EQ(CheckTopography(two, neverAsked), 0);

  MeshState flat;
  for (int k = 0; k < 20; ++k) flat.TopoPoints.push_back({k * 7.0, (k % 5) * 11.0, -42, 0, 0});
  EXPECT_EQ(CheckTopography(flat, neverAsked), 0);
}

TEST(CheckTopography, StationsWhenFewerThanTwoPoints) {
  MeshState state;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      MeshStation s;
      s.x = s.wx = 10.0 * i;
      s.y = s.wy = 10.0 * j;
      // With no topography points the check works on station heights: a 6 x 6 grid of -(100 + i +
      // j) with one spike of -400 at (2, 3), index 15.
      s.z = (i == 2 && j == 3) ? -400 : -(100 + i + j);
      state.MeshStations.push_back(s);
    }
  state.MeshStations[0].z = MissingValue;
  // The missing height at station 0 is neither flagged nor filled; the spike is replaced by a
  // value near its neighbours, about -(100 + 2 + 3) = -105.
  EXPECT_EQ(CheckTopography(state, [](const std::string&) { return true; }), 1);
  EXPECT_NEAR(state.MeshStations[2 * 6 + 3].z, -105, 2);
  EXPECT_TRUE(IsMissing(state.MeshStations[0].z));
}

}  // namespace
}  // namespace pelvanor::mesh

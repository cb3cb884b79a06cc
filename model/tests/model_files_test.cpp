/*
 * Tests the .mod3d and .mod2d writers and readers end to end. A sample model is exported, read
 * back, imported as a new model, imported into an existing mesh, or read as points along a line,
 * with the numbers checked to about 1e-14 relative. Hand-damaged copies of the exported text check
 * that each refusal names the damage and leaves the model, mesh and point list as they were. Those
 * copies are cut, lose a line or declare a grid again. Each test runs in its own temporary folder,
 * and helpers edit the CRLF text by the marker line that precedes the change.
 */
#include "model/mod2d_file.h"
#include "model/mod3d_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "fake_section.h"
#include "model/model_arrays.h"
#include "model/section_handoff.h"
#include "model_test_util.h"
#include "numerics/tests/save_rules.h"

namespace pelvanor::model {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class ModelFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // The folder name joins the test name and the process id, so tests and concurrent test
    // processes do not share a folder; remove_all first clears one left by an earlier crashed run.
    dir = fs::temp_directory_path() /
          ("pelvanor_model_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
};

// Reads in binary mode, so the CRLF line ends come back exactly as written.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes in binary mode, so the "\r\n" in the text is not translated.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The text without the line after the first line that holds marker.
std::string WithoutLineAfter(const std::string& text, const std::string& marker) {
  // line is the start of the line after the marker's line; the result joins the text up to it with
  // the text past that line's CRLF. For "a\r\nb\r\nc\r\n" with marker "a": line = 3 and the result
  // is "a\r\nc\r\n". The marker and two CRLFs after it must exist.
  const std::size_t line = text.find("\r\n", text.find(marker)) + 2;
  return text.substr(0, line) + text.substr(text.find("\r\n", line) + 2);
}

// The text with the line after the first line that holds marker cut to its first keep characters.
std::string WithLineAfterCut(const std::string& text, const std::string& marker, std::size_t keep) {
  // Keeps keep characters of the next line and then its CRLF, so keep 0 leaves an empty line. For
  // "a\r\nbcd\r\n" with marker "a" and keep 1 the result is "a\r\nb\r\n".
  const std::size_t line = text.find("\r\n", text.find(marker)) + 2;
  return text.substr(0, line + keep) + text.substr(text.find("\r\n", line));
}

// The text without its last line.
std::string WithoutLastLine(const std::string& text) { return text.substr(0, text.rfind("\r\n", text.size() - 3) + 2); }

// A 3 x 2 x 4 model over a sloping surface with irregular depths (topography coefficient 0, so
// node k lies D[k] below the surface) and values that need all 15 digits.
struct Sample {
  ModelState s;
  mesh::MeshState mesh;
  Sample() {
    // Depths of a third and of 16 significant digits check that the depth list survives the text
    // round trip exactly.
    mesh.DepthList = {0, 1.0 / 3, 0.7777777777777, 2.123456789012345, 4.5};
    mesh.TopoCoeff = 0;
    ararofcomplexM xy;
    arararofdoubleM depths;
    modeltest::MakeMesh(3, 2, 4, xy, depths);
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 2; ++j)
        for (int k = 0; k <= 4; ++k) depths[i][j][k] = 7 + 1.5 * i + 0.25 * j + mesh.DepthList[k];
    BuildModelArrays(s, xy, depths);
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 4; ++k) {
            // Every cell differs, each value is a whole number over 3 times a power of ten so it
            // needs all written digits, and parameter 1 is negative to fill the sign position.
            s.CellValues[p][i][j][k] = (p ? -1e-3 : 1e-5) * (1 + i + 3 * j + 7 * k) / 3.0;
            s.CellLimits[p][i][j][k] = {-1, 1};
          }
    // ComputeModelExtent reads the nodes, so it runs after BuildModelArrays has made them.
    s.ModelExtent = ComputeModelExtent(s.ModelNodes);
  }
};

// Shapes are compared with ASSERT so a size mismatch stops before any out-of-range index. Each
// value may differ by relative times the expected magnitude, so an expected zero must match
// exactly.
void ExpectClose(const arararofdoubleM& a, const arararofdoubleM& b, double relative) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size());
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      ASSERT_EQ(a[i][j].size(), b[i][j].size());
      for (std::size_t k = 0; k < a[i][j].size(); ++k)
        EXPECT_NEAR(a[i][j][k], b[i][j][k], relative * std::fabs(b[i][j][k])) << i << " " << j << " " << k;
    }
  }
}

TEST_F(ModelFiles, Mod3dWrittenAndReadBack) {
  Sample m;
  std::string error;
  // Given "model.txt", the export writes "model.mod3d" instead, as the next two checks show.
  ASSERT_TRUE(ExportMod3d(m.s, m.mesh, Path("model.txt"), "Pelvanor", error)) << error;
  EXPECT_FALSE(fs::exists(Path("model.txt")));
  const std::string text = ReadText(Path("model.mod3d"));
  EXPECT_EQ(text.substr(0, 40), "software: Pelvanor.\r\nunits: m\r\ntopoc:  0");
  EXPECT_NE(text.find("\r\nxyt_grid: 4 3 5\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nparamname 2 : grav\r\nislog 2 : no\r\nparamvalues 2 : \r\n"), std::string::npos);
  // A value line holds four values, one per cell layer, each a blank or minus, one digit, 14
  // decimals and a signed four-digit exponent, each followed by a blank.
  const std::regex valueLine("(( |-)[0-9]\\.[0-9]{14}E[+-][0-9]{4} ){4}\r");
  std::istringstream lines(text);
  std::string line;
  // One such line per cell column per block: 2 parameters x 3 kinds x (3 x 2 columns) = 36.
  int valueLines = 0;
  while (std::getline(lines, line)) valueLines += std::regex_match(line, valueLine);
  EXPECT_EQ(valueLines, 2 * 3 * 3 * 2);  // values, minima, maxima of two parameters

  Mod3dContent c;
  ASSERT_TRUE(ReadMod3d(Path("model.mod3d"), c, error)) << error;
  EXPECT_EQ(c.depths, m.mesh.DepthList);  // exact
  ASSERT_EQ(c.nx, 3);
  ASSERT_EQ(c.ny, 2);
  ASSERT_EQ(c.nz, 4);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 2; ++j) {
      EXPECT_NEAR(c.surface[i][j].x, m.s.ModelNodes[i][j][0].x, 1e-12);
      EXPECT_NEAR(c.surface[i][j].z, m.s.ModelNodes[i][j][0].z, 1e-13);
    }
  ExpectClose(c.blocks.at(1), m.s.CellValues[0], 1e-14);
  ExpectClose(c.blocks.at(2), m.s.CellValues[1], 1e-14);
  EXPECT_EQ(c.names.at(1), "mag");
}

TEST_F(ModelFiles, Mod3dIntoTheSameMeshAsksAndRestoresValuesOnly) {
  Sample m;
  std::string error;
  ASSERT_TRUE(ExportMod3d(m.s, m.mesh, Path("a.mod3d"), "Pelvanor", error));
  ModelState s = m.s;
  for (auto& plane : s.CellValues[1])
    for (auto& column : plane)
      for (double& v : column) v = 0;
  // A limit changed after the export shows that the import restores values only and keeps the
  // cell's limits.
  s.CellLimits[1][0][0][0] = {-9, 9};
  std::vector<std::string> asked;
  aroffloat3dM points;
  auto no = [&](const std::string& q) { return asked.push_back(q), false; };
  // The question is answered no: the import returns false and the values stay 0, yet one point per
  // node, 4 x 3 x 5 = 60, is still added.
  EXPECT_FALSE(ImportMod3dIntoMesh(s, Path("a.mod3d"), points, 1, no, error));
  EXPECT_EQ(s.CellValues[1][2][1][3], 0);
  EXPECT_EQ(points.size(), 4u * 3 * 5);
  auto yes = [&](const std::string& q) { return asked.push_back(q), true; };
  EXPECT_TRUE(ImportMod3dIntoMesh(s, Path("a.mod3d"), points, 1, yes, error));
  // Each of the two imports asks the same question once.
  EXPECT_EQ(asked, (std::vector<std::string>{"Dimensions fits, buid in as is?", "Dimensions fits, buid in as is?"}));
  ExpectClose(s.CellValues[1], m.s.CellValues[1], 1e-14);
  EXPECT_EQ(s.CellLimits[1][0][0][0], (complexM{-9, 9}));
  // Node (1, 1, 2) takes the mean of its eight cells; coordinates are those of the node.
  const float3d& n = points[(1 * 3 + 1) * 5 + 2];
  double sum = 0;
  // The eight cells meeting at node (1, 1, 2) are i = 0..1, j = 0..1 and layers k = 1..2.
  for (int a = 0; a <= 1; ++a)
    for (int b = 0; b <= 1; ++b)
      for (int d = 1; d <= 2; ++d) sum += m.s.CellValues[1][a][b][d];
  EXPECT_NEAR(n.value, sum / 8, 1e-17);
  EXPECT_NEAR(n.z, m.s.ModelNodes[1][1][2].z, 1e-12);
  EXPECT_EQ(n.x, 10);
}

TEST_F(ModelFiles, Mod3dImportedIntoAFreshProgramRebuildsTheSameMesh) {
  Sample m;
  std::string error;
  ASSERT_TRUE(ExportMod3d(m.s, m.mesh, Path("a.mod3d"), "Pelvanor", error));
  ModelState s;  // a fresh program: no mesh, default (parallel) basic directions
  mesh::MeshState mesh;
  mesh::MeshOptions options;
  ModelViews views;
  // activeField starts at -5, so a call that sets field 0 can be told apart from no call.
  int fitted = 0, activeField = -5;
  views.hooks.FitDataToMesh = [&] { ++fitted; };
  views.hooks.SetActiveField = [&](int f) { activeField = f; };
  ASSERT_TRUE(ImportMod3d(s, mesh, options, {}, views, Path("a.mod3d"), error)) << error;
  ASSERT_EQ(s.ModelNodes.size(), 4u);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 4; ++k) {
        EXPECT_NEAR(s.ModelNodes[i][j][k].x, m.s.ModelNodes[i][j][k].x, 1e-12);
        EXPECT_NEAR(s.ModelNodes[i][j][k].y, m.s.ModelNodes[i][j][k].y, 1e-12);
        EXPECT_NEAR(s.ModelNodes[i][j][k].z, m.s.ModelNodes[i][j][k].z, 1e-12);
      }
  ExpectClose(s.CellValues[0], m.s.CellValues[0], 1e-14);
  ExpectClose(s.CellValues[1], m.s.CellValues[1], 1e-14);
  EXPECT_EQ(s.CellLimits[0][1][1][1], (complexM{0, 0}));
  EXPECT_EQ(mesh.DepthList, m.mesh.DepthList);
  EXPECT_EQ(options.zRows, 4);
  // The text matches DepthList[1] = 1/3 written to two decimals.
  EXPECT_EQ(options.startHeightText, "0.33");
  // One grouping entry per cell layer of the 4-layer sample.
  EXPECT_EQ(s.LayerGrouping.size(), 4u);
  EXPECT_EQ(fitted, 1);
  EXPECT_EQ(activeField, 0);
  EXPECT_EQ(s.ActiveParameter, 0);
  // The engine's mesh: one padding row around, one far row below, not collapsed.
  ASSERT_EQ(mesh.NodeMesh3D.size(), 6u);
  ASSERT_EQ(mesh.NodeMesh3D[0].size(), 5u);
  ASSERT_EQ(mesh.NodeMesh3D[0][0].size(), 6u);
  // Engine indices 0 and 5 in x lie beyond the model's x range 0..30, and index 0 in y lies before
  // y = 0.
  EXPECT_LT(mesh.NodeMesh3D[0][2][0].x, -1);
  EXPECT_GT(mesh.NodeMesh3D[5][2][0].x, 31);
  EXPECT_LT(mesh.NodeMesh3D[2][0][0].y, -1);
  // Engine node (2, 2) is model node (1, 1), shifted by the one padding row: x = 10 at the model's
  // depth for layer 3.
  EXPECT_NEAR(mesh.NodeMesh3D[2][2][3].x, 10, 1e-9);
  EXPECT_NEAR(mesh.NodeMesh3D[2][2][3].z, m.s.ModelNodes[1][1][3].z, 1e-12);
  // The far row k = 5 lies deeper, with a larger z, than the last model row k = 4.
  EXPECT_GT(mesh.NodeMesh3D[2][2][5].z, mesh.NodeMesh3D[2][2][4].z);
}

TEST_F(ModelFiles, Mod3dOfATurnedGridIsPaddedAlongItsOwnDirections) {
  Sample m;
  const double c = std::cos(0.5), s = std::sin(0.5);
  for (auto& plane : m.s.ModelNodes)
    for (auto& column : plane)
      for (float3d& n : column) {
        const double x = n.x, y = n.y;
        // Turns the grid by 0.5 radians about the origin and moves it to (1000, 2000).
        n.x = 1000 + c * x - s * y;
        n.y = 2000 + s * x + c * y;
      }
  std::string error;
  ASSERT_TRUE(ExportMod3d(m.s, m.mesh, Path("turned.mod3d"), "Pelvanor", error));
  ModelState fresh;
  mesh::MeshState mesh;
  mesh::MeshOptions options;
  ModelViews views;
  ASSERT_TRUE(ImportMod3d(fresh, mesh, options, {}, views, Path("turned.mod3d"), error)) << error;
  // Unequal basic directions show that the import took the turned grid's own axes instead of the
  // default parallel pair.
  EXPECT_NE(mesh.BasicDirection1, mesh.BasicDirection2);
  // Every padding node lies farther from the grid's centre than any model node, and the inner
  // nodes are the model's.
  const double cx = 1000 + c * 15 - s * 20, cy = 2000 + s * 15 + c * 20;
  // inner is the largest distance of a surface model node from the turned centre of the unturned
  // grid's (15, 20).
  double inner = 0;
  for (const auto& plane : fresh.ModelNodes)
    for (const auto& column : plane) inner = std::max(inner, std::hypot(column[0].x - cx, column[0].y - cy));
  for (std::size_t i = 0; i < mesh.NodeMesh3D.size(); ++i)
    for (std::size_t j = 0; j < mesh.NodeMesh3D[i].size(); ++j) {
      const float3d& n = mesh.NodeMesh3D[i][j][0];
      // Padding is the outer ring of the engine mesh; inner engine node (i, j) is model node (i -
      // 1, j - 1).
      const bool padding = i == 0 || j == 0 || i + 1 == mesh.NodeMesh3D.size() || j + 1 == mesh.NodeMesh3D[i].size();
      if (padding) {
        EXPECT_GT(std::hypot(n.x - cx, n.y - cy), inner) << i << " " << j;
      } else {
        EXPECT_NEAR(n.x, fresh.ModelNodes[i - 1][j - 1][0].x, 1e-6);
        EXPECT_NEAR(n.y, fresh.ModelNodes[i - 1][j - 1][0].y, 1e-6);
      }
    }
}

TEST_F(ModelFiles, BadMod3dFilesChangeNothing) {
  Sample m;
  std::string error;
  ASSERT_TRUE(ExportMod3d(m.s, m.mesh, Path("good.mod3d"), "Pelvanor", error));
  const std::string good = ReadText(Path("good.mod3d"));
  // head and grid make a minimal file of 2 x 2 x 2 nodes, one cell, whose depths follow in each
  // case.
  const std::string head = "units: m\r\ntopoc: 0\r\n";
  const std::string grid = "xyt_grid: 2 2 2\r\n0 0 0 0 1 0\r\n1 0 0 1 1 0\r\n";
  // One column of two cells and its block: with three depths it imports, so the depth rows below
  // are refused for their depths alone.
  const std::string twoCells = "xyt_grid: 2 2 3\r\n0 0 0 0 1 0\r\n1 0 0 1 1 0\r\n";
  // One block of two values for the two cells of twoCells.
  const std::string twoValues = "paramnumb: 1\r\nparamname 1 : mag\r\nparamvalues 1 :\r\n1 2\r\n";
  struct Case {
    const char* name;
    std::string text;
    const char* why = nullptr;  // a part of the refusal, where the row tests one reason
  };
  // Blocks of 1000 values each, after a grid declared again past the depth list.
  std::string thousand;
  for (int k = 0; k < 1000; ++k) thousand += "1 ";
  const std::string boundless = head + grid + "z_grid:\r\n0 1\r\nxyt_grid: 2 2 1001\r\n0 0 0 0 1 0\r\n" +
                                "1 0 0 1 1 0\r\nparamvalues 1 :\r\n" + thousand + "\r\nparamvalues 2 :\r\n" + thousand +
                                "\r\nparamvalues 3 :\r\n" + thousand + "\r\n";
  const Case cases[] = {
      {"truncated inside a value block", good.substr(0, good.find("paramvalues 2") + 200)},
      {"truncated inside the grid", good.substr(0, good.find("z_grid") - 150)},
      {"absurd node counts", head + "xyt_grid: 100000 100000 100000\r\n0 0 0\r\n"},
      {"more cells than allowed", head + "xyt_grid: 2 2 20000000\r\n0 0 0 0 1 0\r\n1 0 0 1 1 0\r\n"},
      {"node counts that are not whole", head + "xyt_grid: 2.5 2 2\r\n"},
      {"short node line", head + "xyt_grid: 2 3 2\r\n0 0 0 0 1 0\r\n1 0 0 1 1 0 1 2 0\r\n"},
      {"one depth too few", head + twoCells + "z_grid:\r\n0 1\r\n" + twoValues,
       "\"z_grid\" holds 2 depths for 3 node rows."},
      {"one depth too many", head + twoCells + "z_grid:\r\n0 1 2 3\r\n" + twoValues,
       "\"z_grid\" holds more than 3 depths for 3 node rows."},
      {"depths that do not reach down", head + twoCells + "z_grid:\r\n0 0 0\r\n" + twoValues,
       "the last depth of \"z_grid\" is not a positive number."},
      {"values before depths", head + grid + "paramname 1 : mag\r\nparamvalues 1 :\r\n1\r\n"},
      {"no grid at all", "paramnumb: 1\r\n"},
      {"huge block number", head + grid + "z_grid:\r\n0 1\r\nparamvalues 1e300 :\r\n1\r\n"},
      {"grid declared again after the depths",
       head + grid + "z_grid:\r\n0 1\r\nxyt_grid: 2 2 5\r\n0 0 0 0 1 0\r\n1 0 0 1 1 0\r\nparamnumb: 1\r\n"
                     "paramname 1 : mag\r\nparamvalues 1 :\r\n1 2 3 4\r\n"},
      {"grid declared again after a block",
       head + grid + "z_grid:\r\n0 1\r\nparamnumb: 1\r\nparamname 1 : mag\r\nparamvalues 1 :\r\n1\r\n" +
           "xyt_grid: 3 2 2\r\n0 0 0 0 1 0\r\n1 0 0 1 1 0\r\n2 0 0 2 1 0\r\n"},
      {"value blocks of a grid declared again", boundless},
      {"cut before its second block", good.substr(0, good.find("paramname 2"))},
      // The next heading would be read as the block's last column.
      {"a line deleted inside a value block", WithoutLineAfter(good, "paramvalues 1")},
      {"a line deleted inside the limits", WithoutLineAfter(good, "parammin 2")},
      {"without its last line", WithoutLastLine(good)},
      // Each value is 23 characters and a blank; a column holds 4.
      {"a value line cut to 2 of its values", WithLineAfterCut(good, "paramvalues 2", 48)},
      {"a value line emptied", WithLineAfterCut(good, "paramvalues 1", 0)},
      {"a limit line cut to 3 of its values", WithLineAfterCut(good, "parammax 2", 72)},
  };
  {
    WriteText(Path("two_cells.mod3d"), head + twoCells + "z_grid:\r\n0 1 2\r\n" + twoValues);
    ModelState s;
    mesh::MeshState mesh;
    mesh::MeshOptions options;
    ModelViews views;
    ASSERT_TRUE(ImportMod3d(s, mesh, options, {}, views, Path("two_cells.mod3d"), error)) << error;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(Path("bad.mod3d"), c.text);
    // Each case starts from copies of the sample's model and mesh, so a refused import can be
    // compared with them field by field.
    ModelState s = m.s;
    mesh::MeshState mesh = m.mesh;
    mesh::MeshOptions options;
    ModelViews views;
    error.clear();
    EXPECT_FALSE(ImportMod3d(s, mesh, options, {}, views, Path("bad.mod3d"), error));
    // rfind with position 0 returns 0 only when error starts with the damaged-file prefix and the
    // path.
    EXPECT_EQ(error.rfind("The model file is damaged: " + Path("bad.mod3d") + ": ", 0), 0u) << error;
    if (c.why) {
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(s.CellValues, m.s.CellValues);
    EXPECT_EQ(s.ModelNodes, m.s.ModelNodes);
    EXPECT_EQ(mesh.DepthList, m.mesh.DepthList);
    // points holds one entry beforehand, so a refused import is seen to append nothing.
    aroffloat3dM points = {float3d{}};
    EXPECT_FALSE(ImportMod3dIntoMesh(s, Path("bad.mod3d"), points, 0, [](const std::string&) { return true; }, error));
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(s.CellValues, m.s.CellValues);
  }
  // The blocks are refused as they exceed the bound, not after all of them are held.
  WriteText(Path("bad.mod3d"), boundless);
  Mod3dContent content;
  // With a bound of 2500 values, the third 1000-value block brings the total to 3000 and the read
  // stops there.
  EXPECT_FALSE(ReadMod3d(Path("bad.mod3d"), content, error, 2500));
  EXPECT_NE(error.find("value blocks hold more than"), std::string::npos) << error;
  // A grid without parameter blocks is refused too.
  WriteText(Path("empty.mod3d"), head + grid + "z_grid:\r\n0 1\r\nparamnumb: 0\r\n");
  ModelState s = m.s;
  mesh::MeshState mesh = m.mesh;
  mesh::MeshOptions options;
  ModelViews views;
  EXPECT_FALSE(ImportMod3d(s, mesh, options, {}, views, Path("empty.mod3d"), error));
  EXPECT_EQ(s.CellValues, m.s.CellValues);
}

TEST_F(ModelFiles, HandMadeMod3dWithMixedCaseKilometresAndLooseNames) {
  const std::string file = std::string(PELVANOR_TEST_DATA) + "/mixed_case_km.mod3d";
  std::string error;
  // Whole-name match: "magx" is not susceptibility; "grav" is density, and km scales by 1000.
  ModelState s = modeltest::MakeModel(1, 1, 1);
  aroffloat3dM points;
  // No parameter 0 block matches by whole name, so nothing is added; parameter 1 matches "grav"
  // and adds 3 x 2 x 3 points while still returning false.
  EXPECT_FALSE(ImportMod3dIntoMesh(s, file, points, 0, nullptr, error));
  EXPECT_TRUE(points.empty());
  EXPECT_FALSE(ImportMod3dIntoMesh(s, file, points, 1, nullptr, error));
  ASSERT_EQ(points.size(), 3u * 2 * 3);
  EXPECT_EQ(points.back().x, 2000);
  EXPECT_EQ(points.back().z, 1000);  // surface 0.5 + depth 0.5, in km
  // Substring match as a new model: "magx" goes to susceptibility; a line with more values than
  // layers is cut.
  mesh::MeshState mesh;
  mesh::MeshOptions options;
  ModelViews views;
  ASSERT_TRUE(ImportMod3d(s, mesh, options, {}, views, file, error)) << error;
  // The grid is 2 x 1 cells with 2 layers; each column's two values fill its layers.
  EXPECT_EQ(s.CellValues[0], (arararofdoubleM{{{1, 2}}, {{3, 4}}}));
  EXPECT_EQ(s.CellValues[1], (arararofdoubleM{{{5, 6}}, {{7, 8}}}));
  EXPECT_EQ(s.ModelNodes[2][1][2].z, 1.0);  // lowest surface 0.5, + 0.5
  EXPECT_EQ(s.ModelNodes[0][1][1].z, 0.25);
}

// A fake section showing the XZ plane at row 1 of the sample.
struct Mod2dSample : Sample {
  modeltest::FakeSection section;
  Mod2dSample() {
    // Plane kind 0 with index 1 is the XZ plane through node row j = 1; columnPositions and
    // topProfile copy that row's surface x and z.
    s.SectionPlaneKind = 0;
    s.SectionPlaneIndex = 1;
    for (int i = 0; i <= 3; ++i) {
      section.columnPositions.push_back(s.ModelNodes[i][1][0].x);
      section.topProfile.push_back(s.ModelNodes[i][1][0].z);
    }
    // This range reappears in the file's minmaxCS line checked below.
    section.colorRange = {-2, 3};
  }
};

// A name whose extension is in another case than the writer's (as a save dialog confirms it) is
// the very file written.
TEST_F(ModelFiles, TheNameConfirmedIsTheFileWritten) {
  Mod2dSample m;
  std::string error;
  const struct {
    const char* typed;
    testing_support::SaveTo save;
  } cases[] = {
      {"model.MOD3D", [&](const fs::path& f) { return ExportMod3d(m.s, m.mesh, f.string(), "Pelvanor", error); }},
      {"cut.Mod2d", [&](const fs::path& f) { return ExportMod2d(m.s, m.mesh, m.section, f.string(), "Pelvanor", error); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each callback writes through the path as typed, extension case included.
    testing_support::ExpectTypedNameWritten(dir / c.typed, c.save);
  }
}

TEST_F(ModelFiles, Mod2dWrittenAndReadBack) {
  Mod2dSample m;
  std::string error;
  ASSERT_TRUE(ExportMod2d(m.s, m.mesh, m.section, Path("cut"), "Pelvanor", error)) << error;
  Mod2dContent c;
  ASSERT_TRUE(ReadMod2d(Path("cut.mod2d"), c, error)) << error;
  // The line's ends (0, 20) and (30, 20) are the first and last surface nodes of row j = 1.
  EXPECT_EQ(c.geocoord, (arofdoubleM{0, 20, 30, 20}));
  EXPECT_EQ(c.xGrid, m.section.columnPositions);
  for (std::size_t k = 0; k < c.zGrid.size(); ++k) EXPECT_NEAR(c.zGrid[k], m.mesh.DepthList[k], 1e-14);
  // topoShift 7.25 is the smallest surface z along row 1, 7 + 0.25; topoGrid holds heights above
  // it, so node 2 gives 7 + 3 + 0.25 - 7.25 = 3.
  EXPECT_NEAR(c.topoShift, 7.25, 1e-14);
  EXPECT_NEAR(c.topoGrid[2], 3.0, 1e-14);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 4; ++k) {
        const double v = m.s.CellValues[p][i][1][k];
        EXPECT_NEAR(c.blocks.at(p + 1)[i][k], v, 1e-14 * std::fabs(v));
      }
  EXPECT_NE(ReadText(Path("cut.mod2d")).find("\r\nminmaxCS 1 : -2.00000000000000E+0000  3.00000000000000E+0000 \r\n"),
            std::string::npos);

  // Read as points along the line as written: every node back at its place, with the mean of
  // its four section cells.
  aroffloat3dM points = {float3d{}};
  // Keeps the offered placement and only turns insertTopography off.
  PlaceLine asWritten = [](const std::string& caption, const LinePlacement& offered) {
    EXPECT_EQ(caption, "Set line cut.mod2d");
    LinePlacement answer = offered;
    answer.insertTopography = false;
    return std::optional<LinePlacement>(answer);
  };
  ASSERT_TRUE(ImportMod2d(m.s, {}, Path("cut.mod2d"), points, 1, asWritten, error)) << error;
  // The one existing point plus 4 node columns x 5 depth rows.
  ASSERT_EQ(points.size(), 1u + 4 * 5);
  // After the existing point, node i at row k sits at index 1 + i * 5 + k.
  const float3d& n = points[1 + 2 * 5 + 3];  // node i = 2, depth row 3
  EXPECT_NEAR(n.x, 20, 1e-9);
  EXPECT_NEAR(n.y, 20, 1e-9);
  EXPECT_NEAR(n.z, m.s.ModelNodes[2][1][3].z, 1e-12);
  const auto& v = m.s.CellValues[1];
  EXPECT_NEAR(n.value, (v[1][1][2] + v[1][1][3] + v[2][1][2] + v[2][1][3]) / 4, 1e-17);
}

TEST_F(ModelFiles, Mod2dPlacementAndRefusals) {
  Mod2dSample m;
  std::string error;
  // Kind 2 cannot be exported as a section: the export fails and writes no file.
  m.s.SectionPlaneKind = 2;
  EXPECT_FALSE(ExportMod2d(m.s, m.mesh, m.section, Path("xy.mod2d"), "Pelvanor", error));
  EXPECT_FALSE(fs::exists(Path("xy.mod2d")));
  m.s.SectionPlaneKind = 0;
  ASSERT_TRUE(ExportMod2d(m.s, m.mesh, m.section, Path("cut.mod2d"), "Pelvanor", error));
  aroffloat3dM points;
  // Builds a placement that starts at x0, keeps the offered y0 and end point, puts all in the
  // fifth field and false in the last.
  auto placeFrom = [](double x0, bool all) {
    return [x0, all](const std::string&, const LinePlacement& o) {
      return std::optional<LinePlacement>(LinePlacement{x0, o.y0, o.x1, o.y1, all, false});
    };
  };
  // Moved to start 100 west of the model: only the last column of nodes lies on the model.
  ASSERT_TRUE(ImportMod2d(m.s, {}, Path("cut.mod2d"), points, 0, placeFrom(-100, false), error));
  EXPECT_EQ(points.size(), 5u);
  ASSERT_TRUE(ImportMod2d(m.s, {}, Path("cut.mod2d"), points, 0, placeFrom(-100, true), error));
  // With all true every node of the 4 x 5 is added, 20 more points.
  EXPECT_EQ(points.size(), 5u + 20);
  auto cancel = [](const std::string&, const LinePlacement&) { return std::optional<LinePlacement>(); };
  // A cancelled placement adds nothing and the import returns false.
  EXPECT_FALSE(ImportMod2d(m.s, {}, Path("cut.mod2d"), points, 0, cancel, error));
  EXPECT_EQ(points.size(), 25u);
  // A file cut inside a value block adds nothing.
  const std::string text = ReadText(Path("cut.mod2d"));
  WriteText(Path("short.mod2d"), text.substr(0, text.find("paramvalues 1") + 100));
  EXPECT_FALSE(ImportMod2d(m.s, {}, Path("short.mod2d"), points, 0, placeFrom(0, true), error));
  EXPECT_EQ(points.size(), 25u);
  EXPECT_EQ(error.rfind("The model file is damaged: ", 0), 0u);
  // A grid declared again after a value block would leave the block in the old shape.
  for (const char* grid : {"x_grid:", "z_grid:"}) {
    SCOPED_TRACE(grid);
    // A grid appended after the value blocks, of 13 positions, must make the whole file refused.
    WriteText(Path("regrid.mod2d"), text + grid + "\r\n0 1 2 3 4 5 6 7 8 9 10 11 12\r\n");
    EXPECT_FALSE(ImportMod2d(m.s, {}, Path("regrid.mod2d"), points, 0, placeFrom(0, true), error));
    EXPECT_EQ(points.size(), 25u);
    EXPECT_EQ(error.rfind("The model file is damaged: ", 0), 0u) << error;
  }
}

TEST_F(ModelFiles, Mod2dCutShortIsNotImported) {
  Mod2dSample m;
  std::string error;
  ASSERT_TRUE(ExportMod2d(m.s, m.mesh, m.section, Path("cut"), "Pelvanor", error)) << error;
  const std::string text = ReadText(Path("cut.mod2d"));
  ASSERT_NE(text.find("paramname 2"), std::string::npos);
  auto placeAll = [](const std::string&, const LinePlacement& o) {
    return std::optional<LinePlacement>(LinePlacement{o.x0, o.y0, o.x1, o.y1, true, false});
  };
  aroffloat3dM points = {float3d{}};
  // The whole file's point count is the baseline that every damaged copy must leave unchanged.
  ASSERT_TRUE(ImportMod2d(m.s, {}, Path("cut.mod2d"), points, 1, placeAll, error)) << error;
  const std::size_t whole = points.size();
  // A cut to 72 characters keeps three values of 24 characters each, one short of a full line.
  const std::pair<const char*, std::string> cases[] = {
      {"cut to its header", text.substr(0, text.find("paramnumb"))},
      {"cut before its second block", text.substr(0, text.find("paramname 2"))},
      {"a line deleted inside a value block", WithoutLineAfter(text, "paramvalues 2")},
      {"without its last line", WithoutLastLine(text)},
      {"a value line one value short", WithLineAfterCut(text, "paramvalues 2", 72)},
      {"a limit line one value short", WithLineAfterCut(text, "parammin 1", 72)},
      {"a folder", ""},
  };
  for (const auto& [name, cut] : cases) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    // An empty text stands for a folder at the path, refused with a message that names the path
    // but not damage.
    if (cut.empty()) fs::create_directory(path);
    else WriteText(path, cut);
    const std::string refusal = cut.empty() ? path : "The model file is damaged: " + path + ": ";
    for (int p : {0, 1}) {
      EXPECT_FALSE(ImportMod2d(m.s, {}, path, points, p, placeAll, error));
      EXPECT_EQ(points.size(), whole);
      EXPECT_NE(error.find(refusal), std::string::npos) << error;
    }
    // The pictures of a section file are refused alike.
    Mod2dContent c;
    EXPECT_FALSE(ReadMod2d(path, c, error));
    EXPECT_NE(error.find(refusal), std::string::npos) << error;
  }
}

TEST_F(ModelFiles, ModelFilesRefuseFifosAndFailingReads) {
  ::mkfifo(Path("fifo.mod3d").c_str(), 0600);
  // A fifo and /proc/self/mem, whose read from the start fails, must both be refused with the path
  // named and the content's unit left as it was.
  for (const std::string& path : {Path("fifo.mod3d"), std::string("/proc/self/mem")}) {
    SCOPED_TRACE(path);
    std::string error;
    Mod3dContent c3;
    c3.unit = "kept";
    EXPECT_FALSE(ReadMod3d(path, c3, error));
    EXPECT_EQ(c3.unit, "kept");
    EXPECT_NE(error.find(path), std::string::npos) << error;
    Mod2dContent c2;
    c2.unit = "kept";
    EXPECT_FALSE(ReadMod2d(path, c2, error));
    EXPECT_EQ(c2.unit, "kept");
  }
}

TEST(PointAlongPolyline, FractionsOfTheLength) {
  const arofcomplexM line = {{0, 0}, {10, 0}, {10, 10}};
  complexM p{-1, -1};
  // The line is 20 long, so 0.75 of it is 15: 5 past the corner (10, 0), at (10, 5).
  EXPECT_TRUE(PointAlongPolyline(line, 0.75, p));
  EXPECT_EQ(p, (complexM{10, 5}));
  EXPECT_TRUE(PointAlongPolyline(line, 0, p));
  EXPECT_EQ(p, (complexM{0, 0}));
  // A fraction above 1 returns false and leaves p as the previous call set it.
  EXPECT_FALSE(PointAlongPolyline(line, 1.2, p));
  EXPECT_EQ(p, (complexM{0, 0}));
}

}  // namespace
}  // namespace pelvanor::model

// The model tables, the gridder and blanking tables and the VTK file, read back by independent
// readers (numpy.genfromtxt, VTK's structured-grid reader) and checked against node means
// computed by hand.
#include "view3d/gridder_tables.h"
#include "view3d/line_export.h"
#include "view3d/model_tables.h"
#include "view3d/slice_tables.h"
#include "view3d/vtk_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/tests/temp_folder.h"
#include "numerics/tests/save_rules.h"

namespace pelvanor {
namespace {

using Rows = std::vector<std::vector<double>>;

// A regular model of nx x ny x nz cells of dx x dy x dz metres (z depth down); both parameters
// take value(i, j, k).
model::ModelState RegularModel(int nx, int ny, int nz, const std::function<double(int, int, int)>& value,
                               double dx = 10, double dy = 20, double dz = 5) {
  model::ModelState m;
  m.ModelNodes.assign(nx + 1, araroffloat3dM(ny + 1, aroffloat3dM(nz + 1)));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j)
      for (int k = 0; k <= nz; ++k) m.ModelNodes[i][j][k] = float3d{i * dx, j * dy, k * dz, 0.0, 0};
  for (auto& cells : m.CellValues) {
    cells.assign(nx, ararofdoubleM(ny, arofdoubleM(nz)));
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) cells[i][j][k] = value(i, j, k);
  }
  return m;
}

std::vector<std::string> RunPython(const std::string& script, const std::string& arguments) {
  const std::string command = "/usr/bin/python3 " + std::string(PELVANOR_TEST_DATA) + "/" + script + " " + arguments;
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string text;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<double> Numbers(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line);
  for (std::string word; in >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
  return values;
}

// A table read by numpy.genfromtxt: its header fields joined by "|" and its rows.
struct Table {
  std::string Header;
  Rows Data;
};

Table ReadTable(const std::string& file, bool header = true) {
  const std::vector<std::string> lines = RunPython("read_table.py", file + (header ? " header" : ""));
  Table t;
  std::size_t first = 0;
  if (header && !lines.empty()) t.Header = lines[first++];
  for (std::size_t l = first; l < lines.size(); ++l) t.Data.push_back(Numbers(lines[l]));
  return t;
}

// The rows of a node or section table without their final column, which the trailing TAB leaves
// empty (nan).
Rows WithoutTrailingTab(const Rows& rows) {
  Rows out;
  for (const auto& row : rows) {
    EXPECT_TRUE(!row.empty() && std::isnan(row.back())) << "a row ends with a TAB";
    out.emplace_back(row.begin(), row.end() - 1);
  }
  return out;
}

std::string FileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ExpectRow(const std::vector<double>& row, const std::vector<double>& expected) {
  ASSERT_EQ(row.size(), expected.size());
  for (std::size_t c = 0; c < row.size(); ++c) EXPECT_NEAR(row[c], expected[c], 1e-9 * (1 + std::fabs(expected[c]))) << c;
}

TEST(NodeTable, SingleCellGivesEightRowsOfItsValue) {
  TempFolder folder;
  model::ModelState m = RegularModel(1, 1, 1, [](int, int, int) { return 7.0; });
  m.ParameterEnabled = {true, false};
  std::string error;
  ASSERT_TRUE(ExportNodeTable(folder.File("nodes.txt"), m, error)) << error;  // extension becomes .dat
  const Table t = ReadTable(folder.File("nodes.dat"));
  EXPECT_EQ(t.Header, "#X|Y|Z|mag|");
  const Rows rows = WithoutTrailingTab(t.Data);
  ASSERT_EQ(rows.size(), 8u);
  // i outer, j, k inner; z negated.
  ExpectRow(rows[0], {0, 0, 0, 7});
  ExpectRow(rows[1], {0, 0, -5, 7});
  ExpectRow(rows[2], {0, 20, 0, 7});
  ExpectRow(rows[7], {10, 20, -5, 7});
  EXPECT_EQ(FileText(folder.File("nodes.dat")).substr(0, 12), "#X\tY\tZ\tmag\t\r");
}

TEST(NodeTable, LinearMagneticAndLogarithmicDensityAgainstHandMeans) {
  // Two cells along x, 1 and 100: the shared face's nodes are 50.5 (linear) and 10 (geometric).
  TempFolder folder;
  model::ModelState m = RegularModel(2, 1, 1, [](int i, int, int) { return i == 0 ? 1.0 : 100.0; });
  m.ColorScaleLog = {false, true};
  m.ParameterUnitFactor = {1000.0, 1.0};
  std::string error;
  ASSERT_TRUE(ExportNodeTable(folder.File("nodes.dat"), m, error)) << error;
  const Table t = ReadTable(folder.File("nodes.dat"));
  EXPECT_EQ(t.Header, "#X|Y|Z|mag|grav|log_grav|");
  const Rows rows = WithoutTrailingTab(t.Data);
  ASSERT_EQ(rows.size(), 12u);
  const double x[3] = {0, 10, 20}, mag[3] = {1000, 50500, 100000}, grav[3] = {1, 10, 100};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int i = static_cast<int>(r / 4);
    SCOPED_TRACE(r);
    ExpectRow(rows[r], {x[i], (r / 2) % 2 ? 20.0 : 0.0, r % 2 ? -5.0 : 0.0, mag[i], grav[i], std::log10(grav[i])});
  }
}

TEST(NodeTable, LogarithmsOfNonPositiveValuesStayNumbers) {
  // Cells -5 and 100 of a logarithmic parameter: a node over -5 only keeps the plain mean -5 and
  // its log column the logarithm of the smallest positive cell; a mixed node the plain mean.
  TempFolder folder;
  model::ModelState m = RegularModel(2, 1, 1, [](int i, int, int) { return i == 0 ? -5.0 : 100.0; });
  m.ParameterEnabled = {false, true};
  m.ColorScaleLog = {false, true};
  std::string error;
  ASSERT_TRUE(ExportNodeTable(folder.File("nodes.dat"), m, error)) << error;
  const Rows rows = WithoutTrailingTab(ReadTable(folder.File("nodes.dat")).Data);
  ASSERT_EQ(rows.size(), 12u);
  ExpectRow(rows[0], {0, 0, 0, -5, 2});
  ExpectRow(rows[4], {10, 0, 0, 47.5, std::log10(47.5)});
  ExpectRow(rows[8], {20, 0, 0, 100, 2});
}

TEST(NodeTable, LogarithmFloorIsTheSmallestPositiveCellInShownUnits) {
  // Cells -5 and 100 of a logarithmic parameter shown with a unit factor: the node over -5 only
  // shows -5 x factor and its log column the logarithm of 100 x factor, like the shown values.
  struct Case {
    double factor;
    double floorLog;
  };
  for (const Case& c : {Case{1.0, 2.0}, Case{1000.0, 5.0}}) {
    SCOPED_TRACE(c.factor);
    TempFolder folder;
    model::ModelState m = RegularModel(2, 1, 1, [](int i, int, int) { return i == 0 ? -5.0 : 100.0; });
    m.ParameterEnabled = {false, true};
    m.ColorScaleLog = {false, true};
    m.ParameterUnitFactor = {1.0, c.factor};
    std::string error;
    ASSERT_TRUE(ExportNodeTable(folder.File("nodes.dat"), m, error)) << error;
    const Rows rows = WithoutTrailingTab(ReadTable(folder.File("nodes.dat")).Data);
    ASSERT_EQ(rows.size(), 12u);
    ExpectRow(rows[0], {0, 0, 0, -5 * c.factor, c.floorLog});
    ExpectRow(rows[8], {20, 0, 0, 100 * c.factor, c.floorLog});
  }
}

TEST(ModelTables, MaskedColumnsLeaveTheNodeTableButNotTheBlankingTable) {
  TempFolder folder;
  model::ModelState m = RegularModel(2, 1, 1, [](int, int, int) { return 3.0; });
  m.ParameterEnabled = {true, false};
  m.BlankMask = {{true, true}, {false, false}, {false, false}};  // the columns at x = 0
  m.BlankCells = true;
  std::string error;
  ASSERT_TRUE(ExportNodeTable(folder.File("nodes.dat"), m, error)) << error;
  const Rows rows = WithoutTrailingTab(ReadTable(folder.File("nodes.dat")).Data);
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& row : rows) EXPECT_NE(row[0], 0.0);

  ASSERT_TRUE(ExportGridderTables(folder.File("voxout.dat"), m, error)) << error;
  EXPECT_EQ(ReadTable(folder.File("voxout.dat")).Data.size(), 12u);  // no node is left out
  const Rows blanking = ReadTable(folder.File("bla.dat")).Data;
  // Node (0, 0, 0) is masked: itself, its cell centre and the three top-face points, all blanked,
  // and no side points.
  ASSERT_GE(blanking.size(), 6u);
  ExpectRow(blanking[0], {0, 0, 0, 1});
  ExpectRow(blanking[1], {5, 10, -2.5, 1});
  ExpectRow(blanking[2], {5, 10, 0, 1});
  ExpectRow(blanking[3], {5, 10, 1, 1});
  ExpectRow(blanking[4], {5, 10, 5, 1});
  ExpectRow(blanking[5], {0, 0, -5, 1});  // node (0, 0, 1)
  // Every point of the masked columns is blanked; node (1, 0, 0) faces the masked column: its -x
  // side gives points at 0.2 and 1 node spacing towards it.
  bool sawTowardsMask = false;
  for (const auto& row : blanking) {
    if (row[0] == 0.0 && row[1] >= 0.0 && row[1] <= 20.0) {
      EXPECT_EQ(row[3], 1.0);
    }
    if (row[0] == 8.0 && row[1] == 0.0 && row[2] == 0.0) sawTowardsMask = row[3] == 1.0;
  }
  EXPECT_TRUE(sawTowardsMask);
}

TEST(BlankingTable, CornerNodeOfAnUnmaskedModelGivesElevenRows) {
  TempFolder folder;
  model::ModelState m = RegularModel(1, 1, 1, [](int, int, int) { return 2.0; });
  m.ColorScaleLog = {true, true};
  std::string error;
  ASSERT_TRUE(ExportGridderTables(folder.File("voxout.dat"), m, error)) << error;
  const Table gridder = ReadTable(folder.File("voxout.dat"));
  EXPECT_EQ(gridder.Header, "#X|Y|Z|log_mag|");
  ASSERT_EQ(gridder.Data.size(), 8u);
  ExpectRow(gridder.Data[0], {0, 0, 0, std::log10(2.0)});  // four numbers: no TAB after the value

  const Table blanking = ReadTable(folder.File("bla.dat"));
  EXPECT_EQ(blanking.Header, "#X|Y|Z|B");
  const Rows expected = {
      {0, 0, 0, 0},       // the node
      {5, 10, -2.5, 0},   // its cell centre
      {5, 10, 0, 0},      // the centre of the top face
      {5, 10, 1, 1},      // 0.2 spacing above it
      {5, 10, 5, 1},      // 1 spacing above it
      {-2, 0, 0, 1},      // -x side
      {-10, 0, 0, 1},
      {0, -4, 0, 1},      // -y side
      {0, -20, 0, 1},
      {0, 0, 1, 1},       // top
      {0, 0, 5, 1},
      {0, 0, -5, 0},      // node (0, 0, 1) begins
  };
  ASSERT_EQ(blanking.Data.size(), 60u);  // 8 nodes x (itself + 3 sides x 2) + 4 for the cell
  for (std::size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r);
    ExpectRow(blanking.Data[r], expected[r]);
  }
}

TEST(SectionTable, PlanesTakeTheirFourCellMeans) {
  // 2 x 1 x 2 cells, value 1 + i + 10 k.
  TempFolder folder;
  model::ModelState m = RegularModel(2, 1, 2, [](int i, int, int k) { return 1.0 + i + 10.0 * k; });
  m.ParameterEnabled = {true, false};
  std::string error;
  ASSERT_TRUE(ExportSectionTable(folder.File("xz"), m, 0, 1, error)) << error;
  Table t = ReadTable(folder.File("xz.dat"));
  EXPECT_EQ(t.Header, "#X|Z|mag|");
  Rows rows = WithoutTrailingTab(t.Data);
  ASSERT_EQ(rows.size(), 9u);  // 3 x 3 nodes, a outer
  ExpectRow(rows[0], {0, 0, 1});
  ExpectRow(rows[4], {10, -5, (1 + 2 + 11 + 12) / 4.0});
  ExpectRow(rows[8], {20, -10, 12});

  ASSERT_TRUE(ExportSectionTable(folder.File("xy.dat"), m, 2, 2, error)) << error;
  t = ReadTable(folder.File("xy.dat"));
  EXPECT_EQ(t.Header, "#X|Y|mag|");
  rows = WithoutTrailingTab(t.Data);
  ASSERT_EQ(rows.size(), 6u);
  ExpectRow(rows[1], {0, 20, 11});  // y not negated; layer index 2 reads the last cell layer
  ExpectRow(rows[3], {10, 20, 11.5});
}

TEST(ModelVtk, StructuredGridReadByVtk) {
  TempFolder folder;
  model::ModelState m = RegularModel(2, 1, 1, [](int i, int, int) { return i == 0 ? 1.0 : 100.0; });
  m.ParameterUnitFactor = {1000.0, 1.0};
  std::string error;
  ASSERT_TRUE(ExportModelVtk(folder.File("model.VTK"), m, error)) << error;
  const std::vector<std::string> lines = RunPython("read_vtk.py", folder.File("model.VTK"));
  ASSERT_EQ(lines.size(), 2u + 12u + 1u + 12u);
  EXPECT_EQ(lines[0], "dims 3 2 2");
  EXPECT_EQ(lines[1], "points 12");
  // x fastest, then y, then z; z the stored depth.
  const double node[3] = {1000, 50500, 100000};
  for (int p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    const int i = p % 3, j = (p / 3) % 2, k = p / 6;
    ExpectRow(Numbers(lines[2 + p]), {10.0 * i, 20.0 * j, 5.0 * k});
    EXPECT_NEAR(std::strtod(lines[15 + p].c_str(), nullptr), node[i], 1e-3);
  }
  EXPECT_EQ(lines[14], "array mag 12");
  const std::string text = FileText(folder.File("model.VTK"));
  EXPECT_EQ(text.substr(0, 51), "# vtk DataFile Version 3.0\r\nImported mag model \r\nAS");
  EXPECT_NE(text.find("\r\n50500.0000\r\n"), std::string::npos);
}

TEST(ModelVtk, LogarithmicScalarsAndMissingValueStayNumbers) {
  TempFolder folder;
  model::ModelState m = RegularModel(1, 1, 1, [](int, int, int) { return 100.0; });
  m.ActiveParameter = 1;
  m.ColorScaleLog = {false, true};
  m.ParameterUnitFactor = {1.0, 1000.0};  // not applied to logarithms
  std::string error;
  ASSERT_TRUE(ExportModelVtk(folder.File("log"), m, error)) << error;
  std::string text = FileText(folder.File("log.vtk"));
  EXPECT_NE(text.find("Imported grav model \r\n"), std::string::npos);
  EXPECT_NE(text.find("SCALARS grav float 1\r\nLOOKUP_TABLE default\r\n4.6052\r\n"), std::string::npos);
  const std::vector<std::string> lines = RunPython("read_vtk.py", folder.File("log.vtk"));
  ASSERT_EQ(lines.size(), 19u);
  for (int p = 0; p < 8; ++p) EXPECT_NEAR(std::strtod(lines[11 + p].c_str(), nullptr), 4.6052, 1e-6);

  // A node value equal to MissingValue is a value like any other, never "*".
  model::ModelState missing = RegularModel(1, 1, 1, [](int, int, int) { return MissingValue; });
  ASSERT_TRUE(ExportModelVtk(folder.File("missing.vtk"), missing, error)) << error;
  text = FileText(folder.File("missing.vtk"));
  EXPECT_EQ(text.find('*'), std::string::npos);
  EXPECT_NE(text.find("\r\n123456789.0000\r\n"), std::string::npos);
}

// A name whose extension is in another case than the writer's (as a save dialog confirms it) is
// the very file written.
TEST(ModelExports, TheNameConfirmedIsTheFileWritten) {
  TempFolder folder;
  const model::ModelState m = RegularModel(1, 1, 1, [](int, int, int) { return 1.0; });
  const LineExport line;  // no points: the header alone
  std::string error;
  const struct {
    const char* typed;
    testing_support::SaveTo save;
  } cases[] = {
      {"nodes.DAT", [&](const std::filesystem::path& f) { return ExportNodeTable(f.string(), m, error); }},
      {"plane.Dat", [&](const std::filesystem::path& f) { return ExportSectionTable(f.string(), m, 0, 0, error); }},
      {"model.VTK", [&](const std::filesystem::path& f) { return ExportModelVtk(f.string(), m, error); }},
      {"line.PV", [&](const std::filesystem::path& f) { return WriteOrlitanLine(f.string(), line, error); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testing_support::ExpectTypedNameWritten(folder.Path() / c.typed, c.save);
  }
}

TEST(ModelExports, AFailedWriteIsReportedAndLeavesNoFile) {
  TempFolder folder;
  model::ModelState m = RegularModel(1, 1, 1, [](int, int, int) { return 1.0; });
  const std::vector<std::function<bool(const std::string&, std::string&)>> writers = {
      [&](const std::string& f, std::string& e) { return ExportNodeTable(f, m, e); },
      [&](const std::string& f, std::string& e) { return ExportSectionTable(f, m, 0, 0, e); },
      [&](const std::string& f, std::string& e) { return ExportGridderTables(f, m, e); },
      [&](const std::string& f, std::string& e) { return SaveSurveyPointsText(f, {float3d{1, 2, 3}}, e); },
      [&](const std::string& f, std::string& e) { return ExportModelVtk(f, m, e); },
      [&](const std::string& f, std::string& e) { return WriteBoxTable(f, m, e); },
  };
  // A folder that does not exist, and a target name taken by a folder (the rename fails after
  // the temporary file was written).
  const std::string missingFolder = folder.File("no/such/folder/out.dat");
  for (std::size_t w = 0; w < writers.size(); ++w) {
    SCOPED_TRACE(w);
    std::string error;
    EXPECT_FALSE(writers[w](missingFolder, error));
    EXPECT_EQ(error.rfind("Cannot write " + folder.File("no/such/folder/out."), 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.File("no")));

    const std::string taken = folder.File(w == 4 ? "taken.vtk" : "taken.dat");
    std::filesystem::create_directory(taken);
    error.clear();
    EXPECT_FALSE(writers[w](taken, error));
    EXPECT_NE(error.find("Cannot write"), std::string::npos);
    std::filesystem::remove(taken);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no partial or temporary file is left";
  }
}

}  // namespace
}  // namespace pelvanor

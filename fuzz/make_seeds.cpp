// Writes the seed corpus of every fuzz target with the project's own writers: make_seeds <folder>
// creates <folder>/<target>/seed_<n>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include "chartext/picture_files.h"
#include "data/project_file.h"
#include "data/project_zip.h"
#include "data/tests/project_test_util.h"
#include "data/tests/shared_strings_xls.h"
#include "data/text_data_file.h"
#include "exchange/result_file.h"
#include "exchange/tests/task_samples.h"
#include "mesh/topography_points.h"
#include "model/mod2d_file.h"
#include "model/mod3d_file.h"
#include "model/tests/fake_section.h"
#include "model/tests/model_test_util.h"
#include "platform/ini_file.h"
#include "survey/carotage_file.h"
#include "survey/pattern_palette.h"
#include "views2d/level_file.h"
#include "views2d/palette_files.h"

namespace fs = std::filesystem;
using namespace pelvanor;

namespace {

fs::path root;

void Seed(const char* target, const std::string& bytes) {
  const fs::path folder = root / target;
  fs::create_directories(folder);
  int n = 0;
  while (fs::exists(folder / ("seed_" + std::to_string(n)))) ++n;
  std::ofstream(folder / ("seed_" + std::to_string(n)), std::ios::binary) << bytes;
}

std::string Bytes(const std::vector<double>& records) { return data::ProjectBytes(records); }

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TaskSeeds() {
  for (const auto& variant : exchange::samples::TaskVariants()) {
    const std::string bytes = Bytes(exchange::EncodeTask(variant.task));
    Seed("task_decoder", bytes);
    Seed("engine_task", bytes);
  }
}

void ResultSeeds() {
  exchange::ResultFileData forward;
  forward.ActiveField = 1;
  forward.ActiveValues = {{0, 1.5}, {3, -2.0}};
  exchange::ResultFileData joint;
  joint.TaskMode = 1;
  joint.JointActive = true;
  joint.ActiveValues = {{0, 0.5}, {0, 0.25}};
  joint.OtherValues = {7.0, 8.0, 9.0};
  joint.ActiveModel = exchange::samples::Model(2, 1, 2, 0.0);
  joint.OtherModel = exchange::samples::Model(2, 1, 2, 1.0);
  Seed("result_reader", std::string{'\x02', '\x00', '\x00'} + Bytes(exchange::EncodeResult(forward)));
  Seed("result_reader", std::string{'\x02', '\x03', '\x01'} + Bytes(exchange::EncodeResult(joint)));
}

void ProjectSeeds() {
  data::test::ProjectFixture project;
  data::test::FillRichProject(project);
  for (bool calculated : {false, true}) {
    const std::string bytes = data::ProjectBytes(data::EncodeProject(project.Refs(), calculated));
    std::string zipped, error;
    data::CompressProjectBytes(bytes, zipped, error);
    Seed("project_pvn", bytes);
    Seed("project_pvnz", zipped);
    Seed("text_data", data::TextDataText(project.Data, {true, true}, true, !calculated));
  }
  Seed("project_pvn", data::ProjectBytes(data::EncodeProject(project.Refs(), false, data::kProjectVersionBase)));
}

void ModelSeeds(const fs::path& scratch) {
  model::ModelState state = model::modeltest::MakeModel(3, 2, 4, 0.5);
  mesh::MeshState mesh;
  mesh.DepthList = {0, 5, 10, 15, 20};
  std::string error;
  if (model::ExportMod3d(state, mesh, (scratch / "seed").string(), "Pelvanor", error))
    Seed("mod3d", FileText(scratch / "seed.mod3d"));
  model::modeltest::FakeSection section;
  state.SectionPlaneKind = 0;
  state.SectionPlaneIndex = 1;
  for (int i = 0; i <= 3; ++i) {
    section.columnPositions.push_back(state.ModelNodes[i][1][0].x);
    section.topProfile.push_back(state.ModelNodes[i][1][0].z);
  }
  if (model::ExportMod2d(state, mesh, section, (scratch / "seed").string(), "Pelvanor", error))
    Seed("mod2d", FileText(scratch / "seed.mod2d"));
}

void SettingsSeeds(const fs::path& scratch) {
  IniFile ini((scratch / "Pelvanor.in").string());
  ini.WriteString("common", "server", "http://127.0.0.1:8080/");
  ini.WriteBool("common", "Showprogress", true);
  ini.WriteString("path", "voxler", "/opt/voxler");
  ini.WriteString("RecentFiles", "File1", "/data/survey.pvn");
  Seed("settings", FileText(ini.Path()));
}

void CarotageSeeds(const fs::path& scratch) {
  survey::arcar list(2);
  list[0].Name = "G1";
  list[0].Title = "Gamma";
  list[0].Samples = {{0, 5}, {10, 7.5}, {20, 100}};
  list[0].Norming = 1;
  list[1].Name = "L1";
  list[1].Kind = 2;
  list[1].Bottoms = {10, 25};
  list[1].Thicknesses = {10, 15};
  list[1].Colors = {255, 65280};
  list[1].Patterns = {2, 9};
  list[1].LayerNames = {"sand", "clay"};
  const std::string file = (scratch / "seed.crt").string();
  std::string error;
  if (survey::SaveCarotageFile(file, list, error)) Seed("carotage", FileText(file));
}

// No writer of ".mod1d" exists: two files as other inversion programs write them.
void LayeredModelSeeds() {
  Seed("layered_model",
       "Model file\r\nSounding_Number 1\r\nTitle first\r\nPos_XYZ 100 200 0\r\n"
       "Par_Vs 100 200 300\r\nPar_Vp 150 250 350\r\nPar_Thick 10 20\r\n");
  Seed("layered_model",
       "Units: km\nsounding_number title a\n_xyz 1.5 2\npar_grav 0.3\n"
       "title b\n_xyz 1\npar_rho 0.1 0.2\npar_thick 0.01\n"
       "title c\n_xyz 3 4\npar_grav 0.1 0.2\npar_thick 0,01\n");
}

// No writer of ".sec" exists: placements of the picture the target puts beside its input.
void SectionPictureSeeds() {
  Seed("section_picture", "picture.png\r\n0 -10 500 -250\r\n");
  Seed("section_picture", "C:\\maps\\picture.png\n0,5\t1,5\t2,5\t3,5 km\nignored\n");
}

// No LAS writer exists: a small LAS 2.0 file by hand, and a text table of depth and value.
void LogImportSeeds() {
  Seed("log_import",
       "~VERSION INFORMATION\r\n VERS. 2.0 : CWLS LOG ASCII STANDARD\r\n WRAP. NO : ONE LINE PER STEP\r\n"
       "~WELL INFORMATION\r\n NULL. -999.25 : NULL VALUE\r\n~CURVE INFORMATION\r\n DEPT.M : DEPTH\r\n"
       " GR.GAPI : GAMMA\r\n~A DEPTH GR\r\n-120.5 -999.25\r\n121.5 45,5\r\n122.5 -9999\r\n");
  Seed("log_import", "depth value\n10 1.5\n20 2\n30 2.5\n40 3\n");
}

// No writer of ".lay" or XYZV tables exists: small files by hand.
void ImportedModelSeeds() {
  Seed("imported_models",
       "PelvanorLay file\r\nby hand\r\nunits m\r\n2\r\n0 0 500 -20\r\nboundary 1\r\n0 100 200\r\n"
       "10 12 14\r\nrho 100 200\r\ngrav 0.1 0.2 0.3\r\nboundary 2\r\n0 200\r\n40 60\r\nvp 1500 1800\r\n");
  Seed("imported_models", "x y z v\n1 2 3 4 5\n1 2 3\n6,5 7 8 9\n");
}

// ".csf" from its writer; ".clr" has no writer: a small spectrum by hand.
void PaletteSeeds() {
  for (int index : {0, 6}) {
    views2d::TGradPalette palette;
    palette.LoadPredefined(index);
    Seed("palette", views2d::CsfText(palette));
  }
  Seed("palette", "ColorMap 1 1\r\n0 0 0 255\r\n50 0 255 0\r\n100 255 0 0\r\n");
}

// Topography files from their writer; the XYZ grey map has the same three columns.
void TopographySeeds(const fs::path& scratch) {
  mesh::MeshState state;
  for (int i = 0; i < 12; ++i)
    state.TopoPoints.push_back(float3d{10.0 * (i % 4), 15.0 * (i / 4), i == 5 ? -900.0 : -100.0 - i, 0, 0});
  const std::string file = (scratch / "seed.dat").string();
  if (std::string error; mesh::WriteTopography(state, file, error)) {
    Seed("topography", FileText(file));
    Seed("xyz_grey_map", FileText(file));
  }
  Seed("topography", "x y z\n0\t0\t12,5\n10 0 13 extra\n0 10 abc 14\n0 0 99\n");
  Seed("xyz_grey_map", "1 2 3\n1 2 4\n5,5 6 7 8\n");
}

// ".lvl" from its writer; ".clr" has no writer: levels and colours by hand.
void LevelFileSeeds() {
  Seed("level_file", views2d::LevelFileText({{"-10", 0x0000FF, true, 0xFFFFFF}, {"0", 0x00FF00, false, 0x808080},
                                             {"12.5", 0xFF0000, true, 0x000000}}));
  Seed("level_file", "-5 0 0 255\n0 0 255 0\n5 255 0 0\n");
}

void PatternPaletteSeeds(const fs::path& scratch) {
  survey::PatternPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {static_cast<int>(i * 11), static_cast<int>(i * 0x10203)};
  const std::string file = (scratch / "palette.txt").string();
  std::string error;
  if (survey::SavePatternPalette(file, palette, error)) Seed("pattern_palette", FileText(file));
}

// No SEG-Y writer exists: the test fixtures (written with segyio) in both byte orders.
void SegySeeds() {
  for (const char* name : {"be_ibm.sgy", "be_ieee.sgy", "le_ieee.sgy"})
    Seed("segy", FileText(fs::path(PELVANOR_SEGY_FIXTURES) / name));
}

// A small picture with an edge and a transparent part, as the chart pictures are written: the
// 16-bit PNG of the picture writer, and the BMP of Qt's writer with its resolution set.
QImage SeedPicture() {
  QImage picture(12, 8, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter(&picture).fillRect(2, 1, 6, 5, QColor(200, 40, 10));
  return picture;
}

void PictureSeeds(const fs::path& scratch) {
  const QString png = QString::fromStdString((scratch / "seed.png").string());
  chartext::SaveGraphicAsPng(SeedPicture(), 12, 8, png);
  Seed("png_picture", FileText(png.toStdString()));
  const QString bmp = QString::fromStdString((scratch / "seed.bmp").string());
  SeedPicture().save(bmp, "BMP");
  chartext::SetBmpFileDpi(bmp, 300);
  Seed("bmp_picture", FileText(bmp.toStdString()));
  // The map service's replies: the map's metadata, the imagery's, the picture.
  Seed("map_service",
       "<Response><SouthLatitude>49.9</SouthLatitude><WestLongitude>4.95</WestLongitude>"
       "<NorthLatitude>50.2</NorthLatitude><EastLongitude>5.15</EastLongitude><Zoom>14</Zoom></Response>\xFF"
       "<ImageryMetadata><VintageStart>2012-01-01</VintageStart></ImageryMetadata>\xFF" +
           FileText(png.toStdString()));
}

// No EMF writer exists: a metafile by hand (header, a red brush, a rectangle, end of file).
void EmfSeeds() {
  std::string emf;
  auto u32 = [&emf](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) emf.push_back(static_cast<char>(v >> (8 * i)));
  };
  for (std::uint32_t v : {1u, 108u, 0u, 0u, 199u, 99u, 0u, 0u, 5291u, 2645u, 0x464D4520u, 0x10000u, 0u, 5u, 2u, 0u, 0u,
                          0u, 1024u, 768u, 271u, 203u, 0u, 0u, 0u, 270933u, 203200u, 39u, 24u, 1u, 0u, 0xFFu, 0u,
                          37u, 12u, 1u, 43u, 24u, 50u, 25u, 150u, 75u, 14u, 20u, 0u, 16u, 20u})
    u32(v);
  // The header's two 16-bit counts of handles are one word above; the file size at byte 48.
  for (int i = 0; i < 4; ++i) emf[48 + i] = static_cast<char>(emf.size() >> (8 * i));
  Seed("emf", emf);
}

// The news text as the server gives it; the first byte is the number already seen.
void NewsSeeds() {
  Seed("news", std::string(1, '\x03') + "number>>7<<\nsoftware>><<\ntext>>New release|with maps<<\n");
  Seed("news", std::string(1, '\x00') + "number>>2 b<<\r\nsoftware>>pelvanor<<\r\ntext>>For this program<<\r\n");
}

// DXF group code / value lines; the project writes no DXF: a drawing by hand with a layer colour,
// a block and its insert, and each entity kind the reader follows.
void DxfSeeds() {
  std::string dxf;
  auto group = [&dxf](int code, const std::string& value) { dxf += std::to_string(code) + "\n" + value + "\n"; };
  for (const auto& [code, value] : std::vector<std::pair<int, std::string>>{
           {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Marks"}, {70, "0"},
           {62, "3"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"},
           {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "TICK"}, {70, "0"}, {10, "5"}, {20, "0"},
           {0, "LINE"}, {8, "Marks"}, {62, "256"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {0, "ENDBLK"},
           {0, "ENDSEC"},
           {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {8, "0"}, {2, "TICK"}, {10, "100"}, {20, "50"},
           {41, "2"}, {42, "-1"}, {50, "30"}, {0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "1"}, {10, "0"},
           {20, "0"}, {10, "1000"}, {20, "0"}, {10, "1000"}, {20, "-500"}, {0, "CIRCLE"}, {8, "0"}, {62, "1"},
           {10, "500"}, {20, "-250"}, {40, "100"}, {0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "50"},
           {50, "350"}, {51, "10"}, {0, "POINT"}, {8, "0"}, {10, "7"}, {20, "8"}, {0, "TEXT"}, {8, "0"},
           {10, "20"}, {20, "-30"}, {40, "12.5"}, {1, "Well 1"}, {0, "ENDSEC"}, {0, "EOF"}})
    group(code, value);
  Seed("dxf", dxf);
  // A text line longer than dxflib's line buffer, in a TEXT (refused) and an MTEXT (cut into chunks).
  for (const char* entity : {"TEXT", "MTEXT"}) {
    dxf.clear();
    for (const auto& [code, value] : std::vector<std::pair<int, std::string>>{
             {0, "SECTION"}, {2, "ENTITIES"}, {0, entity}, {8, "0"}, {10, "5"}, {20, "6"}, {40, "2"},
             {1, std::string(3000, 'w')}, {0, "ENDSEC"}, {0, "EOF"}})
      group(code, value);
    Seed("dxf", dxf);
  }
  // 64 KiB of random bytes, long lines among them.
  std::mt19937 random(53);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  Seed("dxf", noise);
}

// The import's tables: text and CSV made by hand (the first four bytes choose the tokeniser and
// the column roles, see import_table_fuzz.cpp), the spreadsheets of the import tests, and a
// workbook by hand whose string of 20,000 characters the .xls reader decodes itself.
void ImportSeeds() {
  Seed("import_table", std::string("\x00\x02\x03\x05") + "x y g\n1 2 3\n4,5,6\n7 8 1500\n");
  Seed("import_table", std::string("\x01\x2a\x2b\x06") + "lon;lat;mag\n37:36:00;55:30:00;1\n\"a;b\";2;3\n");
  const fs::path fixtures = PELVANOR_IMPORT_FIXTURES;
  for (const char* name : {"openpyxl.xlsx", "shared_strings.xlsx"}) Seed("xlsx", FileText(fixtures / name));
  namespace xls = data::test;
  const std::vector<std::string> strings = {"first", std::string(20000, 'a'), "last"};
  const std::string longString =
      xls::CompoundFile(xls::SharedStringsWorkbook(xls::StringTableRecords(strings, 6, 3), 3, 6, 3));
  for (const char* target : {"xls", "xls_strings"}) {
    for (const char* name : {"xlwt.xls", "later_sheet.xls"}) Seed(target, FileText(fixtures / name));
    Seed(target, longString);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <folder>\n");
    return 2;
  }
  root = argv[1];
  const fs::path scratch = root / "scratch";
  fs::create_directories(scratch);
  TaskSeeds();
  ImportSeeds();
  ResultSeeds();
  ProjectSeeds();
  ModelSeeds(scratch);
  SettingsSeeds(scratch);
  CarotageSeeds(scratch);
  LayeredModelSeeds();
  SectionPictureSeeds();
  LogImportSeeds();
  ImportedModelSeeds();
  PaletteSeeds();
  TopographySeeds(scratch);
  DxfSeeds();
  LevelFileSeeds();
  PatternPaletteSeeds(scratch);
  SegySeeds();
  PictureSeeds(scratch);
  EmfSeeds();
  NewsSeeds();
  fs::remove_all(scratch);
  return 0;
}

// Peak memory and time of every reader family on hostile inputs: files of bare line ends (20 and
// 200 MB, and the 16 M lines of the line bound), 16 M rows of "1 2 3" and a single line of 50 MB
// for the line readers (import tables included), 200 MB of line ends as a DXF drawing, projects
// (a ".pvnz" holding a version record and 1 GiB of zeros, read at the program's own bound; a
// ".pvnz" and a ".pvn" cut to 3 GB, sparse), projects whose counts compress to nothing (empty
// line names and line numbers by the million in a small ".pvnz", a model of 125 M empty planes)
// beside valid projects of many points, of a large model of constant values and of 700 k points
// each on a line of its own as the program zips them, a task file of the engine at its byte bound, .xlsx
// packages whose sheet unpacks to far more than the package holds and crafted ones (far columns,
// shared strings used many times or by the million, deep nesting, huge values) and padded ones
// cancelled as their progress moves, text data and
// imports that are valid but large (rows at one place, a settings line of 25 M numbers, 3 M rows,
// the data part of an import of a large CSV), and the picture families (a padded SEG-Y, a 100-megapixel grey PNG, cut
// RLE BMPs, a DXF without its end, the LAS table window under a long remark line, grey and RGBA
// PNGs of 100 megapixels loaded as the 3D view's background), and model and
// level files (lines of 25 M words, value and limit lines cut short, level files at their bound),
// the readers run in a child (.xls sheets of long shared strings, EMF metafiles of millions of
// rectangles), and the import window shown with wide tables and with cells of 50 MB.
// Each read runs in a forked child whose address space may grow by at most 4 GB and which is
// ended after 60 s, so a reader that would take more fails there ("limit", "time-out") instead of
// taking the machine's memory or hanging the bench.
//   hostile_files_bench [folder for the files, default /tmp]
//                       [lines|dxf|projects|tasks|xlsx|text|pictures|models|forked|import-window]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "data/import_checks.h"
#include "data/import_files.h"
#include "data/project_open.h"
#include "data/spreadsheet_reader.h"
#include "data/tests/large_projects.h"
#include "data/tests/large_sheet.h"
#include "data/tests/shared_strings_xls.h"
#include "data/project_zip.h"
#include "data/text_data_file.h"
#include "data/ui/import_form.h"
#include "engine/task_reading.h"
#include "exchange/task_file.h"
#include "mesh/topography_points.h"
#include "model/mod2d_file.h"
#include "model/mod3d_file.h"
#include "chartext/picture_files.h"
#include "platform/cad/dxf_drawing.h"
#include "platform/cad/emf_picture.h"
#include "platform/cad/picture_file.h"
#include "platform/cad/tests/metafiles.h"
#include "platform/tests/hostile_files.h"
#include "survey/carotage_file.h"
#include "survey/layered_model_file.h"
#include "survey/log_import.h"
#include "survey/ui/las_table_form.h"
#include "view3d/imported_model_files.h"
#include "view3d/imported_model_pictures.h"
#include "view3d/segy_picture.h"
#include "view3d/ui/picture_loading.h"
#include "views2d/level_table.h"
#include "views2d/xyz_points.h"

using namespace pelvanor;

namespace {

constexpr long kAddressLimitMegabytes = 4096;
constexpr unsigned kCaseSeconds = 60;
// The line bound of the data readers: the most lines a data file may have.
constexpr std::uint64_t kLineBound = 16'000'000;

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

void PrintLoad(const char* when) {
  std::ifstream load("/proc/loadavg");
  std::string text;
  std::getline(load, text);
  std::printf("(load average %s: %s)\n", when, text.c_str());
  std::fflush(stdout);
}

// Runs read in a forked child under the address limit and the time limit and prints its peak
// memory growth, time and outcome: "read", "refused", "limit" when an allocation failed at the
// limit, "threw" for another exception, "time-out", or "ended" when the child ended otherwise.
void Measure(const std::string& name, const std::function<bool()>& read) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS");
    const rlim_t limit = static_cast<rlim_t>(StatusKilobytes("VmSize") + kAddressLimitMegabytes * 1024) * 1024;
    const rlimit address{limit, limit};
    ::setrlimit(RLIMIT_AS, &address);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(kCaseSeconds);
    long result[2] = {0, 0};
    try {
      result[0] = read() ? 1 : 0;
    } catch (const std::bad_alloc&) {
      result[0] = 2;
    } catch (...) {
      result[0] = 3;
    }
    result[1] = (StatusKilobytes("VmHWM") - before) / 1024;
    const bool sent = ::write(fds[1], result, sizeof result) == sizeof result;
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  long result[2] = {-1, -1};
  const bool got = ::read(fds[0], result, sizeof result) == sizeof result;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const char* outcome = got                ? (result[0] == 1   ? "read"
                                              : result[0] == 2 ? "limit"
                                              : result[0] == 3 ? "threw"
                                                               : "refused")
                        : WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "time-out"
                                                                             : "ended";
  std::printf("%-48s %8ld MB %8.2f s  %s\n", name.c_str(), got ? result[1] : -1, seconds, outcome);
  std::fflush(stdout);
}

// A file of count copies of piece.
void WriteRepeated(const std::filesystem::path& path, const std::string& piece, std::uint64_t count) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  const std::uint64_t perBlock = std::max<std::uint64_t>(1, (1u << 20) / piece.size());
  for (std::uint64_t i = 0; i < perBlock; ++i) block += piece;
  for (std::uint64_t left = count; left > 0;) {
    const std::uint64_t n = std::min(left, perBlock);
    out.write(block.data(), static_cast<std::streamsize>(n * piece.size()));
    left -= n;
  }
}

// A file that starts with head and is then extended with zeros (a hole: no disk) to bytes.
void WriteSparse(const std::filesystem::path& path, const std::string& head, std::uint64_t bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << head;
  std::filesystem::resize_file(path, bytes);
}

std::string RecordBytes(const std::vector<double>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(double));
}

// A zlib stream of head followed by bytes zeros and tail; finished when finish, else cut after its
// last full output block.
std::string ZeroStream(const std::string& head, std::uint64_t bytes, bool finish = true, const std::string& tail = "") {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const std::string zeros(1 << 20, '\0');
  std::string out(1 << 16, '\0'), stream;
  const auto feed = [&](const char* data, std::size_t n, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      stream.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head.data(), head.size(), Z_NO_FLUSH);
  for (std::uint64_t left = bytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
    left -= n;
    feed(zeros.data(), n, left == 0 && finish && tail.empty() ? Z_FINISH : Z_NO_FLUSH);
  }
  if (!tail.empty()) feed(tail.data(), tail.size(), finish ? Z_FINISH : Z_NO_FLUSH);
  deflateEnd(&z);
  return stream;
}

struct LineReader {
  const char* name;
  const char* extension;  // of the file the reader is given
  std::function<bool(const std::string&)> read;
};

std::vector<LineReader> LineReaders() {
  return {
      {"text data file", ".txt", [](const std::string& f) {
         data::DataState d;
         std::array<bool, 2> on{};
         std::string error;
         return data::ReadTextDataFile(f, d, on, error);
       }},
      {"open as project or text data", ".txt", [](const std::string& f) {
         data::DataState d;
         model::ModelState m;
         mesh::MeshState s;
         data::ProjectExtras x;
         std::string error;
         return data::ReadDataFile(f, {d, m, s, x}, error) != data::OpenedAs::kNothing;
       }},
      {"import CSV", ".csv", [](const std::string& f) {
         data::ImportRows t;
         std::string error;
         return data::ReadImportTable(f, t, error);
       }},
      {"import text table", ".txt", [](const std::string& f) {
         data::ImportRows t;
         std::string error;
         return data::ReadImportTable(f, t, error);
       }},
      {".mod3d", ".txt", [](const std::string& f) {
         model::Mod3dContent c;
         std::string error;
         return model::ReadMod3d(f, c, error);
       }},
      {".mod2d", ".txt", [](const std::string& f) {
         model::Mod2dContent c;
         std::string error;
         return model::ReadMod2d(f, c, error);
       }},
      {".mod2d pictures", ".txt", [](const std::string& f) {
         std::vector<ImportedSectionPicture> p;
         std::string error;
         return ReadMod2dPictures(f, p, error);
       }},
      {".lay", ".txt", [](const std::string& f) {
         LayModel m;
         std::string error;
         return ReadLayFile(f, m, error);
       }},
      {"XYZV points", ".txt", [](const std::string& f) {
         aroffloat3dM p;
         std::string error;
         return ReadXyzvPoints(f, p, error);
       }},
      {"LAS table", ".txt", [](const std::string& f) {
         survey::LasTable t;
         std::string error;
         return t.Load(f, error);
       }},
      {"depth rows", ".txt", [](const std::string& f) {
         arofcomplexM rows;
         std::string error;
         return survey::ReadDepthValueRows(f, rows, error);
       }},
      {"layered model (.mod1d)", ".txt", [](const std::string& f) {
         data::arcar list;
         std::string error;
         return survey::ReadLayeredModelFile(f, list, [](const arofstrM&) { return 0; }, error);
       }},
      {"topography", ".txt", [](const std::string& f) {
         mesh::MeshState s;
         std::string error;
         return mesh::ReadTopography(s, f, error);
       }},
      {"XYZ grey map", ".txt", [](const std::string& f) {
         views2d::ar3d p;
         std::string error;
         return views2d::ReadXyzPoints(f, p, error);
       }},
      {"borehole logs (.crt)", ".txt", [](const std::string& f) {
         data::arcar list;
         std::string error;
         return survey::LoadCarotageFile(f, list, false, error);
       }},
  };
}

bool OpenProject(const std::filesystem::path& path) {
  data::DataState d;
  model::ModelState m;
  mesh::MeshState s;
  data::ProjectExtras x;
  std::string error;
  return data::ReadDataFile(path, {d, m, s, x}, error) != data::OpenedAs::kNothing;
}

// Reads the text file made by write (as base + each reader's extension) with the readers named in
// only (all when empty).
void MeasureLineReaders(const std::filesystem::path& base, const std::string& input,
                        const std::function<void(const std::filesystem::path&)>& write,
                        const std::vector<std::string>& only = {}) {
  const std::filesystem::path text = base.string() + ".txt", csv = base.string() + ".csv";
  write(text);
  std::filesystem::create_hard_link(text, csv);
  for (const LineReader& r : LineReaders()) {
    if (!only.empty() && std::find(only.begin(), only.end(), r.name) == only.end()) continue;
    const std::string file = base.string() + r.extension;
    Measure(std::string(r.name) + ", " + input, [&] { return r.read(file); });
  }
  std::filesystem::remove(text);
  std::filesystem::remove(csv);
}

void MeasureProjects(const std::filesystem::path& folder) {
  const std::string version = RecordBytes({static_cast<double>(data::kProjectVersion)});
  const std::filesystem::path bomb = folder / "bomb.pvnz";
  std::ofstream(bomb, std::ios::binary) << ZeroStream("", std::uint64_t{1} << 30);
  std::printf("(the .pvnz of zeros is %ju bytes)\n", static_cast<std::uintmax_t>(std::filesystem::file_size(bomb)));
  Measure(".pvnz of 1 GiB of zeros", [&] { return OpenProject(bomb); });
  std::ofstream(bomb, std::ios::binary | std::ios::trunc) << ZeroStream(version, std::uint64_t{1} << 30);
  Measure(".pvnz, version record + 1 GiB of zeros", [&] { return OpenProject(bomb); });
  // A stream cut short and the rest of 3 GB a hole: the file is far below the inflate bound.
  WriteSparse(bomb, ZeroStream(version, std::uint64_t{64} << 20, false), 3'000'000'000);
  Measure(".pvnz cut to 3 GB, sparse", [&] { return OpenProject(bomb); });
  std::filesystem::remove(bomb);
  const std::filesystem::path project = folder / "sparse.pvn";
  WriteSparse(project, version, 3'000'000'000);
  Measure(".pvn, version record + 3 GB sparse", [&] { return OpenProject(project); });
  std::filesystem::remove(project);
}

// A valid project of the given number of gravity points and a model of nx x ny x nz cells, every
// value the same.
std::vector<double> ConstantProject(std::size_t points, int nx, int ny, int nz) {
  data::DataState d;
  model::ModelState m;
  mesh::MeshState s;
  data::ProjectExtras x;
  for (std::size_t i = 0; i < points; ++i)
    d.ObsPoints[1].push_back(data::NewObsPoint(static_cast<double>(i % 1000), 0));
  const auto grid = [](int a, int b, int c, auto value) {
    using T = decltype(value);
    return exchange::Array3<T>(a, std::vector<std::vector<T>>(b, std::vector<T>(c, value)));
  };
  for (int p = 0; p < 2; ++p) m.CellValues[p] = grid(nx, ny, nz, 2.67), m.CellLimits[p] = grid(nx, ny, nz, complexM{});
  m.ModelNodes = grid(nx + 1, ny + 1, nz + 1, float3d{});
  return data::EncodeProject({d, m, s, x}, false);
}

// Projects whose counts the inflate ratio backs but whose elements take more than their records
// (empty line names, line numbers), and valid projects that compress well: many points, a large
// model of constant values.
void MeasureProjectCounts(const std::filesystem::path& folder) {
  const double version = data::kProjectVersion;
  const std::filesystem::path zipped = folder / "counts.pvnz";
  const auto measureZipped = [&](const std::string& name, const std::string& stream) {
    std::ofstream(zipped, std::ios::binary | std::ios::trunc) << stream;
    Measure(name + " (" + std::to_string(stream.size() >> 10) + " KB)", [&] { return OpenProject(zipped); });
  };
  for (const double names : {13e6, 130e6})
    measureZipped(".pvnz, " + std::to_string(static_cast<long>(names / 1e6)) + " M empty line names",
                  ZeroStream(RecordBytes({version, 0, names}), static_cast<std::uint64_t>(names) * 8));
  for (const double numbers : {140e6, 700e6})
    measureZipped(".pvnz, " + std::to_string(static_cast<long>(numbers / 1e6)) + " M line numbers",
                  ZeroStream(RecordBytes({version, numbers}), static_cast<std::uint64_t>(numbers) * 8));
  const struct {
    const char* name;
    std::size_t points;
    int nx, ny, nz;
  } valid[] = {{"2.4 M points", 2'400'000, 1, 1, 1}, {"model of 200x200x50 cells", 0, 200, 200, 50}};
  const std::filesystem::path plain = folder / "valid.pvn";
  for (const auto& v : valid) {
    const std::string bytes = data::ProjectBytes(ConstantProject(v.points, v.nx, v.ny, v.nz));
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << bytes;
    const std::string name = v.name;
    Measure(".pvn, " + name + " (" + std::to_string(bytes.size() >> 20) + " MB)", [&] { return OpenProject(plain); });
    std::string stream, error;
    data::CompressProjectBytes(bytes, stream, error);
    measureZipped(".pvnz, " + name, stream);
  }
  std::filesystem::remove(plain);
  // A model of 125 M empty planes in 972 KB, and 700 k gravity points each on a line of its own as the
  // program zips them.
  const auto planes = data::test::RecordsAroundCount([](const data::ProjectRefs& p) { p.Model.CellValues[0] = {{}}; });
  measureZipped(".pvnz, 125 M empty model planes",
                ZeroStream(planes.before + RecordBytes({125e6}), std::uint64_t{125'000'000} * 8, true, planes.after));
  data::DataState d;
  model::ModelState m;
  mesh::MeshState s;
  data::ProjectExtras x;
  data::test::PutPointsOnLinesOfTheirOwn(700'000, d, x);
  std::string error;
  const std::filesystem::path lines = data::SaveProjectFile(folder / "lines.pvn", {d, m, s, x}, false, true, error);
  Measure(".pvnz, 700 k points on lines of their own (" + std::to_string(std::filesystem::file_size(lines) >> 10) + " KB)",
          [&] { return OpenProject(lines); });
  std::filesystem::remove(lines);
  std::filesystem::remove(zipped);
}

// The engine's reader on task files of exactly the largest size it takes: all zeros, and a
// forward task whose first model row claims every record left.
void MeasureTaskFiles(const std::filesystem::path& folder) {
  const std::filesystem::path task = folder / exchange::kTaskFileName;
  constexpr std::uint64_t records = exchange::kMaxTaskFileBytes / sizeof(double);
  const std::vector<double> head = {0, -1, 1, 0, 0, 1, 1, static_cast<double>(records - 8)};
  const struct {
    const char* name;
    std::string head;
  } cases[] = {{"task file at its bound, zeros", ""}, {"task file at its bound, one model row", RecordBytes(head)}};
  for (const auto& c : cases) {
    WriteSparse(task, c.head, exchange::kMaxTaskFileBytes);
    Measure(c.name, [&] {
      engine::EngineState state;
      std::string error;
      return engine::ReadTaskFile(task, state, error);
    });
    std::filesystem::remove(task);
  }
}

// Measures the import of the file at path as the import command reads it, printing why a refused
// file was refused (its first 100 characters).
void MeasureImport(const std::string& name, const std::filesystem::path& path) {
  Measure(name, [&] {
    data::ImportRows rows;
    std::string error;
    const bool read = data::ReadImportTable(path, rows, error);
    if (!read) std::printf("  (%s)\n", error.substr(0, 100).c_str()), std::fflush(stdout);
    return read;
  });
}

// The import of the crafted .xlsx packages (cells in far columns, a shared string used many times,
// millions of empty shared strings, deep nesting, one huge value or attribute, a row wider than a
// sheet, cells that name no place or string, many sheets naming one large part), each beside its
// package's size and the memory rule of the read.
void MeasureCraftedSheets(const std::filesystem::path& folder) {
  const std::filesystem::path xlsx = folder / "crafted.xlsx";
  for (const data::test::CraftedSheet& sheet : data::test::CraftedSheets()) {
    if (!data::test::WriteXlsxPackage(xlsx.string(), sheet.parts, sheet.sheetTargets)) continue;
    const std::uintmax_t bytes = std::filesystem::file_size(xlsx);
    MeasureImport(".xlsx, " + std::string(sheet.name) + " (" + std::to_string(bytes >> 10) + " KB, rule " +
                      std::to_string((ReaderGrowthBytes(bytes) + data::kMaxSpreadsheetTableBytes) >> 20) + " MB)",
                  xlsx);
  }
  std::filesystem::remove(xlsx);
}

// The import of .xlsx packages whose parts hold blanks (large_sheet.h), cancelled as soon as
// progress moves within a part: the time it takes to hear the cancel ("read" when the read ended
// cancelled).
void MeasurePaddedCancels(const std::filesystem::path& folder) {
  const std::filesystem::path xlsx = folder / "padded.xlsx";
  for (const data::test::PaddedPackage& package : data::test::PaddedPackages()) {
    if (!data::test::WriteXlsxPackage(xlsx.string(), package.parts)) continue;
    Measure(".xlsx cancelled, padded " + std::string(package.name), [&] {
      data::ImportRows rows;
      std::string error;
      const bool read = data::ReadImportTable(xlsx, rows, error, [](double done) { return done == 0 || done == 1; });
      return !read && error == data::kReadCancelled;
    });
  }
  std::filesystem::remove(xlsx);
}

// The import of .xlsx packages of about 600 KB whose sheet unpacks to rows of five number cells:
// 3 M rows (247 MB, beyond the cell bound) and 700 k rows (60 MB, 3.5 M cells, within it).
void MeasureSpreadsheets(const std::filesystem::path& folder) {
  const std::filesystem::path xlsx = folder / "large_sheet.xlsx";
  for (const std::uint64_t rows : {data::test::kLargeSheetRows, std::uint64_t{700'000}}) {
    if (!data::test::WriteLargeSheetXlsx(xlsx.string(), rows)) continue;
    MeasureImport(".xlsx, " + std::to_string(rows / 1000) + " k rows of 5 cells (" +
                      std::to_string(std::filesystem::file_size(xlsx) >> 10) + " KB)",
                  xlsx);
  }
  std::filesystem::remove(xlsx);
  MeasureCraftedSheets(folder);
  MeasurePaddedCancels(folder);
}

// Text data of rows, between its block markers, and a settings block.
void WriteTextData(const std::filesystem::path& path, const std::function<std::string(long)>& row, long rows,
                   const std::string& settings = "0 0 0 0 0 0 0 0 0 0 0") {
  std::ofstream out(path, std::ios::binary);
  out << "start_d_grav\r\n";
  for (long i = 0; i < rows; ++i) out << row(i);
  out << "end_d_grav\r\nstart_setting\r\n" << settings << "\r\nend_setting\r\n";
}

// The data part of an import of a CSV file whose columns take roles (by default line, x, y, z,
// gravity and own height), as the import command runs it: the table, the grid, its conversion to
// text data and the check of its stations; then, with the grid and the text let go, the read of
// the file the text is written to.
bool ImportCsv(const std::filesystem::path& path, const std::filesystem::path& converted,
               const std::vector<int>& roles = {data::kRoleLine, data::kRoleX, data::kRoleY, data::kRoleZ,
                                                data::kRoleGrav, data::kRoleGHeight}) {
  {
    data::ImportRows rows;
    std::string error, text;
    if (!data::ReadImportTable(path, rows, error)) return false;
    data::ImportGrid grid = data::FramedImportGrid(std::move(rows));
    int column = 1;
    for (const int role : roles) data::SetColumnRole(grid, column++, role);
    int zone = kZoneNotFixed;
    if (!data::ImportedDataText(grid, 2, zone, text) || !data::ImportedTextRefusal(text).empty()) return false;
    std::ofstream(converted, std::ios::binary) << text;
  }
  data::DataState d;
  std::array<bool, 2> enabled{};
  std::string error;
  return data::ReadTextDataFile(converted, d, enabled, error);
}

void MeasureTextData(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "data.txt", csv = folder / "table.csv";
  const auto read = [&file] {
    data::DataState d;
    std::array<bool, 2> on{};
    std::string error;
    return data::ReadTextDataFile(file, d, on, error);
  };
  const auto oneRow = [](long) { return std::string("1 0 0 1 0\r\n"); };
  WriteTextData(file, [](long i) { return "1 100 200 5 0 1 " + std::to_string(i) + "\r\n"; }, 200'000);
  Measure("text data, 200 000 rows at one place", read);
  WriteTextData(file, [](long i) { return "1 " + std::to_string(i + 1) + "e19 0 5 0\r\n"; }, 200'000);
  Measure("text data, 200 000 rows beyond 1e19 m", read);
  std::string numbers;
  for (int i = 0; i < 25'000'000; ++i) numbers += "1 ";
  WriteTextData(file, oneRow, 1, numbers);
  numbers = {};
  Measure("text data, settings line of 50 MB", read);
  WriteTextData(file, [](long i) { return std::to_string(i % 9) + " " + std::to_string(10000 + i % 1733) + " " +
                                          std::to_string(i / 1733) + " 1 0\r\n"; }, 3'000'000);
  std::printf("(the text data of 3 M rows is %ju bytes)\n", static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  Measure("text data, 3 M rows", read);
  std::filesystem::remove(file);
  const auto writeCsv = [&csv](long rows, bool onePlace) {
    std::ofstream out(csv, std::ios::binary);
    char line[128];
    for (long r = 0; r < rows; ++r) {
      const double x = onePlace ? 400000.0 : 400000 + 2.5 * (r % 1000), y = onePlace ? 5500000.0 : 5500000 + 25.0 * (r / 1000);
      std::snprintf(line, sizeof line, "%ld,%.1f,%.1f,%.2f,%.5f,%ld\n", r / 1000, x, y, 100 + 0.01 * (r % 977),
                    -12.5 + 1e-4 * (r % 7919), onePlace ? r : 1);
      out << line;
    }
  };
  writeCsv(200'000, true);
  Measure("import, 200 000 rows at one place", [&] { return ImportCsv(csv, file); });
  writeCsv(1'000'000, false);
  std::printf("(the CSV of 1 M rows is %ju bytes)\n", static_cast<std::uintmax_t>(std::filesystem::file_size(csv)));
  Measure("import, CSV of 1 M rows", [&] { return ImportCsv(csv, file); });
  {
    std::ofstream out(csv, std::ios::binary);
    for (long r = 0; r < 4'000'000; ++r) out << r % 1000 << ',' << r / 1000 << ",1\n";
  }
  std::printf("(the CSV of 4 M short rows is %ju bytes)\n", static_cast<std::uintmax_t>(std::filesystem::file_size(csv)));
  Measure("import, CSV of 4 M short rows (x, y, gravity)",
          [&] { return ImportCsv(csv, file, {data::kRoleX, data::kRoleY, data::kRoleGrav}); });
  std::filesystem::remove(csv);
  std::filesystem::remove(file);
}

// Little-endian bytes of v, n of them.
std::string LittleEndianBytes(std::uint32_t v, int n) {
  std::string bytes;
  for (int k = 0; k < n; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
  return bytes;
}

// A little-endian IEEE SEG-Y file: one trace of 65,535 samples, then 760 of two.
void WritePaddedSegy(const std::filesystem::path& path) {
  std::string bytes(3600, '\0');
  bytes.replace(3224, 2, LittleEndianBytes(5, 2));
  const auto trace = [](std::uint32_t samples) {
    std::string t(240 + 4 * std::size_t{samples}, '\0');
    t.replace(114, 2, LittleEndianBytes(samples, 2));
    return t;
  };
  bytes += trace(65535);
  for (int j = 0; j < 760; ++j) bytes += trace(2);
  std::ofstream(path, std::ios::binary) << bytes;
}

// An 8-bit (RLE8) or 4-bit (RLE4) BMP of 64 x 64 pixels whose compressed rows (runs of one colour
// and their end-of-line codes) stop before the end-of-bitmap code; biSizeImage is 0.
std::string RleBmpWithoutEnd(int bits) {
  const std::uint32_t colours = 1u << bits, offset = 54 + 4 * colours;
  std::string pixels;
  for (int y = 0; y < 64; ++y) pixels += std::string{64, 1, 0, 0};
  return "BM" + LittleEndianBytes(offset + static_cast<std::uint32_t>(pixels.size()), 4) + LittleEndianBytes(0, 4) +
         LittleEndianBytes(offset, 4) + LittleEndianBytes(40, 4) + LittleEndianBytes(64, 4) + LittleEndianBytes(64, 4) +
         LittleEndianBytes(1, 2) + LittleEndianBytes(static_cast<std::uint32_t>(bits), 2) +
         LittleEndianBytes(bits == 8 ? 1 : 2, 4) + LittleEndianBytes(0, 16) + std::string(4 * colours, '\x40') + pixels;
}

// A LAS file of rows data rows under a remark line of 1,000 words.
void WriteLongRemarkLas(const std::filesystem::path& path, int rows) {
  std::ofstream out(path, std::ios::binary);
  out << "~V\n VERS. 2.0 :\n WRAP. NO :\n#";
  for (int w = 0; w < 1000; ++w) out << " remark";
  out << "\n~A DEPTH GR\n";
  for (int r = 0; r < rows; ++r) out << 100 + r << " 5\n";
}

// The picture families: memory follows the pixels and samples that exist, cut files are refused.
void MeasurePictures(const std::filesystem::path& folder) {
  const std::filesystem::path segy = folder / "padded.sgy";
  WritePaddedSegy(segy);
  Measure("SEG-Y, 65,535 samples then 760 traces of 2", [&] {
    CanvasBitmap picture;
    std::string error;
    return ReadSegyPicture(segy.string(), picture, error);
  });
  const std::filesystem::path png = folder / "grey.png";
  {
    QImage grey(10'000, 10'000, QImage::Format_Grayscale8);
    grey.fill(128);
    grey.save(QString::fromStdString(png.string()), "PNG");
  }
  std::printf("(the grey PNG of 100 megapixels is %ju bytes)\n", static_cast<std::uintmax_t>(std::filesystem::file_size(png)));
  Measure("picture file, grey PNG of 100 Mpx", [&] {
    std::string error;
    return !cad::ReadPictureFile(png.string(), error).isNull();
  });
  Measure("PNG to bitmap, grey PNG of 100 Mpx", [&] {
    QImage bitmap;
    chartext::LoadPngToBitmap(bitmap, QString::fromStdString(png.string()));
    return !bitmap.isNull();
  });
  const std::filesystem::path bmp = folder / "cut.bmp";
  for (const int bits : {8, 4}) {
    std::ofstream(bmp, std::ios::binary | std::ios::trunc) << RleBmpWithoutEnd(bits);
    Measure("picture file, RLE" + std::to_string(bits) + " BMP without its end", [&] {
      std::string error;
      return !cad::ReadPictureFile(bmp.string(), error).isNull();
    });
  }
  const std::filesystem::path dxf = folder / "no_end.dxf";
  std::ofstream(dxf, std::ios::binary) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n";
  Measure("DXF drawing without 0 / EOF", [&] {
    cad::DxfDrawing drawing;
    return cad::ReadDxfDrawing(dxf.string(), drawing);
  });
  const std::filesystem::path las = folder / "remark.las";
  for (const int rows : {8'000, 20'000}) {
    WriteLongRemarkLas(las, rows);
    Measure("LAS table window, " + std::to_string(rows) + " rows, 1,000-word remark", [&] {
      survey::Texpdfrmlog form;
      std::string error;
      return form.LoadTable(las.string(), error);
    });
  }
  for (const auto& file : {segy, png, bmp, dxf, las}) std::filesystem::remove(file);
}

// The 3D view's background pictures at the pixel bound: one decoded copy of 32-bit pixels.
void MeasureBackgroundPictures(const std::filesystem::path& folder) {
  const std::filesystem::path png = folder / "background.png";
  const struct {
    const char* name;
    std::string pixel;
  } pictures[] = {{"grey", "\x80"}, {"RGBA", "\xC0\x60\x30\x80"}};
  for (const auto& p : pictures) {
    std::ofstream(png, std::ios::binary | std::ios::trunc) << OneColourPng(10'000, p.pixel);
    Measure(std::string("3D background, ") + p.name + " PNG of 100 Mpx", [&] {
      CanvasBitmap picture;
      QString error;
      return LoadBackgroundPicture(QString::fromStdString(png.string()), picture, error);
    });
  }
  std::filesystem::remove(png);
}

// A ".mod3d" text of one parameter block over an nx x ny x nz grid, every value line being
// valueLine; units and name are the rests of the "units" and "paramname" lines.
std::string Mod3dText(int nx, int ny, int nz, const std::string& units, const std::string& name,
                      const std::string& valueLine) {
  std::string t = "units: " + units + "\r\nxyt_grid: " + std::to_string(nx + 1) + " " + std::to_string(ny + 1) + " " +
                  std::to_string(nz + 1) + "\r\n";
  std::string nodeLine;
  for (int j = 0; j <= ny; ++j) nodeLine += "0 " + std::to_string(j) + " 0 ";
  for (int i = 0; i <= nx; ++i) t += nodeLine + "\r\n";
  t += "z_grid:\r\n";
  for (int k = 0; k <= nz; ++k) t += std::to_string(k) + " ";
  t += "\r\nparamnumb: 1\r\nparamname 1 : " + name + "\r\nparamvalues 1 :\r\n";
  t.reserve(t.size() + static_cast<std::size_t>(nx) * ny * (valueLine.size() + 2));
  for (long long c = 0; c < static_cast<long long>(nx) * ny; ++c) t += valueLine + "\r\n";
  return t;
}

// A ".mod2d" text of one parameter block over 2 columns and 2 rows; units as in Mod3dText, and
// the first line of its lower limits.
std::string Mod2dText(const std::string& units, const std::string& firstLimit) {
  return "units: " + units + "\r\nx_grid:\r\n0 1 2\r\nz_grid:\r\n0 1 2\r\nparamnumb: 1\r\nparamname 1 : mag\r\n" +
         "paramvalues 1 :\r\n1 2\r\n3 4\r\nparammin 1 :\r\n" + firstLimit + "\r\n0 0\r\nparammax 1 :\r\n9 9\r\n9 9\r\n";
}

// Model files whose one line holds 25 M words, value or limit lines cut short, valid models of
// 10 M cells and the same with value lines cut short or empty; level files of 1 M short lines, of
// 60,000 lines as written and of one line of 16 MB.
void MeasureModelAndLevelFiles(const std::filesystem::path& folder) {
  const auto repeated = [](const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t k = 0; k < count; ++k) text += piece;
    return text;
  };
  const std::string words = repeated("w ", 25'000'000);
  const std::string modelFile = (folder / "model.txt").string(), levelFile = (folder / "levels.lvl").string();
  const std::function<bool()> readMod3d = [&modelFile] {
    model::Mod3dContent c;
    std::string error;
    return model::ReadMod3d(modelFile, c, error);
  };
  const std::function<bool()> readMod2d = [&modelFile] {
    model::Mod2dContent c;
    std::string error;
    return model::ReadMod2d(modelFile, c, error);
  };
  const std::function<bool()> readLevels = [&levelFile] {
    views2d::structlev table;
    std::string error;
    return views2d::LoadLevelFile(levelFile, 1.0, table, error);
  };
  const std::string columns = "LVL2\r\n'Level Flags LColor LStyle LWidth FFGColor FBGColor FPattern FMode\r\n";
  const std::string written =
      " 1.00000000000000E+0001 0 \"R255 G0 B0\" \"Solid\" 0 \"R0 G0 B255\" \"Black\" \"Solid\" 1 1 1\r\n";
  const struct {
    const char* name;
    const std::string& path;
    std::function<std::string()> text;  // made when measured, so that one text is held at a time
    const std::function<bool()>& read;
  } cases[] = {
      {".mod3d, units line of 25 M words", modelFile, [&] { return Mod3dText(2, 2, 2, words, "mag", "1 1"); }, readMod3d},
      {".mod3d, paramname line of 25 M words", modelFile, [&] { return Mod3dText(2, 2, 2, "m", words, "1 1"); },
       readMod3d},
      {".mod3d, 10 M cells of 10 layers", modelFile,
       [] { return Mod3dText(1000, 1000, 10, "m", "mag", "1 1 1 1 1 1 1 1 1 1"); }, readMod3d},
      {".mod3d, 10 M cells of 10 layers, value lines of 5", modelFile,
       [] { return Mod3dText(1000, 1000, 10, "m", "mag", "1 1 1 1 1"); }, readMod3d},
      {".mod3d, 10 M cells of 1 layer", modelFile, [] { return Mod3dText(10000, 1000, 1, "m", "mag", "1"); }, readMod3d},
      {".mod3d, 10 M cells of 1 layer, empty value lines", modelFile,
       [] { return Mod3dText(10000, 1000, 1, "m", "mag", ""); }, readMod3d},
      {".mod2d, units line of 25 M words", modelFile, [&] { return Mod2dText(words, "0 0"); }, readMod2d},
      {".mod2d, paramname line of 25 M words", modelFile,
       [&] { return "paramname 1 : " + words + "\r\n" + Mod2dText("m", "0 0"); }, readMod2d},
      {".mod2d, a limit line one value short", modelFile, [] { return Mod2dText("m", "0"); }, readMod2d},
      {"level file, 1 M lines of \"1 a\"", levelFile, [&] { return columns + repeated("1 a\r\n", 999'000); },
       readLevels},
      {"level file, 60,000 lines as written", levelFile, [&] { return columns + repeated(written, 60'000); }, readLevels},
      {"level file, column line of 16 MB", levelFile, [&] { return "LVL2\r\n" + repeated("w ", 8'000'000); },
       readLevels},
      {"level file, level line of 16 MB", levelFile, [&] { return columns + repeated("1 ", 8'000'000); }, readLevels},
  };
  for (const auto& c : cases) {
    std::ofstream(c.path, std::ios::binary | std::ios::trunc) << c.text();
    Measure(c.name, c.read);
    std::filesystem::remove(c.path);
  }
}

// The readers that run a library in a forked child, on files whose answer is far larger than the
// file: .xls sheets of 8 strings of 8,000 characters used by 30,000 cells (500 KB, 240 MB of text)
// and by 7,000 cells (56 MB, within the bound), imported as the import command does; EMF
// metafiles of 1 M and 2.6 M rectangles (24 and 62 MB).
void MeasureForkedReaders(const std::filesystem::path& folder) {
  const std::string xls = (folder / "shared_strings.xls").string();
  for (const std::uint32_t uses : {30'000u, 7'000u}) {
    const std::uint64_t bytes = data::test::WriteSharedStringsXls(xls, data::test::LongStrings(8, 8000), uses);
    MeasureImport(".xls, 8,000 characters in " + std::to_string(uses) + " cells (" + std::to_string(bytes >> 10) +
                      " KB)",
                  xls);
  }
  std::filesystem::remove(xls);
  const std::string emf = (folder / "rectangles.emf").string();
  for (const std::uint32_t rectangles : {1'000'000u, 2'600'000u}) {
    cad::test::WriteMetafile(emf, cad::test::RedRectanglesMetafile(rectangles));
    Measure("EMF, " + std::to_string(rectangles / 1000) + " k rectangles (" +
                std::to_string(std::filesystem::file_size(emf) >> 20) + " MB)",
            [&] {
              std::string error;
              const bool read = !cad::ReadEmfPicture(emf, error).isNull();
              if (!read) std::printf("  (%s)\n", error.c_str()), std::fflush(stdout);
              return read;
            });
  }
  std::filesystem::remove(emf);
}

// The "Import text data" window shown with wide CSV tables (rows x columns of short numbers) and
// with rows of one 50 MB cell: the read, the grid painted with its columns sized, and the grid
// painted again scrolled to its last cell.
void MeasureImportWindow(const std::filesystem::path& folder) {
  const std::filesystem::path csv = folder / "import_window.csv";
  const auto show = [&] {
    Texpdfrm form;
    form.resize(800, 600);
    form.show();
    std::string error;
    if (!form.LoadFile(QString::fromStdString(csv.string()), error)) return false;
    QApplication::processEvents();
    const QAbstractItemModel& model = *form.AdvStringGrid1->model();
    form.AdvStringGrid1->scrollTo(model.index(model.rowCount() - 1, model.columnCount() - 1));
    QApplication::processEvents();
    return true;
  };
  for (const auto& [rows, columns] : {std::pair{1'000, 1'000}, {1'000, 2'000}, {200, 16'384}}) {
    std::ofstream out(csv, std::ios::binary | std::ios::trunc);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) out << (r * 7 + c) % 1000 << (c + 1 < columns ? ',' : '\n');
    out.close();
    Measure("import window, " + std::to_string(rows) + " x " + std::to_string(columns) + " cells", show);
  }
  for (const int rows : {1, 5}) {
    std::ofstream out(csv, std::ios::binary | std::ios::trunc);
    for (int r = 0; r < rows; ++r) out << r << ",2," << std::string(std::size_t{50} << 20, '7') << '\n';
    out.close();
    Measure("import window, " + std::to_string(rows) + " row(s) of a 50 MB cell", show);
  }
  std::filesystem::remove(csv);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::path(argc > 1 ? argv[1] : "/tmp") / "pelvanor_hostile_bench";
  std::filesystem::create_directories(folder);
  // The LAS table window is a widget; no screen is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  PrintLoad("at the start");
  std::printf("%-48s %11s %10s  %s\n", "reader and file", "peak", "time", "outcome");
  std::fflush(stdout);
  // A second argument names the one family measured: lines, dxf, projects, tasks, xlsx, text, pictures, models,
  // forked or import-window.
  const std::string only = argc > 2 ? argv[2] : "";
  const auto measured = [&](const char* family) { return only.empty() || only == family; };
  const std::filesystem::path base = folder / "input";
  if (measured("lines")) {
    for (const std::uint64_t megabytes : {20, 200})
      MeasureLineReaders(base, std::to_string(megabytes) + " MB of \\n",
                         [&](const auto& f) { WriteRepeated(f, "\n", megabytes << 20); });
    MeasureLineReaders(base, "16 M line ends", [](const auto& f) { WriteRepeated(f, "\n", kLineBound); });
    MeasureLineReaders(base, "16 M rows of \"1 2 3\"", [](const auto& f) { WriteRepeated(f, "1 2 3\n", kLineBound); });
    MeasureLineReaders(
        base, "one line of 50 MB", [](const auto& f) { WriteRepeated(f, "1 ", std::uint64_t{25} << 20); },
        {"LAS table", "XYZV points", "import text table"});
  }
  if (measured("dxf")) {
    const std::filesystem::path dxf = folder / "line_ends.dxf";
    WriteRepeated(dxf, "\n", std::uint64_t{200} << 20);
    Measure("DXF drawing, 200 MB of \\n", [&] {
      cad::DxfDrawing drawing;
      std::string error;
      return cad::ReadDxfDrawing(dxf.string(), drawing, &error);
    });
    std::filesystem::remove(dxf);
  }
  if (measured("projects")) {
    MeasureProjects(folder);
    MeasureProjectCounts(folder);
  }
  if (measured("tasks")) MeasureTaskFiles(folder);
  if (measured("xlsx")) MeasureSpreadsheets(folder);
  if (measured("text")) MeasureTextData(folder);
  if (measured("pictures")) {
    MeasurePictures(folder);
    MeasureBackgroundPictures(folder);
  }
  if (measured("models")) MeasureModelAndLevelFiles(folder);
  if (measured("forked")) MeasureForkedReaders(folder);
  if (measured("import-window")) MeasureImportWindow(folder);
  PrintLoad("at the end");
  std::filesystem::remove_all(folder);
  return 0;
}

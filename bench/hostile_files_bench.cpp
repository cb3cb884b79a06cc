// Peak memory and time of every reader family on hostile inputs: files of bare line ends (20 and
// 200 MB, and the 16 M lines of the line bound), 16 M rows of "1 2 3" and a single line of 50 MB
// for the line readers (import tables included), 200 MB of line ends as a DXF drawing, projects
// (a ".pvnz" holding a version record and 1 GiB of zeros, read at the program's own bound; a
// ".pvnz" and a ".pvn" cut to 3 GB, sparse), projects whose counts compress to nothing (empty
// line names and line numbers by the million in a small ".pvnz") beside valid projects of many
// points and of a large model of constant values, and a task file of the engine at its byte bound.
// Each read runs in a forked child whose address space may grow by at most 4 GB and which is
// ended after 60 s, so a reader that would take more fails there ("limit", "time-out") instead of
// taking the machine's memory or hanging the bench.
//   hostile_files_bench [folder for the files, default /tmp] [projects: the project families only]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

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

#include "data/import_files.h"
#include "data/project_open.h"
#include "data/project_zip.h"
#include "data/text_data_file.h"
#include "engine/task_reading.h"
#include "exchange/task_file.h"
#include "mesh/topography_points.h"
#include "model/mod2d_file.h"
#include "model/mod3d_file.h"
#include "platform/cad/dxf_drawing.h"
#include "survey/carotage_file.h"
#include "survey/layered_model_file.h"
#include "survey/log_import.h"
#include "view3d/imported_model_files.h"
#include "view3d/imported_model_pictures.h"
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

// A zlib stream of head followed by bytes zeros; finished when finish, else cut after its last
// full output block.
std::string ZeroStream(const std::string& head, std::uint64_t bytes, bool finish = true) {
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
    feed(zeros.data(), n, left == 0 && finish ? Z_FINISH : Z_NO_FLUSH);
  }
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
         data::TextTable t;
         std::string error;
         return data::ReadImportTable(f, t, error);
       }},
      {"import text table", ".txt", [](const std::string& f) {
         data::TextTable t;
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

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::path(argc > 1 ? argv[1] : "/tmp") / "pelvanor_hostile_bench";
  std::filesystem::create_directories(folder);
  PrintLoad("at the start");
  std::printf("%-48s %11s %10s  %s\n", "reader and file", "peak", "time", "outcome");
  if (argc > 2 && std::string(argv[2]) == "projects") {
    MeasureProjects(folder);
    MeasureProjectCounts(folder);
    PrintLoad("at the end");
    std::filesystem::remove_all(folder);
    return 0;
  }
  const std::filesystem::path base = folder / "input";
  for (const std::uint64_t megabytes : {20, 200})
    MeasureLineReaders(base, std::to_string(megabytes) + " MB of \\n",
                       [&](const auto& f) { WriteRepeated(f, "\n", megabytes << 20); });
  MeasureLineReaders(base, "16 M line ends", [](const auto& f) { WriteRepeated(f, "\n", kLineBound); });
  MeasureLineReaders(base, "16 M rows of \"1 2 3\"", [](const auto& f) { WriteRepeated(f, "1 2 3\n", kLineBound); });
  MeasureLineReaders(
      base, "one line of 50 MB", [](const auto& f) { WriteRepeated(f, "1 ", std::uint64_t{25} << 20); },
      {"LAS table", "XYZV points", "import text table"});
  const std::filesystem::path dxf = folder / "line_ends.dxf";
  WriteRepeated(dxf, "\n", std::uint64_t{200} << 20);
  Measure("DXF drawing, 200 MB of \\n", [&] {
    cad::DxfDrawing drawing;
    std::string error;
    return cad::ReadDxfDrawing(dxf.string(), drawing, &error);
  });
  std::filesystem::remove(dxf);
  MeasureProjects(folder);
  MeasureProjectCounts(folder);
  MeasureTaskFiles(folder);
  PrintLoad("at the end");
  std::filesystem::remove_all(folder);
  return 0;
}

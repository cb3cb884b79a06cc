// Peak memory and time of every line reader on files of bare line ends (20 MB and 200 MB), of the
// borehole-log reader on them, and of the project reader on a ".pvnz" of 1 MB that inflates to
// 1 GiB of zeros. Each read runs in a forked child whose address space may grow by at most 4 GB,
// so a reader that would take more fails there ("limit") instead of taking the machine's memory.
//   hostile_files_bench [folder for the files, default /tmp]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "data/project_open.h"
#include "data/text_data_file.h"
#include "mesh/topography_points.h"
#include "model/mod2d_file.h"
#include "model/mod3d_file.h"
#include "survey/carotage_file.h"
#include "survey/layered_model_file.h"
#include "survey/log_import.h"
#include "view3d/imported_model_files.h"
#include "view3d/imported_model_pictures.h"
#include "views2d/xyz_points.h"

using namespace pelvanor;

namespace {

constexpr long kAddressLimitMegabytes = 4096;

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// Runs read in a forked child under the address limit and prints its peak memory growth, time and
// outcome ("read", "refused", "limit" when an allocation failed at the limit).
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
    long result[2] = {0, 0};
    try {
      result[0] = read() ? 1 : 0;
    } catch (const std::bad_alloc&) {
      result[0] = 2;
    }
    result[1] = (StatusKilobytes("VmHWM") - before) / 1024;
    const bool sent = ::write(fds[1], result, sizeof result) == sizeof result;
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  long result[2] = {-1, -1};
  const bool got = ::read(fds[0], result, sizeof result) == sizeof result;
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const char* outcome = !got ? "ended" : result[0] == 1 ? "read" : result[0] == 2 ? "limit" : "refused";
  std::printf("%-34s %8ld MB %8.2f s  %s\n", name.c_str(), got ? result[1] : -1, seconds, outcome);
  std::fflush(stdout);
}

void WriteLineEnds(const std::filesystem::path& path, std::uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  const std::string block(1 << 20, '\n');
  for (std::uint64_t left = bytes; left > 0; left -= std::min<std::uint64_t>(left, block.size()))
    out.write(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size())));
}

// A zlib stream of bytes zeros.
std::string ZeroStream(std::uint64_t bytes) {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const std::string block(1 << 20, '\0');
  std::string out(1 << 16, '\0'), stream;
  for (std::uint64_t left = bytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      stream.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return stream;
}

std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> LineReaders() {
  return {
      {"text data file", [](const std::string& f) {
         data::DataState d;
         std::array<bool, 2> on{};
         std::string error;
         return data::ReadTextDataFile(f, d, on, error);
       }},
      {"open as project or text data", [](const std::string& f) {
         data::DataState d;
         model::ModelState m;
         mesh::MeshState s;
         data::ProjectExtras x;
         std::string error;
         return data::ReadDataFile(f, {d, m, s, x}, error) != data::OpenedAs::kNothing;
       }},
      {".mod3d", [](const std::string& f) {
         model::Mod3dContent c;
         std::string error;
         return model::ReadMod3d(f, c, error);
       }},
      {".mod2d", [](const std::string& f) {
         model::Mod2dContent c;
         std::string error;
         return model::ReadMod2d(f, c, error);
       }},
      {".mod2d pictures", [](const std::string& f) {
         std::vector<ImportedSectionPicture> p;
         std::string error;
         return ReadMod2dPictures(f, p, error);
       }},
      {".lay", [](const std::string& f) {
         LayModel m;
         std::string error;
         return ReadLayFile(f, m, error);
       }},
      {"XYZV points", [](const std::string& f) {
         aroffloat3dM p;
         std::string error;
         return ReadXyzvPoints(f, p, error);
       }},
      {"LAS table", [](const std::string& f) {
         survey::LasTable t;
         std::string error;
         return t.Load(f, error);
       }},
      {"depth rows", [](const std::string& f) {
         arofcomplexM rows;
         std::string error;
         return survey::ReadDepthValueRows(f, rows, error);
       }},
      {"layered model (.mod1d)", [](const std::string& f) {
         data::arcar list;
         std::string error;
         return survey::ReadLayeredModelFile(f, list, [](const arofstrM&) { return 0; }, error);
       }},
      {"topography", [](const std::string& f) {
         mesh::MeshState s;
         std::string error;
         return mesh::ReadTopography(s, f, error);
       }},
      {"XYZ grey map", [](const std::string& f) {
         views2d::ar3d p;
         std::string error;
         return views2d::ReadXyzPoints(f, p, error);
       }},
      {"borehole logs (.crt)", [](const std::string& f) {
         data::arcar list;
         std::string error;
         return survey::LoadCarotageFile(f, list, false, error);
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::path(argc > 1 ? argv[1] : "/tmp") / "pelvanor_hostile_bench";
  std::filesystem::create_directories(folder);
  std::printf("%-34s %11s %10s  %s\n", "reader and file", "peak", "time", "outcome");
  for (const std::uint64_t megabytes : {20, 200}) {
    const std::filesystem::path file = folder / ("line_ends_" + std::to_string(megabytes) + "mb.txt");
    WriteLineEnds(file, megabytes << 20);
    for (const auto& [name, read] : LineReaders())
      Measure(name + ", " + std::to_string(megabytes) + " MB of \\n", [&, r = read] { return r(file.string()); });
    std::filesystem::remove(file);
  }
  const std::filesystem::path bomb = folder / "bomb.pvnz";
  std::ofstream(bomb, std::ios::binary) << ZeroStream(std::uint64_t{1} << 30);
  std::printf("(the .pvnz is %ju bytes)\n", static_cast<std::uintmax_t>(std::filesystem::file_size(bomb)));
  Measure(".pvnz of 1 GiB of zeros", [&] { return LineReaders()[1].second(bomb.string()); });
  std::filesystem::remove_all(folder);
  return 0;
}

// Times the "Import text data" window filling with a file's table, and its peak memory: CSV files
// of 100 000, 1 000 000 and 3 000 000 rows (line, x, y, z, grav) and an .xlsx with one value in
// its last row (A1048576). Each case runs in a child process of its own, so that the peak
// resident memory (VmHWM) is that case's alone. Prints rows, seconds until the grid is shown and
// the peak memory in MB. Usage: import_window_bench [folder for the generated files]

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/ui/import_form.h"

namespace {

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

std::filesystem::path WriteCsv(const std::filesystem::path& folder, long rows) {
  const auto path = folder / ("bench_" + std::to_string(rows) + ".csv");
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path);
  out << "line,x,y,z,grav\n";
  char line[128];
  for (long r = 0; r < rows; ++r) {
    std::snprintf(line, sizeof line, "%ld,%.1f,%.1f,%.2f,%.5f\n", r / 1000, 400000 + 2.5 * (r % 1000),
                  5500000 + 25.0 * (r / 1000), 100 + 0.01 * (r % 977), -12.5 + 1e-4 * (r % 7919));
    out << line;
  }
  return path;
}

// One case in a child: seconds from the start of the read until the filled grid is painted,
// and the peak memory.
void Measure(const char* name, const std::filesystem::path& file, int argc, char** argv) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    QApplication app(argc, argv);
    Texpdfrm form;
    form.resize(800, 600);
    form.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const bool loaded = form.LoadFile(QString::fromStdString(file.string()), error);
    form.repaint();
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-22s %9d rows  %7.2f s  %6ld MB peak%s%s\n", name, form.Grid.RowCount() - 2, seconds,
                StatusKilobytes("VmHWM:") / 1024, loaded ? "" : "  failed: ", error.c_str());
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  for (const long rows : {100'000L, 1'000'000L, 3'000'000L})
    Measure(("CSV " + std::to_string(rows)).c_str(), WriteCsv(folder, rows), argc, argv);
  Measure("xlsx value in A1048576", PELVANOR_FAR_ROW_XLSX, argc, argv);
  return 0;
}

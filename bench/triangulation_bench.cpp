// Times the Delaunay triangulation (mesh/delaunay) on uniform random points, 10 k to 1 M, beside
// scipy's Delaunay (Qhull) on the very same points in the same run, and fits the growth exponent
// b of time ~ n^b for each; then a square grid of the largest size, straight and turned by 30
// degrees (every cell on one circle, or nearly: the exact stages of the predicates at work).
// Prints CPU seconds (this process for ours, the Python process for scipy's).
// Usage: triangulation_bench [largest point count]; needs python3 with scipy.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "mesh/delaunay.h"
#include "platform/child_process.h"

using namespace pelvanor;

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

mesh::arver UniformPoints(int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 100000);
  mesh::arver v(n + 4);
  for (int k = 1; k <= n; ++k) v[k] = {u(rng), u(rng), 0};
  return v;
}

// side x side nodes 10 m apart, turned by `degrees` about the origin.
mesh::arver GridPoints(int side, double degrees) {
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  mesh::arver v(1);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) v.push_back({10.0 * i * c - 10.0 * j * s, 10.0 * i * s + 10.0 * j * c, 0});
  v.resize(v.size() + 3);
  return v;
}

// scipy's CPU seconds for the points in file `path` (raw doubles x, y), or -1.
double ScipySeconds(const std::string& path) {
  ChildProcess child;
  const bool started = child.Start(
      "/usr/bin/python3",
      {"-c",
       "import sys, time, numpy as np\nfrom scipy.spatial import Delaunay\n"
       "p = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 2)\n"
       "t = time.process_time(); d = Delaunay(p); print(time.process_time() - t, len(d.simplices))\n",
       path},
      {});
  if (!started) return -1;
  std::string out;
  while (child.Read(out, 1 << 16, 3600000) == ChildProcess::ReadResult::Data) {
  }
  child.WaitForExit(60000);
  return out.empty() ? -1 : std::atof(out.c_str());
}

// Least-squares slope of log(t) over log(n).
double GrowthExponent(const std::vector<double>& n, const std::vector<double>& t) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double m = static_cast<double>(n.size());
  for (std::size_t i = 0; i < n.size(); ++i) {
    const double x = std::log(n[i]), y = std::log(t[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

// One row: our CPU seconds and scipy's on vertices 1..n of v.
void TimeBoth(const char* label, int n, mesh::arver& v, const std::filesystem::path& file, double& ours,
              double& theirs) {
  {
    std::ofstream out(file, std::ios::binary);
    for (int k = 1; k <= n; ++k) out.write(reinterpret_cast<const char*>(&v[k].x), 2 * sizeof(double));
  }
  mesh::artr triangles;
  const double start = CpuSeconds();
  const int count = mesh::Triangulate(n, v, triangles);
  ours = CpuSeconds() - start;
  theirs = ScipySeconds(file.string());
  std::printf("%-8s %10d %12.3f %10d %14.3f\n", label, n, ours, count, theirs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const auto file = std::filesystem::temp_directory_path() / ("pelvanor_tri_bench_" + std::to_string(::getpid()));
  std::vector<double> sizes, ours, theirs;
  std::printf("%-8s %10s %12s %10s %14s\n", "set", "points", "ours CPU s", "triangles", "scipy CPU s");
  for (const int n : {10000, 100000, 300000, 1000000}) {
    if (n > largest) break;
    mesh::arver v = UniformPoints(n, 1234 + n);
    double a = 0, b = 0;
    TimeBoth("uniform", n, v, file, a, b);
    sizes.push_back(n);
    ours.push_back(a);
    theirs.push_back(b);
  }
  const int side = static_cast<int>(std::sqrt(static_cast<double>(largest)));
  for (const double degrees : {0.0, 30.0}) {
    mesh::arver v = GridPoints(side, degrees);
    double a = 0, b = 0;
    TimeBoth(degrees == 0 ? "grid" : "grid 30", side * side, v, file, a, b);
  }
  std::filesystem::remove(file);
  if (sizes.size() >= 2) {
    std::printf("growth exponent: ours %.3f", GrowthExponent(sizes, ours));
    if (std::all_of(theirs.begin(), theirs.end(), [](double t) { return t > 0; }))
      std::printf(", scipy %.3f", GrowthExponent(sizes, theirs));
    std::printf("\n");
  }
  return 0;
}

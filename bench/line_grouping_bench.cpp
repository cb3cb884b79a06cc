// Times "Create lines auto" on surveys of jittered east-west lines: 2,000 and 20,000 stations.
// Prints the seconds per run, the stations per second and the lines found. The grouping keeps
// the plain quadratic scans of its tie rules, so the time grows with the square of the stations.

#include <chrono>
#include <cmath>
#include <cstdio>

#include "survey/line_grouping.h"

using namespace pelvanor;

namespace {

arofcomplexM Survey(int lines, int stations) {
  arofcomplexM points;
  unsigned state = 7;
  auto jitter = [&] {
    state = state * 1103515245u + 12345u;
    return ((state >> 8) % 1001) / 1000.0 - 0.5;
  };
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s < stations; ++s) points.push_back({10.0 * s + jitter(), 50.0 * l + jitter()});
  return points;
}

}  // namespace

int main() {
  for (const auto [lines, stations] : {std::pair{20, 100}, std::pair{100, 200}}) {
    const arofcomplexM points = Survey(lines, stations);
    const auto start = std::chrono::steady_clock::now();
    const survey::GroupingResult r = survey::CreateLinesAuto(points);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu stations (%d lines): %.2f s, %.0f stations/s, %zu lines found\n", points.size(), lines, seconds,
                points.size() / seconds, r.groups.size());
    std::fflush(stdout);
  }
  return 0;
}

// Sensitivity-matrix build rate: builds the gravity and the magnetic matrix of two flat meshes
// (model 40 x 40 x 15 with 1,600 points, 60 x 60 x 25 with 3,600 points) on all workers and prints
// cell-point pairs per second in total and per worker, and the peak memory of the process.
// The matrix rows are first touched by the workers while they compute; the rate at which this
// system hands out fresh memory is printed first, since it bounds the build of a large matrix on
// machines where page faults are slow. Each matrix is then built a second time, as for a task that
// sends the same mesh again; that build overwrites the held rows in place and so shows the rate of
// the computation itself.
// Usage: forward_build [workers]   (default: the engine's own worker count)

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/sensitivity_matrix.h"
#include "engine/status_lines.h"
#include "engine/worker_pool.h"

namespace {

using engine::Array3;
using engine::float3d;

// Model nx x ny x nz of 25 m cells with a 2 km padding ring, layers from 5 m growing by 10 %, a
// bottom layer of 500 m; the nodes are flat (no topography).
Array3<float3d> FlatMesh(int nx, int ny, int nz) {
  std::vector<double> xs = {-2000.0}, ys = {-2000.0}, zs = {0.0};
  for (int i = 0; i <= nx; ++i) xs.push_back(25.0 * i);
  for (int j = 0; j <= ny; ++j) ys.push_back(25.0 * j);
  xs.push_back(25.0 * nx + 2000);
  ys.push_back(25.0 * ny + 2000);
  double dz = 5;
  for (int k = 0; k < nz; ++k, dz *= 1.1) zs.push_back(zs.back() + dz);
  zs.push_back(zs.back() + 500);
  Array3<float3d> mesh(xs.size(), std::vector<std::vector<float3d>>(ys.size(), std::vector<float3d>(zs.size())));
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < ys.size(); ++j)
      for (std::size_t k = 0; k < zs.size(); ++k) mesh[i][j][k] = float3d{xs[i], ys[j], zs[k], 0.0, 0};
  return mesh;
}

// side x side points over the model area, 1 m above the ground.
engine::tdata Survey(int side, double extent) {
  engine::tdata points;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      engine::datapoint p;
      p.x = (i + 0.5) * extent / side;
      p.y = (j + 0.5) * extent / side;
      p.z = -1;
      p.weight = 1;
      points.push_back(p);
    }
  return points;
}

using Clock = std::chrono::steady_clock;

// MB per second of writing 256 MiB of freshly mapped memory once.
double FirstTouchRate() {
  const std::size_t bytes = std::size_t{256} << 20;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return 0;
  const auto start = Clock::now();
  std::memset(p, 1, bytes);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::munmap(p, bytes);
  return bytes / 1e6 / seconds;
}

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int workers = argc > 1 ? std::atoi(argv[1]) : engine::DefaultWorkerCount();
  engine::WorkerPool pool(workers);
  const int devNull = ::open("/dev/null", O_WRONLY);
  engine::StatusLines status(devNull);
  struct Case {
    int nx, ny, nz, side;
  };
  const Case cases[] = {{40, 40, 15, 40}, {60, 60, 25, 60}};
  std::printf("workers %d; first touch of fresh memory %.0f MB/s\n", workers, FirstTouchRate());
  for (const Case& c : cases) {
    for (int field : {1, 0}) {
      engine::EngineState state;
      state.WorkerCount = workers;
      state.ActiveField = field;
      state.OtherField = 1 - field;
      state.TaskSettings.assign(25, 0.0);
      state.TaskSettings[1] = 8;
      state.TaskSettings[2] = 50000;
      state.TaskSettings[5] = 65;
      state.MeshNodes = FlatMesh(c.nx, c.ny, c.nz);
      state.FieldPoints[field] = Survey(c.side, 25.0 * c.nx);
      engine::EngineContext context{state, pool, status};
      const char* name = field == 1 ? "gravity" : "magnetic";
      const auto start = Clock::now();
      engine::BuildSensitivityMatrix(context);
      const double build = std::chrono::duration<double>(Clock::now() - start).count();
      const double pairs = double(state.SensitivityMatrix[field].size()) * state.FieldPoints[field].size();
      std::printf("%-8s model %dx%dx%d, %.0f cells x %zu points: whole build %.2f s, %.2f M pairs/s total, "
                  "%.2f M pairs/s per worker, peak memory %.0f MiB\n",
                  name, c.nx, c.ny, c.nz, pairs / state.FieldPoints[field].size(), state.FieldPoints[field].size(),
                  build, pairs / build / 1e6, pairs / build / 1e6 / workers, PeakMemoryMiB());

      state.MatrixState[field] = -1;  // the next task sends the mesh again: rebuilt in place
      const auto again = Clock::now();
      engine::BuildSensitivityMatrix(context);
      const double rebuild = std::chrono::duration<double>(Clock::now() - again).count();
      std::printf("%-8s model %dx%dx%d, rebuild in place: %.2f s, %.2f M pairs/s total, %.2f M pairs/s per worker\n",
                  name, c.nx, c.ny, c.nz, rebuild, pairs / rebuild / 1e6, pairs / rebuild / 1e6 / workers);
      std::fflush(stdout);
    }
  }
  ::close(devNull);
  return 0;
}

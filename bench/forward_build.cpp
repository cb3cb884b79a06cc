// Sensitivity-matrix build rate: builds the gravity and the magnetic matrix of two flat meshes
// (model 40 x 40 x 15 with 1,600 points, 60 x 60 x 25 with 3,600 points) on all workers and prints
// cell-point pairs per second in total and per worker, and the peak memory of the process.
// The status lines of the build are timestamped, so the time before the computation starts (from
// the start to the first progress line) is printed apart. The matrix rows are first touched by
// the workers while they compute; the rate at which this system hands out fresh memory is printed
// first, since it bounds the build of a large matrix on machines where page faults are slow.
// Usage: forward_build [workers]   (default: the engine's own worker count)

#include <sys/resource.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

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

// Reads status lines from a pipe and remembers when the allocation ended (the first progress line).
class StatusClock {
 public:
  StatusClock() {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    readFd_ = fds[0];
    writeFd_ = fds[1];
    reader_ = std::thread([this] { Read(); });
  }
  ~StatusClock() {
    ::close(writeFd_);
    reader_.join();
    ::close(readFd_);
  }
  int WriteFd() const { return writeFd_; }
  void Reset() {
    std::lock_guard lock(mutex_);
    allocated_ = Clock::time_point{};
  }
  Clock::time_point Allocated() {
    std::lock_guard lock(mutex_);
    return allocated_;
  }

 private:
  void Read() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(readFd_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
        std::lock_guard lock(mutex_);
        if (text.compare(0, end, "[[status]Forward matrix calculation.... 0 %") == 0) allocated_ = Clock::now();
      }
    }
  }
  int readFd_ = -1, writeFd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  Clock::time_point allocated_{};
};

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
  StatusClock statusClock;
  engine::StatusLines status(statusClock.WriteFd());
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
      statusClock.Reset();
      const auto start = Clock::now();
      engine::BuildSensitivityMatrix(context);
      const auto end = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the reader catch up
      const double seconds = std::chrono::duration<double>(end - start).count();
      const double allocation = std::chrono::duration<double>(statusClock.Allocated() - start).count();
      const double computing = seconds - allocation;
      const double pairs = double(state.SensitivityMatrix[field].size()) * state.FieldPoints[field].size();
      std::printf("%-8s model %dx%dx%d, %zu cells x %zu points: build %.2f s (before computing %.2f s), "
                  "whole build %.2f M pairs/s total, %.2f per worker; computation %.2f M pairs/s total, %.2f per worker; "
                  "peak memory %.0f MiB\n",
                  field == 1 ? "gravity" : "magnetic", c.nx, c.ny, c.nz, state.SensitivityMatrix[field].size(),
                  state.FieldPoints[field].size(), seconds, allocation, pairs / seconds / 1e6,
                  pairs / seconds / 1e6 / workers, pairs / computing / 1e6, pairs / computing / 1e6 / workers,
                  PeakMemoryMiB());
      std::fflush(stdout);
    }
  }
  return 0;
}

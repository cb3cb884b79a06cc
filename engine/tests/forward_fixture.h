#pragma once
// Test helper: an engine state with a pool and a captured status stream, plus mesh and point makers.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/status_lines.h"
#include "engine/task_runners.h"
#include "engine/worker_pool.h"

namespace engine::testing_support {

// Node mesh on the given node positions (x and y in metres, depths of the node layers).
inline Array3<float3d> MeshFromAxes(const std::vector<double>& xs, const std::vector<double>& ys,
                                    const std::vector<double>& zs) {
  Array3<float3d> mesh(xs.size(), std::vector<std::vector<float3d>>(ys.size(), std::vector<float3d>(zs.size())));
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < ys.size(); ++j)
      for (std::size_t k = 0; k < zs.size(); ++k) mesh[i][j][k] = float3d{xs[i], ys[j], zs[k], 0.0, 0};
  return mesh;
}

inline Array3<double> ConstantModel(std::size_t nx, std::size_t ny, std::size_t nz, double v) {
  return Array3<double>(nx, std::vector<std::vector<double>>(ny, std::vector<double>(nz, v)));
}

inline datapoint Point(double x, double y, double z, int tag = 0) {
  datapoint p;
  p.x = x;
  p.y = y;
  p.z = z;
  p.tag = tag;
  p.weight = 1;
  return p;
}

// Vertical attraction (mGal) of a rectangular box of unit density (g/cm3) at a point, by the
// closed form of Nagy (1966): G sum over the corners of +-[x ln(y + r) + y ln(x + r) -
// z atan(x y / (z r))], coordinates relative to the point, z downwards, G = 6.6732e-11 in mGal units.
// The point must not lie on the depth of the top or bottom face.
inline double NagyBoxGravity(double x1, double x2, double y1, double y2, double z1, double z2, double px, double py,
                             double pz) {
  double total = 0;
  const double xs[2] = {x1 - px, x2 - px}, ys[2] = {y1 - py, y2 - py}, zs[2] = {z1 - pz, z2 - pz};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const double x = xs[i], y = ys[j], z = zs[k];
        const double r = std::sqrt(x * x + y * y + z * z);
        const double sign = ((i + j + k) % 2 == 0) ? 1.0 : -1.0;
        total += sign * (x * std::log(y + r) + y * std::log(x + r) - z * std::atan(x * y / (z * r)));
      }
  return 0.0066732 * total;
}

// The state, a pool and the status lines written to a temporary file.
class ForwardRig {
 public:
  explicit ForwardRig(int workers = 2) : pool(workers), log_(std::tmpfile()), status(::fileno(log_)) {
    state.WorkerCount = workers;
    state.TaskSettings.assign(25, 0.0);
  }
  ~ForwardRig() { std::fclose(log_); }

  // Lines written since the last call.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> lines;
    std::string text;
    char buffer[4096];
    ::lseek(::fileno(log_), read_, SEEK_SET);
    for (ssize_t n; (n = ::read(::fileno(log_), buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    read_ += static_cast<off_t>(text.size());
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  EngineState state;
  WorkerPool pool;

 private:
  std::FILE* log_;
  off_t read_ = 0;

 public:
  StatusLines status;
  EngineContext context{state, pool, status};
};

}  // namespace engine::testing_support

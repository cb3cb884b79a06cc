// Inversion benchmark.
// Run: build/bench/inversion_bench [iterations]
//  1. The machine's memory read bandwidth (a parallel sum over a large float array on as many
//     threads as the engine has workers) and the rate of one pass of a 40 x 40 x 15 / 1,600-point
//     sensitivity matrix through the group-space products, as a fraction of that bandwidth.
//     Then the normal product of a block of k = 1, 2, 5, 10 vectors in one pass pair (the products
//     of the smoothing-factor search's trials): milliseconds, matrix bytes read per second, and
//     floating-point operations per second (4 per matrix entry and vector: a multiply and an add
//     in each of the two products).
//  2. A full inversion (smoothness constrained, gravity) of a block in that model: iterations,
//     passes over the matrix and seconds.
// Run: build/bench/inversion_bench block [NXxNYxNZ ...] [--observations FILE] [--save-observations FILE]
//        [--save-results FILE]
//  (default sizes: 40x40x15 60x60x25)
//  The block problem: cells of 50 x 50 x 25 m from the surface, a +300 kg/m3 block under the
//  central fifth in x and y over the layers nz/5 <= k < nz/2, one point 1 m above each cell centre,
//  data from the engine's own forward task plus 1 % Gaussian noise (fixed seed). The default
//  inversion of the main program ("Smoothness constrained", 10 iterations) runs as an inversion
//  task through the engine's task path, and the benchmark prints wall time, passes over the
//  matrix (in all and per iteration), the vectors one pass carries on average, the bytes those
//  passes read per second against the read bandwidth measured in the same run, the average busy
//  cores (CPU time over wall time), the load average before and after, and the misfit of every
//  iteration; then the normal product of blocks of k = 1, 2, 5, 10 vectors on the inversion's
//  groups, as in the first mode, each with the time of the smoothing term on the same vectors.
//  --observations FILE takes the points and observed values from a text file instead, one point a
//  line "x y z value" (x, y in metres from the model's corner, z in metres positive downwards, so
//  -1 is 1 m above the surface; value in mGal), so that the inversion solves exactly the data that
//  another program solves. --save-observations FILE writes the data the run inverts in that form.
//  --save-results FILE writes each inversion's status lines and model, to compare two builds' runs.
//  The worker count follows the affinity mask: `taskset -c 0 inversion_bench block` runs 1 worker.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/cell_groups.h"
#include "engine/engine_loop.h"
#include "engine/group_products.h"
#include "engine/group_scaling.h"
#include "engine/inversion_driver.h"
#include "engine/sensitivity_matrix.h"
#include "engine/smoothing_operator.h"
#include "engine/vector_kernels.h"
#include "exchange/task_file.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNx = 40, kNy = 40, kNz = 15, kPointsPerSide = 40;
constexpr double kCell = 25.0;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Best-of-5 read bandwidth in bytes/s of a sum over `bytes` of floats on `threads` threads, each
// summing its own slice (memory it first touched itself).
double ReadBandwidth(int threads, std::size_t bytes) {
  const std::size_t n = bytes / sizeof(float), slice = n / static_cast<std::size_t>(threads);
  arofsinglem data(n);
  std::vector<double> sums(static_cast<std::size_t>(threads));
  const auto run = [&](bool fill) {
    std::vector<std::thread> team;
    for (int t = 0; t < threads; ++t)
      team.emplace_back([&, t] {
        float* from = data.data() + static_cast<std::size_t>(t) * slice;
        if (fill) std::fill(from, from + slice, 1.0f);
        else sums[static_cast<std::size_t>(t)] += NormSqKernel16(slice, from);
      });
    for (std::thread& t : team) t.join();
  };
  run(true);
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    run(false);
    best = std::min(best, Seconds(start));
  }
  double total = 0;
  for (double s : sums) total += s;
  if (total < 0) std::printf("impossible\n");
  return static_cast<double>(slice * static_cast<std::size_t>(threads) * sizeof(float)) / best;
}

// Best of `repeats` runs of the smoothing term of the update equations on `vectors`, in seconds.
double SmoothingSeconds(EngineState& state, WorkerPool& pool, const std::vector<arofsinglem>& vectors, int repeats) {
  std::vector<arofsinglem> outs(vectors.size());
  std::vector<SmoothingProduct> products;
  for (std::size_t j = 0; j < vectors.size(); ++j)
    products.push_back({&vectors[j], 1.0, &state.Inversion.LimitStepFactor[state.ActiveField], &outs[j]});
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    ApplySmoothingOperators(state, pool, products);
    best = std::min(best, Seconds(start));
  }
  return best;
}

// The normal product of a block of k = 1, 2, 5, 10 vectors in one pass pair over the grouped rows
// of the active field's matrix (the state's group tables, chain factors and point weights must be
// in place): best of `repeats` in milliseconds, matrix bytes read per second and floating-point
// operations per second (4 per matrix entry and vector: a multiply and an add in each product).
// When the state holds an inversion's smoothing links, also the smoothing term of the same
// vectors (the other part of the update equations' operator) and its share of the two.
void PrintBlockedProducts(EngineState& state, WorkerPool& pool, int repeats) {
  const kernel& G = state.SensitivityMatrix[state.ActiveField];
  const auto groups = static_cast<std::size_t>(state.Inversion.GroupCount);
  std::size_t groupedRows = 0;
  for (const auto& rows : state.Inversion.GroupRows) groupedRows += rows.size();
  const double entries = static_cast<double>(groupedRows) * static_cast<double>(G[0].size());
  const double passBytes = entries * sizeof(float);
  for (const int k : {1, 2, 5, 10}) {
    std::vector<arofsinglem> ins(static_cast<std::size_t>(k)), outs(static_cast<std::size_t>(k));
    std::vector<arofsinglem*> inPointers, outPointers;
    for (int j = 0; j < k; ++j) {
      inPointers.push_back(&ins[static_cast<std::size_t>(j)]);
      outPointers.push_back(&outs[static_cast<std::size_t>(j)]);
    }
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
      for (int j = 0; j < k; ++j) ins[static_cast<std::size_t>(j)].assign(groups, 0.5f + 0.1f * static_cast<float>(j));
      const auto start = Clock::now();
      PoolNormalProducts(state, pool, outPointers, inPointers);
      best = std::min(best, Seconds(start));
    }
    std::printf("  normal product of %2d vectors, best of %d: %.2f ms, %.2f GB/s of matrix, %.2f GFLOP/s\n", k, repeats,
                best * 1e3, 2 * passBytes / best / 1e9, 4 * entries * k / best / 1e9);
    if (state.Inversion.SmoothingTermOn && state.Inversion.SmoothingLinks.size() == groups) {
      const double smoothing = SmoothingSeconds(state, pool, ins, repeats);
      std::printf("  smoothing term of %2d vectors, best of %d: %.2f ms, %.2f of the operator\n", k, repeats,
                  smoothing * 1e3, smoothing / (smoothing + best));
    }
  }
}

// The node mesh of an nx x ny x nz model of cells (cellXY wide, cellZ thick, from the surface) with
// a padding ring of 20 km and a bottom layer of 2 km, as the main program sends it.
Array3<float3d> PaddedMesh(int nx, int ny, int nz, double cellXY, double cellZ) {
  const auto axis = [cellXY](int cells) {
    std::vector<double> v{-20000};
    for (int i = 0; i <= cells; ++i) v.push_back(cellXY * i);
    v.push_back(cellXY * cells + 20000);
    return v;
  };
  std::vector<double> zs;
  for (int k = 0; k <= nz; ++k) zs.push_back(cellZ * k);
  zs.push_back(cellZ * nz + 2000);
  const std::vector<double> xs = axis(nx), ys = axis(ny);
  Array3<float3d> mesh(xs.size(), std::vector<std::vector<float3d>>(ys.size(), std::vector<float3d>(zs.size())));
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < ys.size(); ++j)
      for (std::size_t k = 0; k < zs.size(); ++k) mesh[i][j][k] = {xs[i], ys[j], zs[k], 0.0, 0};
  return mesh;
}

// A 40 x 40 x 15 model of 25 m cells with its padding, 1,600 points 1 m above it, one group per
// cell, and a block of density 1 in the middle as the model.
void MakeScene(EngineState& s) {
  s.ActiveField = 1;
  s.OtherField = 0;
  s.TaskMode = 1;
  s.TaskSettings.assign(25, 0.0);
  s.MeshNodes = PaddedMesh(kNx, kNy, kNz, kCell, kCell);
  s.FieldPoints[1].clear();
  for (int i = 0; i < kPointsPerSide; ++i)
    for (int j = 0; j < kPointsPerSide; ++j) {
      datapoint p;
      p.x = kCell * (i + 0.5);
      p.y = kCell * (j + 0.5);
      p.z = -1;
      p.weight = 1;
      s.FieldPoints[1].push_back(p);
    }
  s.ModelValues[1].assign(kNx, std::vector<std::vector<double>>(kNy, std::vector<double>(kNz, 0.0)));
  for (int i = 17; i < 23; ++i)
    for (int j = 17; j < 23; ++j)
      for (int k = 3; k < 7; ++k) s.ModelValues[1][i][j][k] = 1.0;
  s.CellGroupIds.assign(kNx, std::vector<std::vector<std::int32_t>>(kNy, std::vector<std::int32_t>(kNz)));
  std::int32_t g = 0;
  for (auto& plane : s.CellGroupIds)
    for (auto& column : plane)
      for (auto& id : column) id = g++;
}

void SetInversionItems(EngineState& s, int iterations) {
  s.Method = 0;
  s.NormType = 1;
  s.TermEpsilon = 0.1;
  s.NormedWeights = true;
  s.ResolutionMode = 3;
  s.IterationLimit = iterations;
  s.StopAtLimit = true;
  s.UseLineSearch = true;
  s.ParamLower = {-10, -10};
  s.ParamUpper = {10, 10};
  s.SmoothingStart = 0.001;
  s.SmoothRatio = 1;
  s.LinLogThreshold = {1, 1};
}

// ---- The block problem, run through the engine's task path ----

struct BlockSize {
  int nx = 40, ny = 40, nz = 15;
};

constexpr double kBlockCellXY = 50.0, kBlockCellZ = 25.0;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The true model: 0.3 g/cm3 (+300 kg/m3) in the central fifth in x and y, layers nz/5 <= k < nz/2.
Array3<double> BlockModel(const BlockSize& b, bool withBlock) {
  Array3<double> m(b.nx, std::vector<std::vector<double>>(b.ny, std::vector<double>(b.nz, 0.0)));
  if (!withBlock) return m;
  for (int i = 2 * b.nx / 5; i < 3 * b.nx / 5; ++i)
    for (int j = 2 * b.ny / 5; j < 3 * b.ny / 5; ++j)
      for (int k = b.nz / 5; k < b.nz / 2; ++k) m[i][j][k] = 0.3;
  return m;
}

// The default points: one 1 m above each cell centre (values 0).
std::vector<exchange::TaskRow> CellCentrePoints(const BlockSize& b) {
  std::vector<exchange::TaskRow> points;
  for (int i = 0; i < b.nx; ++i)
    for (int j = 0; j < b.ny; ++j) points.push_back({kBlockCellXY * (i + 0.5), kBlockCellXY * (j + 0.5), -1.0, 0.0, 0, 1.0});
  return points;
}

// Points and values of a text file, one "x y z value" a line; exits on a line it cannot read.
std::vector<exchange::TaskRow> ReadObservations(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::printf("cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::vector<exchange::TaskRow> points;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream fields(line);
    exchange::TaskRow p{0.0, 0.0, 0.0, 0.0, 0, 1.0};
    if (!(fields >> p.x >> p.y >> p.z >> p.value)) {
      std::printf("%s, line %d: expected \"x y z value\"\n", path.c_str(), number);
      std::exit(1);
    }
    points.push_back(p);
  }
  if (points.empty()) {
    std::printf("%s holds no points\n", path.c_str());
    std::exit(1);
  }
  return points;
}

void SaveObservations(const std::string& path, const std::vector<exchange::TaskRow>& points) {
  std::ofstream out(path);
  char line[160];
  for (const exchange::TaskRow& p : points) {
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g\n", p.x, p.y, p.z, p.value);
    out << line;
  }
  if (!out) std::printf("cannot write %s\n", path.c_str());
}

// The load averages of the machine (1, 5 and 15 minutes) as /proc/loadavg gives them.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  if (!(in >> one >> five >> fifteen)) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}

// A gravity task of the block problem on the given points; the inversion items are the main
// program's defaults.
exchange::TaskFileData BlockTask(const BlockSize& b, int mode, const std::vector<exchange::TaskRow>& points) {
  exchange::TaskFileData t;
  t.TaskMode = mode;
  t.ActiveField = kFieldGravity;
  t.MatrixState = {exchange::kMatrixStateBuild, mode == exchange::kTaskModeForward ? exchange::kMatrixStateBuild : 0};
  t.ModelValues[kFieldGravity] = BlockModel(b, mode == exchange::kTaskModeForward);
  t.TaskSettings.assign(exchange::kSettingsCount, 0.0);
  t.FieldPoints[kFieldGravity] = points;
  if (mode == exchange::kTaskModeForward) {
    t.MeshNodes = PaddedMesh(b.nx, b.ny, b.nz, kBlockCellXY, kBlockCellZ);
    return t;
  }
  exchange::TaskInversionItems& v = t.Inversion;
  v.Method = 0;
  v.IterationLimit = 10;
  v.StopAtLimit = true;
  v.ReferenceKind = 3;
  v.ResolutionMode = 2;
  v.NormType = 2;
  v.NormedWeights = true;
  v.LogNormOn = true;
  v.ParamLower = {-50, -5};
  v.ParamUpper = {50, 5};
  v.SmoothingStart = 0.1;
  v.Sharpness = 0.01;
  v.SmoothRatio = 1;
  v.FocusThreshold = {0.01, 0.01};
  v.UseLineSearch = true;
  v.LinLogFactor = {1, 1};
  v.ModelLimits[kFieldGravity] = Array3<CellLimit>(b.nx, std::vector<std::vector<CellLimit>>(b.ny, std::vector<CellLimit>(b.nz)));
  v.CellGroupIds = Array3<std::int32_t>(b.nx, std::vector<std::vector<std::int32_t>>(b.ny, std::vector<std::int32_t>(b.nz)));
  std::int32_t g = 0;
  for (auto& plane : v.CellGroupIds)
    for (auto& column : plane)
      for (auto& id : column) id = g++;
  return t;
}

// Writes the task into the exchange folder and runs it as the engine's loop does.
void RunTask(EngineContext& context, const exchange::TaskFileData& task) {
  const std::filesystem::path path = context.state.ExchangeFolder / exchange::kTaskFileName;
  std::string error;
  if (!exchange::WriteTaskFile(path, task, error)) {
    std::printf("cannot write the task: %s\n", error.c_str());
    std::exit(1);
  }
  RunTaskFile(path, context, BuiltInTaskRunners());
}

// The status lines written to fd since offset `from`.
std::vector<std::string> StatusLinesSince(int fd, off_t from) {
  std::string text;
  char buffer[4096];
  ::lseek(fd, from, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

struct BlockOptions {
  std::vector<BlockSize> sizes;
  std::string observations, saveObservations, saveResults;
};

// Appends the size, the inversion's status lines and its model (one value a line, x, y, z loop
// order, 17 digits) to `path`, so that the runs of two builds can be compared byte for byte.
void SaveResults(const std::string& path, const BlockSize& b, const std::vector<std::string>& status,
                 const Array3<double>& model) {
  std::ofstream out(path, std::ios::app);
  out << b.nx << " x " << b.ny << " x " << b.nz << "\n";
  for (const std::string& line : status) out << line << "\n";
  char text[40];
  for (const auto& plane : model)
    for (const auto& column : plane)
      for (double v : column) {
        std::snprintf(text, sizeof text, "%.17g\n", v);
        out << text;
      }
  if (!out) std::printf("cannot write %s\n", path.c_str());
}

void RunBlockProblem(const BlockSize& b, const BlockOptions& options, double bandwidth) {
  std::FILE* log = std::tmpfile();
  const int fd = ::fileno(log);
  WorkerPool pool(DefaultWorkerCount());
  StatusLines status(fd);
  EngineState state;
  state.WorkerCount = pool.WorkerCount();
  state.ExchangeFolder = std::filesystem::temp_directory_path() / ("pelvanor_block_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(state.ExchangeFolder);
  EngineContext context{state, pool, status};
  const std::vector<exchange::TaskRow> filePoints =
      options.observations.empty() ? std::vector<exchange::TaskRow>{} : ReadObservations(options.observations);
  const std::vector<exchange::TaskRow> points = filePoints.empty() ? CellCentrePoints(b) : filePoints;
  std::printf("\n%d x %d x %d cells, %zu points%s, %d workers\n", b.nx, b.ny, b.nz, points.size(),
              filePoints.empty() ? "" : (" from " + options.observations).c_str(), pool.WorkerCount());

  // The matrix of the points and, without a file, the observed data: the engine's forward
  // response of the block plus 1 % noise.
  auto start = Clock::now();
  exchange::TaskFileData forward = BlockTask(b, exchange::kTaskModeForward, points);
  RunTask(context, forward);
  std::printf("  forward task (matrix build and response): %.2f s\n", Seconds(start));
  exchange::TaskFileData task = BlockTask(b, exchange::kTaskModeInversion, points);
  if (filePoints.empty()) {
    const tdata& computed = state.FieldPoints[kFieldGravity];
    double peak = 0;
    for (const datapoint& p : computed) peak = std::max(peak, std::fabs(p.response));
    std::mt19937 rng(2026);
    std::normal_distribution<double> noise(0.0, 0.01 * peak);
    for (std::size_t i = 0; i < computed.size(); ++i) task.FieldPoints[kFieldGravity][i].value = computed[i].response + noise(rng);
  }
  if (!options.saveObservations.empty()) SaveObservations(options.saveObservations, task.FieldPoints[kFieldGravity]);

  const std::string loadBefore = LoadAverage();
  const off_t before = ::lseek(fd, 0, SEEK_END);
  const double cpuStart = CpuSeconds();
  start = Clock::now();
  RunTask(context, task);
  const double wall = Seconds(start), cpu = CpuSeconds() - cpuStart;
  const InversionRunState& run = state.InversionRun;
  const double passBytes = static_cast<double>(b.nx) * b.ny * b.nz * static_cast<double>(points.size()) * sizeof(float);
  const double rate = static_cast<double>(run.MatrixPasses) * passBytes / wall;
  std::printf("  inversion: %d iterations in %.2f s, %lld passes over the matrix (%.0f MB each)\n", run.IterationNumber,
              wall, static_cast<long long>(run.MatrixPasses), passBytes / 1e6);
  std::printf("  passes per iteration %.1f; vectors per pass %.2f\n",
              static_cast<double>(run.MatrixPasses) / std::max(run.IterationNumber, 1),
              static_cast<double>(run.MatrixPassVectors) / static_cast<double>(std::max<std::int64_t>(run.MatrixPasses, 1)));
  std::printf("  passes read %.2f GB/s = %.2f of the read bandwidth; average busy cores %.2f\n", rate / 1e9,
              rate / bandwidth, cpu / wall);
  std::printf("  load average before %s, after %s\n", loadBefore.c_str(), LoadAverage().c_str());
  const std::vector<std::string> lines = StatusLinesSince(fd, before);
  if (!options.saveResults.empty()) SaveResults(options.saveResults, b, lines, state.ModelValues[kFieldGravity]);
  std::printf("  misfit per iteration:");
  for (const std::string& line : lines)
    if (const auto at = line.find("RMS "); line.rfind("[[status]Done", 0) == 0 && at != std::string::npos)
      std::printf(" %s", line.substr(at + 4).c_str());
  std::printf("\n");
  PrintBlockedProducts(state, pool, 10);
  std::fflush(stdout);
  std::filesystem::remove_all(state.ExchangeFolder);
  std::fclose(log);
}

int RunBlockMode(int argc, char** argv) {
  BlockOptions options;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    if ((arg == "--observations" || arg == "--save-observations" || arg == "--save-results") && a + 1 < argc) {
      (arg == "--observations" ? options.observations
       : arg == "--save-observations" ? options.saveObservations
                                      : options.saveResults) = argv[++a];
      continue;
    }
    BlockSize b;
    if (std::sscanf(argv[a], "%dx%dx%d", &b.nx, &b.ny, &b.nz) != 3 || b.nx < 5 || b.ny < 5 || b.nz < 5) {
      std::printf("usage: inversion_bench block [NXxNYxNZ ...] [--observations FILE] [--save-observations FILE]\n"
                  "       [--save-results FILE]\n"
                  "(sizes each at least 5)\n");
      return 2;
    }
    options.sizes.push_back(b);
  }
  if (options.sizes.empty()) options.sizes = {BlockSize{40, 40, 15}, BlockSize{60, 60, 25}};
  if (!options.saveResults.empty()) std::ofstream(options.saveResults, std::ios::trunc);
  const int workers = DefaultWorkerCount();
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
  const double bandwidth = ReadBandwidth(workers, std::size_t{1} << 30);
  std::printf("memory read bandwidth (%d threads, float sum over 1 GiB): %.2f GB/s\n", workers, bandwidth / 1e9);
  for (const BlockSize& b : options.sizes) RunBlockProblem(b, options, bandwidth);
  return 0;
}

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
  using namespace engine;
  if (argc > 1 && std::string(argv[1]) == "block") return RunBlockMode(argc, argv);
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  WorkerPool pool(DefaultWorkerCount());
  const int quiet = ::open("/dev/null", O_WRONLY);
  StatusLines status(quiet);
  EngineState state;
  state.WorkerCount = pool.WorkerCount();
  state.ExchangeFolder = std::filesystem::temp_directory_path() / ("pelvanor_inversion_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(state.ExchangeFolder);
  EngineContext context{state, pool, status};
  std::printf("workers: %d\n", pool.WorkerCount());

  const double bandwidth = ReadBandwidth(pool.WorkerCount(), std::size_t{1} << 30);
  std::printf("memory read bandwidth (parallel float sum, 1 GiB): %.2f GB/s\n", bandwidth / 1e9);

  MakeScene(state);
  auto start = Clock::now();
  if (!ComputeResponse(context, false)) {
    std::printf("the matrix does not fit in memory\n");
    return 1;
  }
  const double buildSeconds = Seconds(start);
  const kernel& G = state.SensitivityMatrix[1];
  const double matrixBytes = static_cast<double>(G.size()) * static_cast<double>(G[0].size()) * sizeof(float);
  std::printf("matrix: %zu rows x %zu points (%.0f MB), built in %.2f s\n", G.size(), G[0].size(), matrixBytes / 1e6,
              buildSeconds);

  // Synthetic observed data: the block's response plus 1 % noise; then the products at a zero model.
  std::mt19937 rng(7);
  double peak = 0;
  for (const datapoint& p : state.FieldPoints[1]) peak = std::max(peak, std::fabs(p.response));
  std::normal_distribution<double> noise(0.0, 0.01 * peak);
  for (datapoint& p : state.FieldPoints[1]) p.value = p.response + noise(rng);
  state.MatrixState[1] = 0;
  for (auto& plane : state.ModelValues[1])
    for (auto& column : plane) std::fill(column.begin(), column.end(), 0.0);
  SetInversionItems(state, iterations);

  BuildGroupMembers(state);
  BuildGroupRows(state);
  ComputeScaleFactors(state, pool);
  ComputeGroupWeights(state, pool);
  ComputeChainFactors(state);
  const auto groups = static_cast<std::size_t>(state.Inversion.GroupCount);
  arofsinglem u(groups, 0.5f), data, back;
  // Only the rows of model cells take part without infinite borders: count the bytes they hold.
  std::size_t groupedRows = 0;
  for (const auto& rows : state.Inversion.GroupRows) groupedRows += rows.size();
  const double passBytes = static_cast<double>(groupedRows) * static_cast<double>(G[0].size()) * sizeof(float);
  const int repeats = 20;
  double forwardSeconds = 1e30, transposeSeconds = 1e30, totalSeconds = 0;
  for (int i = 0; i < repeats; ++i) {
    arofsinglem scratch = u;
    start = Clock::now();
    PoolMatrixTimesVector(state, pool, data, scratch);
    const double forward = Seconds(start);
    start = Clock::now();
    PoolMatrixTransposeTimes(state, pool, back, data);
    const double transpose = Seconds(start);
    forwardSeconds = std::min(forwardSeconds, forward);
    transposeSeconds = std::min(transposeSeconds, transpose);
    totalSeconds += forward + transpose;
  }
  const double meanPass = totalSeconds / (2 * repeats);
  const double perPass = 0.5 * (forwardSeconds + transposeSeconds);
  std::printf("G v (job 1): %.2f ms = %.2f GB/s; G^T d (job 2): %.2f ms = %.2f GB/s (grouped rows, %.0f MB)\n",
              forwardSeconds * 1e3, passBytes / forwardSeconds / 1e9, transposeSeconds * 1e3,
              passBytes / transposeSeconds / 1e9, passBytes / 1e6);
  std::printf("one pass, best of %d: %.2f ms, %.2f GB/s = %.2f of the read bandwidth\n", repeats, perPass * 1e3,
              passBytes / perPass / 1e9, passBytes / perPass / bandwidth);
  std::printf("one pass, mean of %d: %.2f ms, %.2f GB/s = %.2f of the read bandwidth\n", repeats, meanPass * 1e3,
              passBytes / meanPass / 1e9, passBytes / meanPass / bandwidth);

  PrintBlockedProducts(state, pool, repeats);

  start = Clock::now();
  RunInversion(context);
  const double inversionSeconds = Seconds(start);
  const InversionRunState& run = state.InversionRun;
  std::printf("inversion (smoothness constrained, limit %d): %d iterations, %lld passes over the matrix, %.1f s, misfit %.3g\n",
              iterations, run.IterationNumber, static_cast<long long>(run.MatrixPasses), inversionSeconds, run.Misfit);
  std::filesystem::remove_all(state.ExchangeFolder);
  return 0;
}

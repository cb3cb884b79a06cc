#include "numerics/ldl_solver.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "numerics/lane_dot.h"

namespace pelvanor {
namespace {

// Tells the processor that this is a polling loop.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Sum of x[k] * y[k] for k in [from, to), accumulated in extended precision.
long double DotExtended(const double* x, const double* y, size_t from, size_t to) {
  long double s = 0.0L;
  for (size_t k = from; k < to; ++k) s += static_cast<long double>(x[k]) * y[k];
  return s;
}

// Step 2 of the factorisation of row i for the columns [from, to): a[i][j] := a[j][i] - sum
// over k < j of a[i][k] * a[j][k], which leaves t[j] = l[i][j] * d[j] in row i.
void FormProducts(ararofdoubleM& a, size_t i, size_t from, size_t to, bool fast) {
  double* row = a[i].data();
  for (size_t j = std::max<size_t>(from, 1); j < to; ++j) {
    const double* other = a[j].data();
    row[j] = fast ? a[j][i] - LaneDot(row, other, j)
                  : static_cast<double>(static_cast<long double>(a[j][i]) - DotExtended(row, other, 0, j));
  }
}

// Steps 3 and 4 for row i: scale t into l, form the pivot and its inverse (0 drops the unknown).
void FinishRow(ararofdoubleM& a, arofdoubleM& inv, size_t i) {
  double* row = a[i].data();
  long double e = a[i][i];
  for (size_t j = i; j-- > 0;) {
    const double t = row[j];
    row[j] = t * inv[j];
    e -= static_cast<long double>(t) * row[j];
  }
  const double pivot = static_cast<double>(e);
  inv[i] = (a[i][i] != 0.0 && pivot != 0.0) ? 1.0 / pivot : 0.0;
}

void FactoriseRowSerial(ararofdoubleM& a, arofdoubleM& inv, size_t i) {
  if (i > 0) a[i][0] = a[0][i];
  FormProducts(a, i, 1, i, false);
  FinishRow(a, inv, i);
}

// One pooled factorisation: rows [leading, n) in blocks of T, row leading + q*T + t of block q
// going to worker t. A row's products against earlier blocks run in parallel; those against
// the rows of its own block wait until those rows are final.
struct PooledRun {
  ararofdoubleM* a = nullptr;
  arofdoubleM* inv = nullptr;
  size_t leading = 0;
  size_t n = 0;
  size_t workers = 0;
  std::atomic<int> rowsFinal{0};  // rows [0, rowsFinal) hold their final L and pivot

  void WaitForRows(size_t count) {
    int seen = rowsFinal.load(std::memory_order_acquire);
    // Rows of a block finish microseconds apart: poll briefly, then yield the processor for a
    // while (a busy machine may need it for the row awaited), and only then sleep.
    for (int spin = 0; spin < 4000 && static_cast<size_t>(seen) < count; ++spin) {
      if (spin < 64) CpuRelax(); else std::this_thread::yield();
      seen = rowsFinal.load(std::memory_order_acquire);
    }
    while (static_cast<size_t>(seen) < count) {
      rowsFinal.wait(seen, std::memory_order_acquire);
      seen = rowsFinal.load(std::memory_order_acquire);
    }
  }

  void FactoriseRows(size_t t) {
    for (size_t blockStart = leading; blockStart < n; blockStart += workers) {
      const size_t r = blockStart + t;
      (*a)[r][0] = (*a)[0][r];
      WaitForRows(blockStart);
      FormProducts(*a, r, 1, blockStart, true);
      WaitForRows(r);
      FormProducts(*a, r, blockStart, r, false);
      FinishRow(*a, *inv, r);
      rowsFinal.store(static_cast<int>(r + 1), std::memory_order_release);
      rowsFinal.notify_all();
    }
  }
};

class TMyThreadLDL final : public PoolWorker {
 public:
  using PoolWorker::PoolWorker;
  PooledRun* run = nullptr;
  void Job() override { run->FactoriseRows(static_cast<size_t>(Index)); }
};

void SubstituteInto(const ararofdoubleM& a, const arofdoubleM& inv, const arofdoubleM& b, arofdoubleM& x) {
  const size_t n = inv.size();
  std::vector<long double> y(n);
  for (size_t i = 0; i < n; ++i) {
    long double s = b[i];
    for (size_t k = 0; k < i; ++k) s -= static_cast<long double>(a[i][k]) * y[k];
    y[i] = s;
  }
  // Back substitution by rows: pending[j] collects a[k][j] * x[k] of the rows k > j done so far.
  std::vector<long double> pending(n, 0.0L);
  arofdoubleM result(n);
  for (size_t i = n; i-- > 0;) {
    const long double xi = y[i] * inv[i] - pending[i];
    result[i] = static_cast<double>(xi);
    for (size_t j = 0; j < i; ++j) pending[j] += static_cast<long double>(a[i][j]) * result[i];
  }
  x = std::move(result);
}

bool IsSquareSystem(const ararofdoubleM& a, const arofdoubleM& b) {
  if (b.size() < a.size()) return false;
  return std::all_of(a.begin(), a.end(), [&](const arofdoubleM& row) { return row.size() >= a.size(); });
}

}  // namespace

void CreateLDLPool(LDLState& state, int workerCount) {
  FreeLDLPool(state);
  state.WorkerCount = workerCount > 0 ? workerCount : DefaultWorkerCount();
  if (state.WorkerCount < 2) return;
  std::vector<std::unique_ptr<PoolWorker>> workers;
  for (int t = 0; t < state.WorkerCount; ++t) workers.push_back(std::make_unique<TMyThreadLDL>(t));
  state.Workers = std::make_unique<WorkerPool>(std::move(workers));
}

void FreeLDLPool(LDLState& state) { state.Workers.reset(); }

bool SolveLDL(LDLState& state, ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x) {
  if (!IsSquareSystem(a, b)) return false;
  const size_t n = a.size();
  arofdoubleM inv(n, 0.0);
  const bool pooled = state.Workers && n >= static_cast<size_t>(LDLPoolMinRows);
  size_t leading = n;
  if (pooled) {
    const size_t workers = static_cast<size_t>(state.Workers->Size());
    const size_t blocks = (n - 1 - 30) / workers;
    leading = n - blocks * workers;
  }
  if (n > 0) inv[0] = a[0][0] != 0.0 ? 1.0 / a[0][0] : 0.0;
  for (size_t i = 1; i < leading; ++i) FactoriseRowSerial(a, inv, i);
  if (pooled) {
    PooledRun run;
    run.a = &a;
    run.inv = &inv;
    run.leading = leading;
    run.n = n;
    run.workers = static_cast<size_t>(state.Workers->Size());
    run.rowsFinal.store(static_cast<int>(leading));
    for (int t = 0; t < state.Workers->Size(); ++t) static_cast<TMyThreadLDL&>(state.Workers->Worker(t)).run = &run;
    state.Workers->Run();
  }
  state.FactoredMatrix = &a;
  state.InversePivots = std::move(inv);
  state.LastRow = static_cast<int>(n) - 1;
  state.LeadingRows = static_cast<int>(leading);
  state.LastSolvePooled = pooled;
  return ResolveLDL(state, b, x);
}

bool ResolveLDL(const LDLState& state, const arofdoubleM& b, arofdoubleM& x) {
  const ararofdoubleM* a = state.FactoredMatrix;
  if (a == nullptr || a->size() != state.InversePivots.size() || !IsSquareSystem(*a, b)) return false;
  SubstituteInto(*a, state.InversePivots, b, x);
  return true;
}

}  // namespace pelvanor

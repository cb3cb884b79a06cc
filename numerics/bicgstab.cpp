/*
 * Solves a square system, or the normal equations of a rectangular one, by BiCGSTAB. Iterate runs
 * the recurrence on an apply callback. SolveBiCGStab passes Products::MatVec; SolveNormalBiCGStab
 * first forms c = A^T b and passes NormalMatVec. Products owns an IterJobs record shared by
 * reference with each TMyThreaditer. RunJobs fills that record and runs the pool, and the workers
 * claim row chunks through an atomic counter.
 */
#include "numerics/bicgstab.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "numerics/lane_dot.h"
#include "numerics/number_text.h"
#include "numerics/worker_pool.h"

namespace pelvanor {
namespace {

// Stops once |r|^2 / |c|^2 falls below this.
constexpr double RelativeStop = 1e-7;
// Stops once the mean squared residual per element, |r|^2 / n, falls below this, even while the
// relative ratio is still large.
constexpr double PerElementStop = 1e-16;

// Vector routines over the length of the first argument; dot products in extended precision.
double DotProduct(const arofdoubleM& a, const arofdoubleM& b) {
  long double s = 0.0L;
  for (size_t i = 0; i < a.size(); ++i) s += static_cast<long double>(a[i]) * b[i];
  return static_cast<double>(s);
}

double SumOfSquares(const arofdoubleM& a) { return DotProduct(a, a); }

void AddScaledArray(arofdoubleM& a, const arofdoubleM& b, double k) {
  for (size_t i = 0; i < a.size(); ++i) a[i] += k * b[i];
}

// Sums only the first m entries, so rows longer than m are allowed; RowsHold guarantees at least
// m.
double RowDotExtended(const arofdoubleM& row, const arofdoubleM& x, size_t m) {
  long double s = 0.0L;
  for (size_t k = 0; k < m; ++k) s += static_cast<long double>(row[k]) * x[k];
  return static_cast<double>(s);
}

enum class Operation { RowProducts = 5, AccumulateTransposed = 6 };

// The data of the product being handed out.
struct IterJobs {
  const ararofdoubleM* a = nullptr;
  size_t columns = 0;
  Operation operation = Operation::RowProducts;
  const arofdoubleM* input = nullptr;
  arofdoubleM* output = nullptr;
  size_t rows = 0;
  size_t chunk = 0;
  size_t jobCount = 0;
  // Reset to 0 by RunJobs before each run; workers fetch_add it to claim job indices.
  std::atomic<size_t> nextJob{0};
  // Each worker writes only its own vector, so the transposed product needs no lock; NormalMatVec
  // sums the vectors afterwards.
  std::vector<arofdoubleM> partial;  // one accumulator of A^T y per worker
};

class TMyThreaditer final : public PoolWorker {
 public:
  TMyThreaditer(int index, IterJobs& jobs) : PoolWorker(index), jobs_(jobs) {}

  void Job() override {
    // Each worker keeps claiming indices until they pass jobCount, so a worker may run several
    // jobs or none.
    for (size_t k = jobs_.nextJob.fetch_add(1); k < jobs_.jobCount; k = jobs_.nextJob.fetch_add(1)) RunJob(k);
  }

 private:
  void RunJob(size_t k) {
    const ararofdoubleM& a = *jobs_.a;
    const arofdoubleM& in = *jobs_.input;
    // With rows = 10 and 4 workers, chunk = 3 and the jobs cover rows 0-2, 3-5, 6-8 and 9. With
    // rows = 2, jobs 2 and 3 start past end and do nothing.
    const size_t end = std::min((k + 1) * jobs_.chunk, jobs_.rows);
    for (size_t j = k * jobs_.chunk; j < end; ++j) {
      if (jobs_.operation == Operation::RowProducts) {
        (*jobs_.output)[j] = LaneDot(a[j].data(), in.data(), jobs_.columns);
      } else {
        // The accumulator is picked by the worker's Index rather than by the job, so all the
        // chunks one worker runs add into one vector.
        arofdoubleM& acc = jobs_.partial[static_cast<size_t>(Index)];
        const double f = in[j];
        for (size_t c = 0; c < jobs_.columns; ++c) acc[c] += f * a[j][c];
      }
    }
  }

  IterJobs& jobs_;
};

// The matrix products of one solve, on a pool or in the calling thread.
class Products {
 public:
  Products(const ararofdoubleM& a, size_t columns, int workerCount) {
    jobs_.a = &a;
    jobs_.columns = columns;
    // With fewer than 2 workers pool_ stays null, and MatVec and NormalMatVec take their serial
    // loops.
    if (workerCount < 2) return;
    jobs_.partial.assign(static_cast<size_t>(workerCount), arofdoubleM(columns, 0.0));
    std::vector<std::unique_ptr<PoolWorker>> workers;
    for (int t = 0; t < workerCount; ++t) workers.push_back(std::make_unique<TMyThreaditer>(t, jobs_));
    pool_ = std::make_unique<WorkerPool>(std::move(workers));
  }

  // y := A x (y sized to the rows).
  void MatVec(const arofdoubleM& x, arofdoubleM& y) {
    const ararofdoubleM& a = *jobs_.a;
    y.resize(a.size());
    if (pool_) {
      RunJobs(Operation::RowProducts, x, &y);
      return;
    }
    // The serial path uses RowDotExtended while the pool path uses LaneDot, so the two paths use
    // different dot routines.
    for (size_t j = 0; j < a.size(); ++j) y[j] = RowDotExtended(a[j], x, jobs_.columns);
  }

  // y := A^T (A z), temp holding A z.
  void NormalMatVec(const arofdoubleM& z, arofdoubleM& temp, arofdoubleM& y) {
    MatVec(z, temp);
    const ararofdoubleM& a = *jobs_.a;
    y.assign(jobs_.columns, 0.0);
    if (pool_) {
      // The partials persist between calls, so they are cleared before each accumulation.
      for (auto& p : jobs_.partial) std::fill(p.begin(), p.end(), 0.0);
      RunJobs(Operation::AccumulateTransposed, temp, nullptr);
      // The partials are read right after Run returns.
      for (const auto& p : jobs_.partial) AddScaledArray(y, p, 1.0);
      return;
    }
    // A^T temp is built as the sum of the rows, each scaled by temp[k].
    for (size_t k = 0; k < a.size(); ++k) AddScaledArray(y, a[k], temp[k]);
  }

 private:
  void RunJobs(Operation op, const arofdoubleM& input, arofdoubleM* output) {
    const size_t workers = static_cast<size_t>(pool_->Size());
    jobs_.operation = op;
    jobs_.input = &input;
    jobs_.output = output;
    jobs_.rows = jobs_.a->size();
    jobs_.chunk = (jobs_.rows + workers - 1) / workers;
    // One job per worker. The chunk is a ceiling division, so these jobs cover every row.
    jobs_.jobCount = workers;
    jobs_.nextJob.store(0);
    pool_->Run();
  }

  IterJobs jobs_;
  std::unique_ptr<WorkerPool> pool_;
};

int WorkerCountOf(const BiCGStabState& state) {
  return state.WorkerCount > 0 ? state.WorkerCount : DefaultWorkerCount();
}

struct Best {
  arofdoubleM x;
  // Starts huge so the first finite ratio is taken. A NaN ratio never compares less, so it is
  // never kept.
  double ratio = 1e30;
  void Offer(const arofdoubleM& candidate, double candidateRatio) {
    if (candidateRatio < ratio) {
      x = candidate;
      ratio = candidateRatio;
    }
  }
};

// BiCGSTAB from x = 0 on the operator apply (y := Op z) for the right-hand side c; returns the
// best iterate. With askBeforeLimit the question is asked after the iteration before the limit.
template <typename Apply>
arofdoubleM Iterate(BiCGStabState& state, const arofdoubleM& c, int maxIter, bool askBeforeLimit, Apply apply) {
  const size_t n = c.size();
  // Starting from x = 0 makes the first residual equal to c, and the first direction p = r.
  arofdoubleM x(n, 0.0), r = c, p = c, v(n, 0.0), s(n, 0.0), t(n, 0.0);
  const arofdoubleM& rHat = c;  // the shadow residual stays the first residual
  Best best{x};
  const double bb = SumOfSquares(c);
  // A zero right-hand side returns the zero vector and avoids dividing by bb below.
  if (bb == 0.0) return best.x;
  long long limit = maxIter;
  // done counts only completed iterations, and limit may grow through the question below.
  for (long long done = 0; done < limit;) {
    apply(p, v);
    const double vr = DotProduct(v, rHat);
    // A zero vr would make alpha infinite. The loop stops and the best iterate so far is returned.
    if (vr == 0.0) break;
    const double rho = DotProduct(r, rHat);
    const double alpha = rho / vr;
    s = r;
    AddScaledArray(s, v, -alpha);
    apply(s, t);
    const double tt = SumOfSquares(t);
    // A zero t leaves omega undefined, so only the half step can be taken.
    if (tt == 0.0) {
      // The half step x + alpha p is the last iterate; it is exact when s = 0.
      AddScaledArray(x, p, alpha);
      best.Offer(x, SumOfSquares(s) / bb);
      break;
    }
    // Omega minimises |s - omega t|.
    const double omega = DotProduct(t, s) / tt;
    AddScaledArray(x, p, alpha);
    AddScaledArray(x, s, omega);
    r = s;
    AddScaledArray(r, t, -omega);
    const double rr = SumOfSquares(r);
    const double ratio = rr / bb;
    best.Offer(x, ratio);
    // With n = 100 and rr = 1e-15, rr / n = 1e-17, which stops the loop whatever the ratio.
    if (ratio < RelativeStop || rr / static_cast<double>(n) < PerElementStop) break;
    // Either zero would divide beta by zero on the next line.
    if (omega == 0.0 || rho == 0.0) break;
    const double rhoNew = DotProduct(r, rHat);
    const double beta = (alpha * rhoNew) / (rho * omega);
    for (size_t i = 0; i < n; ++i) p[i] = r[i] + beta * (p[i] - omega * v[i]);
    ++done;
    // With done = 3 and limit = 10 this is 30. After the limit doubles to 20, done = 9 shows 45.
    state.SolverProgress = static_cast<int>(std::nearbyint(100.0 * static_cast<double>(done) / limit));
    if (state.OnProgress) state.OnProgress(state.SolverProgress);
    // With limit = 10 the question comes at done = 9; Yes makes it 20, and it comes again at 19.
    // With limit = 1, done is already 1 here, so no question is ever asked.
    if (askBeforeLimit && done == limit - 1) {
      const std::string question =
          "Desired accuracy level have not achieved " + FormatNumber(ratio, 0, 1) + " continue calculation? ";
      if (state.AskContinue && state.AskContinue(question)) limit *= 2;
    }
  }
  return best.x;
}

// An empty matrix passes.
bool RowsHold(const ararofdoubleM& a, size_t columns) {
  return std::all_of(a.begin(), a.end(), [&](const arofdoubleM& row) { return row.size() >= columns; });
}

}  // namespace

bool SolveBiCGStab(BiCGStabState& state, const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x, int maxIter) {
  const size_t n = a.size();
  if (b.size() < n || !RowsHold(a, n)) return false;
  // Only the first n values of b are used; b may be longer.
  const arofdoubleM c(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
  if (SumOfSquares(c) == 0.0) {
    x.assign(n, 0.0);
    return true;
  }
  // The pool lives only for this solve and goes when products leaves scope.
  Products products(a, n, WorkerCountOf(state));
  x = Iterate(state, c, maxIter, false, [&](const arofdoubleM& z, arofdoubleM& y) { products.MatVec(z, y); });
  return true;
}

bool SolveNormalBiCGStab(BiCGStabState& state, const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x,
                         int maxIter) {
  const size_t rows = a.size();
  // With no rows, m = 0. c is then empty with a zero sum, so x becomes empty and the call returns
  // true.
  const size_t m = rows == 0 ? 0 : a[0].size();
  if (b.size() < rows || !RowsHold(a, m)) return false;
  state.SolverProgress = 0;
  arofdoubleM c(m, 0.0);
  // Forms c = A^T b as the rows of A weighted by b.
  for (size_t k = 0; k < rows; ++k) AddScaledArray(c, a[k], b[k]);
  if (SumOfSquares(c) == 0.0) {
    x.assign(m, 0.0);
    return true;
  }
  Products products(a, m, WorkerCountOf(state));
  // Holds A z between the two halves of each normal product and is reused across applies.
  arofdoubleM temp;
  x = Iterate(state, c, maxIter, true,
              [&](const arofdoubleM& z, arofdoubleM& y) { products.NormalMatVec(z, temp, y); });
  return true;
}

}  // namespace pelvanor

#include "engine/smoothing_operator.h"

#include <algorithm>

#include "engine/focusing_weight.h"

namespace engine {
namespace {

constexpr int kFocusedMethod = 4;
// Half the step of the central difference of the focusing correction: 5000 = 1 / (2 x 0.0001).
constexpr double kFocusStep = 0.0001;
constexpr double kFocusInverseDoubleStep = 5000.0;
constexpr int kMaxKinds = 14;
// Vectors whose sums one pass over a group's links forms at once.
constexpr int kVectorsAtOnce = 16;

bool Focused(const EngineState& state) { return state.Method == kFocusedMethod; }

// The term before the NormType 0 division for `vectors` vectors in one pool job: values value(t, i)
// of vector t, a per-link factor factor(i, j) of link j of group i and the per-group focusing
// diagonal psi(i), both shared by the vectors; finish(t, i, term) receives the term of group i of
// vector t. Every vector's terms are those of a job on it alone, bit for bit. All are called on
// the pool's threads, finish once per group and vector. Each group's links are read once for up to
// kVectorsAtOnce vectors, whose sums run side by side, each in the order of a job on it alone.
template <class Value, class LinkFactor, class Psi, class Finish>
void ApplyRoughness(EngineState& state, WorkerPool& pool, int vectors, const Value& value, const LinkFactor& factor,
                    const Psi& psi, const Finish& finish) {
  InversionState& inv = state.Inversion;
  const RobustWeightSet& R = inv.RobustWeights[state.ActiveField];
  const int groups = inv.GroupCount;
  const bool robust = inv.RobustWeightsReady && R[0].size() == static_cast<std::size_t>(groups);
  const double e = state.TermEpsilon, sharpness = state.Sharpness;
  const auto& links = inv.SmoothingLinks;
  if (state.NormType == 0) {
    pool.RunJob(WorkerJob::JobSmoothingOperator, groups, [&](const JobChunk& c) {
      for (int i = c.first; i <= c.last; ++i) {
        const auto& own = links[i];
        const double p = psi(i);
        for (int first = 0; first < vectors; first += kVectorsAtOnce) {
          const int batch = std::min(kVectorsAtOnce, vectors - first);
          double weights = 0.0, neighbours[kVectorsAtOnce] = {};
          for (std::size_t j = 0; j < own.size(); ++j) {
            const double wu = own[j].weight * factor(i, j);
            weights += wu;
            for (int b = 0; b < batch; ++b) neighbours[b] += wu * value(first + b, own[j].group);
          }
          for (int b = 0; b < batch; ++b) {
            double out = value(first + b, i) * (weights + e + sharpness * p) - neighbours[b];
            if (robust) out *= R[0][i];
            finish(first + b, i, out);
          }
        }
      }
    });
    return;
  }

  // Per kind k: t = D_k v, then out = sum over the kinds of D_k^T t. The first stage forms the
  // link factors and the diagonal of every group and kind, and t of every vector (stored with the
  // vectors innermost: term[(group x kinds + kind) x vectors + vector]); the second
  // gathers, for every group n, vector and kind in turn, -w u t_i of each link i -> n in ascending
  // i and t_n times its diagonal where i passes n, the order in which a serial pass over the groups
  // would scatter them.
  const int kinds = SmoothingKindCount(state);
  if (!SmoothingLinkTablesFit(inv.SmoothingTables, links, kinds))
    inv.SmoothingTables = BuildSmoothingLinkTables(links, kinds);
  const SmoothingLinkTables& tables = inv.SmoothingTables;
  std::vector<double>& linkFactor = inv.SmoothingLinkFactor;
  std::vector<double>& term = inv.SmoothingKindTerm;
  std::vector<double>& diagonal = inv.SmoothingKindDiagonal;
  const std::size_t keys = static_cast<std::size_t>(groups) * kinds;
  linkFactor.resize(static_cast<std::size_t>(tables.linkStart.back()));
  term.resize(keys * static_cast<std::size_t>(vectors));
  diagonal.resize(keys);
  const JobStage stages[] = {
      {groups, kJobChunks,
       [&](const JobChunk& c) {
         for (int i = c.first; i <= c.last; ++i) {
           double weights[kMaxKinds] = {};
           const auto& own = links[i];
           const std::size_t firstLink = static_cast<std::size_t>(tables.linkStart[i]);
           for (std::size_t j = 0; j < own.size(); ++j) {
             const double wu = own[j].weight * factor(i, j);
             linkFactor[firstLink + j] = wu;
             const int k = own[j].kind;
             if (k >= 1 && k <= kinds) weights[k - 1] += wu;
           }
           const double p = psi(i);
           const std::size_t key = static_cast<std::size_t>(i) * kinds;
           for (int k = 0; k < kinds; ++k) diagonal[key + k] = weights[k] + e / kinds + sharpness * p / kinds;
           for (int first = 0; first < vectors; first += kVectorsAtOnce) {
             const int batch = std::min(kVectorsAtOnce, vectors - first);
             double neighbours[kMaxKinds][kVectorsAtOnce];
             for (int k = 0; k < kinds; ++k) std::fill_n(neighbours[k], batch, 0.0);
             for (std::size_t j = 0; j < own.size(); ++j) {
               const int k = own[j].kind;
               if (k < 1 || k > kinds) continue;
               const double wu = linkFactor[firstLink + j];
               for (int b = 0; b < batch; ++b) neighbours[k - 1][b] += wu * value(first + b, own[j].group);
             }
             for (int k = 0; k < kinds; ++k) {
               double* kindTerm = &term[(key + k) * vectors + first];
               for (int b = 0; b < batch; ++b) {
                 kindTerm[b] = value(first + b, i) * diagonal[key + k] - neighbours[k][b];
                 if (robust) kindTerm[b] *= R[k + 1][i];
               }
             }
           }
         }
       }},
      {groups, kJobChunks, [&](const JobChunk& c) {
         const auto termOf = [&](std::size_t key, int first) { return &term[key * vectors + first]; };
         for (int n = c.first; n <= c.last; ++n)
           for (int first = 0; first < vectors; first += kVectorsAtOnce) {
             const int batch = std::min(kVectorsAtOnce, vectors - first);
             double out[kVectorsAtOnce] = {};
             for (int k = 0; k < kinds; ++k) {
               const std::size_t key = static_cast<std::size_t>(n) * kinds + k;
               const double* own = termOf(key, first);
               bool ownAdded = false;
               for (std::int32_t l = tables.incomingStart[key]; l < tables.incomingStart[key + 1]; ++l) {
                 const IncomingLink& in = tables.incoming[static_cast<std::size_t>(l)];
                 if (!ownAdded && in.source > n) {
                   for (int b = 0; b < batch; ++b) out[b] += own[b] * diagonal[key];
                   ownAdded = true;
                 }
                 const double wu = linkFactor[static_cast<std::size_t>(in.link)];
                 const double* source = termOf(static_cast<std::size_t>(in.source) * kinds + k, first);
                 for (int b = 0; b < batch; ++b) out[b] -= wu * source[b];
               }
               if (!ownAdded)
                 for (int b = 0; b < batch; ++b) out[b] += own[b] * diagonal[key];
             }
             for (int b = 0; b < batch; ++b) finish(first + b, n, out[b]);
           }
       }}};
  pool.RunJob(WorkerJob::JobSmoothingOperator, stages);
}

// psi_i = W(r_i, at_i) for the focused method, else 0.
double FocusDiagonal(const EngineState& state, const arofsinglem& at, int i) {
  return Focused(state) ? FocusingWeight(state, state.Inversion.ReferenceVector[state.ActiveField][i], at[i]) : 0.0;
}

}  // namespace

void BuildSmoothingOperator(EngineState& state, WorkerPool& pool) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  arofsinglem& gradient = inv.SmoothingGradient[f];
  gradient.assign(groups, 0.0f);
  if (!inv.SmoothingTermOn) return;

  const arofsinglem& x = inv.GroupVector[f];
  const arofsinglem& r = inv.ReferenceVector[f];
  const bool focused = Focused(state);
  // The uncorrected focusing weight W(x_i, x_n) of a link (1 without focusing).
  const auto plain = [&](int i, std::size_t j) {
    return focused ? FocusingWeight(state, x[i], x[inv.SmoothingLinks[i][j].group]) : 1.0;
  };
  pool.RunJob(WorkerJob::JobSmoothingOperator, inv.GroupCount, [&](const JobChunk& c) {
    for (int i = c.first; i <= c.last; ++i)
      for (std::size_t j = 0; j < inv.SmoothingLinks[i].size(); ++j) {
        SmoothingLink& l = inv.SmoothingLinks[i][j];
        if (!focused) {
          l.focus[f] = 1.0;
          continue;
        }
        const double xn = x[l.group];
        const double slope = FocusingWeight(state, x[i], xn + kFocusStep) - FocusingWeight(state, x[i], xn - kFocusStep);
        l.focus[f] = plain(i, j) + ((static_cast<double>(x[i]) - r[i]) - (xn - r[l.group])) * kFocusInverseDoubleStep * slope;
      }
  });

  const auto y = [&](int, int i) { return static_cast<double>(x[i]) - r[i]; };
  const auto psi = [&](int i) { return FocusDiagonal(state, x, i); };
  ApplyRoughness(state, pool, 1, y, plain, psi, [&](int, int i, double g) {
    gradient[i] = static_cast<float>(state.NormType == 0 ? g / inv.GroupWeight[f][i] : g);
  });
}

void ApplySmoothingOperator(EngineState& state, WorkerPool& pool, const arofsinglem& p, double lambda,
                            arofsinglem& out) {
  ApplySmoothingOperators(state, pool, {{&p, lambda, &state.Inversion.LimitStepFactor[state.ActiveField], &out}});
}

void ApplySmoothingOperators(EngineState& state, WorkerPool& pool, const std::vector<SmoothingProduct>& products) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  for (const SmoothingProduct& product : products) product.out->assign(groups, 0.0f);
  if (!inv.SmoothingTermOn) {
    for (const SmoothingProduct& product : products)
      for (std::size_t i = 0; i < groups; ++i) (*product.out)[i] = static_cast<float>(product.lambda * (*product.p)[i]);
    return;
  }
  const bool focused = Focused(state);
  const auto stored = [&](int i, std::size_t j) { return focused ? inv.SmoothingLinks[i][j].focus[f] : 1.0; };
  const auto value = [&](int t, int i) { return static_cast<double>((*products[t].p)[i]); };
  const auto psi = [&](int i) { return FocusDiagonal(state, inv.IterationStartVector[f], i); };
  const int vectors = static_cast<int>(products.size());
  ApplyRoughness(state, pool, vectors, value, stored, psi, [&](int t, int i, double v) {
    const SmoothingProduct& product = products[t];
    if (state.NormType == 0) {
      const double weight = inv.GroupWeight[f][i];
      v = state.LimitBased ? v / (weight * (*product.stepFactors)[i]) : v / weight;
    }
    float& out = (*product.out)[i];
    out = static_cast<float>(v);
    out = static_cast<float>(product.lambda * out);
  });
}

}  // namespace engine

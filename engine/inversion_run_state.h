#pragma once
// The state of one running inversion that the driver, the smoothing-factor search and the update
// equations share: the iteration counters, the progress counter of the step lines, the stop flag,
// the current misfit and the per-field copies of models and vectors that every trial update starts
// from. Reset at the start of every inversion task; main thread only.

#include <array>
#include <cstdint>

#include "engine/aligned_array.h"
#include "exchange/double_record.h"

namespace engine {

struct InversionRunState {
  int IterationNumber = 0;   // the current iteration, 1 for the first
  int RangeIterations = 1;   // iterations that take the smoothing range from the matrix
  int IterationLimit = 0;    // IterationLimit of the task at the start
  int TotalSteps = 1;        // progress: ProgressSteps / TotalSteps x 100
  double ProgressSteps = 0;
  bool StopSeen = false;     // a stop request was seen
  int PrimaryField = 0;      // ActiveField at the start
  double Misfit = 123456789.0;          // the current misfit (MissingValue until the first)
  double ActiveSmoothingFactor = 0.0;   // the factor of the update in progress

  std::array<exchange::Array3<double>, 2> IterationStartModel;  // ModelValues at the start of the iteration
  std::array<arofsinglem, 2> PreviousVector;  // the group vector of the previous model
  std::array<arofsinglem, 2> RightHandSide;   // of the update equations, per group
  arofsinglem UpdateVector;                   // the solution of the update equations, per group

  // Passes over the active field's sensitivity matrix (products, responses, range), and the
  // vectors those passes carried (a pass may apply the matrix to several vectors), for benchmarks.
  std::int64_t MatrixPasses = 0;
  std::int64_t MatrixPassVectors = 0;

  void CountMatrixPasses(std::int64_t passes, std::int64_t vectorsPerPass = 1) {
    MatrixPasses += passes;
    MatrixPassVectors += passes * vectorsPerPass;
  }
};

}  // namespace engine

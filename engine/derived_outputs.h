#pragma once
// The extra results of an inversion's final model, asked for by a task whose
// `DerivedOutputRequest` is not -1: the x derivative (tag 1), the vertical derivative (tag 3) and,
// for the magnetic field, the field reduced to the pole (tag 4) at the field's points, each
// computed from the final model and published as its own result.

#include <functional>

#include "engine/task_runners.h"

namespace engine {

// PublishDerivedOutputs: for ActiveField, cuts the points after the last one whose tag is 0, 5, 6
// or 7 (the first point always stays), then for each extra result sets every tag, rebuilds the
// matrix for those tags, computes the responses (with `InfiniteBorders`) and calls publish. The
// reduction to the pole computes the vertical field of a vertical inducing field (inclination
// `TaskSettings`[5] = 90, declination [1] = 0, azimuth [3] = 0) with tag 0 and publishes it with
// tag 4. A result whose matrix does not fit in memory is left out (answered by
// AnswerNotEnoughMemory, which releases the matrices and the inversion state). Afterwards the
// points and `TaskSettings` are as before and the field's matrix, built for other tags, is
// released, so the next task rebuilds it from the held mesh instead of reusing it. Main thread
// only; the matrix builds run on the pool.
void PublishDerivedOutputs(EngineContext& context, const std::function<void()>& publish);

}  // namespace engine

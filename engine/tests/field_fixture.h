#pragma once
// Test helper: the inducing field the forward-formula tests share.

#include <cmath>
#include <numbers>

#include "engine/field_direction.h"

namespace engine::testing_support {

// Field of inclination 60 and direction angle 20 degrees from x, strength 50000 nT.
inline FieldVectors ReferenceField() {
  const double inc = 60 * std::numbers::pi / 180, dir = 20 * std::numbers::pi / 180;
  FieldVectors f;
  f.l = std::cos(dir) * std::cos(inc);
  f.m = std::sin(dir) * std::cos(inc);
  f.n = std::sin(inc);
  f.Lm = f.l * 5;
  f.Mm = f.m * 5;
  f.Nm = f.n * 5;
  return f;
}

}  // namespace engine::testing_support

#pragma once
// Arithmetic on complexM values (complex numbers and 2D plan vectors). Pure functions.

#include <cmath>

#include "numerics/arrays.h"

namespace pelvanor {

constexpr complexM MakeComplex(double re, double im) { return {re, im}; }
// Modulus sqrt(re^2 + im^2), formed directly (no scaling against overflow).
inline double ComplexAbs(complexM c) { return std::sqrt(c.re * c.re + c.im * c.im); }
constexpr complexM AddComplex(complexM a, complexM b) { return {a.re + b.re, a.im + b.im}; }
constexpr complexM SubComplex(complexM a, complexM b) { return {a.re - b.re, a.im - b.im}; }
constexpr complexM ScaleComplex(complexM c, double k) { return {k * c.re, k * c.im}; }
// The same product as ScaleComplex with the factor second.
constexpr complexM MulComplexReal(complexM c, double k) { return {c.re * k, c.im * k}; }

}  // namespace pelvanor

#pragma once
// Observation points of the two fields (0 magnetic, 1 gravity) and the mesh stations that carry
// no data.

#include <array>
#include <cstdint>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {

inline constexpr int kFieldCount = 2;  // 0 magnetic, 1 gravity
inline constexpr int kMagneticField = 0;
inline constexpr int kGravityField = 1;

// Slot numbers of an observation point. Units: metres for positions (z positive downwards, like
// the mesh depths), nT or mGal for field values, per metre for derivatives. MissingValue marks an
// unset observed value, own sensor height or derivative.
enum ObsSlot : int {
  kSlotX = 0,
  kSlotY = 1,
  kSlotObserved = 2,
  kSlotCalculated = 3,
  kSlotZ = 4,               // z as given with the data
  kSlotSurface = 5,         // surface level under the point
  kSlotPosition = 6,        // position along its survey line
  kSlotFirstObserved = 7,   // restore copy of the observed value
  kSlotOwnHeight = 8,       // own sensor height above the surface (non-negative), or MissingValue
  kSlotDerivativeX = 9,
  kSlotDerivativeY = 10,
  kSlotDerivativeZ = 11,
  kSlotReducedToPole = 12,
  kSlotEquivalentLayer = 13,
  kSlotLine = 14,           // survey line number, a signed 32-bit integer
  kSlotWeight = 15,
};
inline constexpr int kObsSlotCount = 16;

// One observation point: sixteen 8-byte slots. Slot 14 carries a signed 32-bit integer; it is held
// as the exactly representable double of that integer, which is also how every file of the
// program stores it, so LineNumber/SetLineNumber are the only accessors it needs.
struct obspoint {
  std::array<double, kObsSlotCount> slot{};

  double& operator[](int i) { return slot[static_cast<std::size_t>(i)]; }
  double operator[](int i) const { return slot[static_cast<std::size_t>(i)]; }
  std::int32_t LineNumber() const { return static_cast<std::int32_t>(slot[kSlotLine]); }
  void SetLineNumber(std::int32_t line) { slot[kSlotLine] = line; }
  bool operator==(const obspoint&) const = default;
};
static_assert(sizeof(obspoint) == kObsSlotCount * 8, "sixteen 8-byte slots");

// A new point at (x, y) with the program's defaults: no observed value, no own sensor height, no
// derivatives, weight 1, everything else 0.
obspoint NewObsPoint(double x, double y);

// The points of one field, in file or creation order.
using tdata = std::vector<obspoint>;

// The points of both fields, [0] magnetic and [1] gravity; either may be empty.
using ObsPointSets = std::array<tdata, kFieldCount>;

}  // namespace pelvanor::data

/*
 * Builds a new observation point at (x, y): unset values are MissingValue, the weight is 1, and
 * the other slots stay zero.
 */
#include "data/obs_point.h"

namespace pelvanor::data {

obspoint NewObsPoint(double x, double y) {
  obspoint p;
  p[kSlotX] = x;
  p[kSlotY] = y;
  for (int s : {kSlotObserved, kSlotFirstObserved, kSlotOwnHeight, kSlotDerivativeX, kSlotDerivativeY,
                kSlotDerivativeZ})
    p[s] = MissingValue;
  p[kSlotWeight] = 1.0;
  return p;
}

}  // namespace pelvanor::data

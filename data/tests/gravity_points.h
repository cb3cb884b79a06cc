#pragma once
// Observation points with values for the tests of the data operators.

#include "data/data_state.h"
#include "data/obs_settings.h"

namespace pelvanor::data::test {

// A point with an observed value (and its restore copy) over the given surface level.
inline obspoint ValuedPoint(double x, double y, double value, double surface = 0) {
  obspoint p = NewObsPoint(x, y);
  p[kSlotObserved] = p[kSlotFirstObserved] = value;
  p[kSlotSurface] = surface;
  return p;
}

// Gravity points measured on the surface: each sensor depth is the point's surface level.
inline DataState GravityAtSurface(tdata points) {
  DataState data;
  LoadObsSettings(data.ObsSettings, {});
  data.ObsSettings[11] = 0;
  data.ObsSettings[18] = 0;
  data.ObsPoints[kGravityField] = std::move(points);
  return data;
}

}  // namespace pelvanor::data::test

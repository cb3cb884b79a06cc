#pragma once
// The observation data of a project: the points of both fields, the extra mesh stations and the
// observation settings. Owned by the application and passed by reference; GUI thread only.

#include "data/obs_point.h"
#include "numerics/arrays.h"

namespace pelvanor::data {

struct DataState {
  // [0] magnetic, [1] gravity points.
  ObsPointSets ObsPoints;
  // Mesh stations without data: x, y and z (z MissingValue when unknown); value and integer 0.
  aroffloat3dM ExternalPoints;
  // The observation settings (see obs_settings.h); empty until the first data load or the first
  // showing of the "Observation settings" dialog.
  arofdoubleM ObsSettings;
  // Solutions of the Euler deconvolution, each x, y, z, value and window error in percent;
  // refilled by every "Calculate" of its tool window. EulerMaxLevel: the largest value over them
  // (0 when there are none).
  ararofdoubleM EulerSolutions;
  // One flag per point of the active field: false keeps the point out of the centres of the
  // smoothing operator and the other radial-basis interpolants; rebuilt by each command.
  arofboolM ProcessingPointMask;
  double EulerMaxLevel = 0.0;
};

}  // namespace pelvanor::data

#pragma once
// Estimators of the number of survey lines across each axis of the mesh frame, and their
// reconciliation into cell steps and admissible division ranges.
//
// All of them read the stations' mesh-frame coordinates (u, v) from the x, y fields of
// MeshStations, as the survey analysis leaves them. umin..vmax are the frame extents over all
// stations. Rounding is to nearest, halves to even. GUI thread only; no messages.

#include "mesh/mesh_state.h"

namespace pelvanor::mesh {

// The mesh types of the mesh constructor ("Mesh type" box).
enum class MeshType { Regular, General, OneLine };

// The triangle-spacing estimate when it cannot be formed.
inline constexpr int kNoTriangleEstimate = -1000;

// Median spacing of the station triangulation's edges across each axis: nu = round(Ru / median
// u spacing), nv likewise. kNoTriangleEstimate for both when the triangulation has fewer than
// 0.9 (vertices - 1) triangles, and for an axis whose spacings are all 0.
void TriangleLineCounts(const MeshState& state, int& nu, int& nv, double umin, double umax,
                        double vmin, double vmax);

// Orders the indices 0..n-1 by ascending value, equal values in ascending index.
void SortIndexByValue(const arofdoubleM& values, arofintM& order);

// Dominant peaks of the real part of the spectrum (coefficients 0..350 of the real FFT) of a
// 1024-value density, smoothed by an Akima spline. candidates receives the whole-number
// positions of the (at most 3) strongest peaks, strongest first (floor and ceil of a fractional
// one). Returns the rounded position of the strongest peak, 1 when there is none.
int FindSpectralPeaks(const arofdoubleM& density, arofintM& candidates);

// Spectrum estimates: FindSpectralPeaks of a kernel-smoothed station density along u, then v.
void SpectralLineCounts(const MeshState& state, int& nu, int& nv, arofintM& uCandidates,
                        arofintM& vCandidates, double umin, double umax, double vmin, double vmax);

// Occupancy estimates: the bin count 2..250 whose bins are most evenly and fully occupied.
void OccupancyLineCounts(const MeshState& state, int& nu, int& nv, double umin, double umax,
                         double vmin, double vmax);

// Cell step and admissible division range of one axis.
struct AxisReconciliation {
  double step = 0;
  int low = 0, high = 0;
};

// Reconciles the triangle-spacing (t), spectrum (s) and occupancy (o) estimates of one axis of
// extent r (metres): agreeing estimates give the step and range directly; otherwise a doubled
// count between two of them is looked for; else the two closest estimates are combined.
AxisReconciliation ReconcileAxisCounts(int t, int s, int o, double r, MeshType meshType);

// Result of the reconciliation of the three estimators.
struct LineCountReconciliation {
  int nu = 0, nv = 0;                            // division numbers (1 for a zero step)
  arofintM uCandidates, vCandidates;             // from the spectrum
  double stepU = 0, stepV = 0;                   // cell steps in metres
  int uLow = 0, uHigh = 0, vLow = 0, vHigh = 0;  // admissible division ranges
};

// Runs the triangle-spacing, spectrum and occupancy estimators and reconciles them per axis.
LineCountReconciliation ReconcileLineCounts(const MeshState& state, MeshType meshType, double umin,
                                            double umax, double vmin, double vmax);

}  // namespace pelvanor::mesh

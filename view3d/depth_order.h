#pragma once
// Depth ordering and screen geometry of the 3D view: model points into OpenGL space, their
// window positions through the drawing's projection, the screen area of a quad, the winding of
// a projected triangle, triangle normals, and the order of many points by window depth.
// Pure functions, thread-safe.

#include "numerics/arrays.h"
#include "view3d/scene_projection.h"

namespace pelvanor {

// The OpenGL-space point of model point p (x, y, z depth down): (B(x), -L(z), -D(y)); value and
// tag 0.
float3d ModelToGLPoint(const SceneProjection& proj, const float3d& p);

// The window depth (0 near .. 1 far) of the OpenGL-space point q.
double WindowDepthOf(const SceneProjection& proj, const float3d& q);

// Window x, y (origin bottom-left) and depth of the OpenGL-space point q into w.x, w.y, w.z.
void WindowPointOf(const SceneProjection& proj, const float3d& q, float3d& w);

// The area of the quad A, B, C, D from the x and y of window points: the areas of the
// triangles (A, C, D) and (A, B, C), each by its absolute cross product / 2.
double QuadScreenArea(const float3d& A, const float3d& B, const float3d& C, const float3d& D);

// (P1 - P0) x (P2 - P0) > 0 in x, y: counter-clockwise in a y-up frame.
bool IsCounterClockwise(const float3d& P0, const float3d& P1, const float3d& P2);

// n = (P0 - P1) x (P2 - P1) / |...|. A degenerate triangle (zero cross product) gives (0, 0, 1).
void TriangleNormal(arofdoubleM& n, const double P0[3], const double P1[3], const double P2[3]);

// v = (x, y, z).
void SetVector3(arofdoubleM& v, double x, double y, double z);

// The point indices by ascending value field (window depth), nearest first; equal depths keep
// index order. Up to 100 points by DepthOrderSmall, more by blocks of s = ceil(n^(1/3)) points
// grouped by s blocks with repeated minimum extraction. Points whose depth is NaN or >= 1e30
// come last, in index order.
void DepthOrder(const aroffloat3dM& points, arofintM& order);

// The same by bubble sort.
void DepthOrderSmall(const aroffloat3dM& points, arofintM& order);

}  // namespace pelvanor

#include "view3d/scene_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelvanor {

namespace {

using Mat4 = std::array<double, 16>;  // column-major

Mat4 Identity() {
  Mat4 m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + rr] * b[c * 4 + k];
      r[c * 4 + rr] = s;
    }
  return r;
}

Mat4 Translation(double x, double y, double z) {
  Mat4 m = Identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

Mat4 Scaling(double s) {
  Mat4 m = Identity();
  m[0] = m[5] = m[10] = s;
  return m;
}

Mat4 RotationX(double degrees) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  Mat4 m = Identity();
  m[5] = c;
  m[6] = s;
  m[9] = -s;
  m[10] = c;
  return m;
}

Mat4 RotationY(double degrees) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  Mat4 m = Identity();
  m[0] = c;
  m[2] = -s;
  m[8] = s;
  m[10] = c;
  return m;
}

Mat4 Frustum(double l, double r, double b, double t, double n, double f) {
  Mat4 m{};
  m[0] = 2 * n / (r - l);
  m[5] = 2 * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -1.0;
  m[14] = -2 * f * n / (f - n);
  return m;
}

// Start and scale of an axis mapping [lo, hi] onto [p0, p0 + length] pixels.
void AxisMap(double lo, double hi, double p0, double length, double& start, double& scale,
             double& min) {
  const double a = std::min(lo, hi), b = std::max(lo, hi);
  min = a;
  if (b > a) {
    start = p0;
    scale = length / (b - a);
  } else {
    start = p0 + length / 2;
    scale = 0.0;
  }
}

}  // namespace

SceneProjection MakeSceneProjection(const View3DState& state, int width, int height) {
  SceneProjection p;
  const double w = std::max(width, 1), h = std::max(height, 1);
  p.Viewport = {0, 0, static_cast<int>(w), static_cast<int>(h)};
  p.CanvasHeight = h;
  // The box fills 60% of the window across and down; its depth is the smaller of the two. With
  // equal scales the left and depth axes take the bottom axis's pixels per metre instead.
  const double bottomLength = 0.6 * w;
  double leftLength = 0.6 * h;
  double depthLength = std::min(bottomLength, leftLength);
  const View3DAxes& a = state.Axes;
  const double xSpan = std::abs(a.BottomMax - a.BottomMin);
  if (state.EqualAxisScales && xSpan > 0.0) {
    const double pixelsPerMetre = bottomLength / xSpan;
    leftLength = pixelsPerMetre * std::abs(a.LeftMax - a.LeftMin);
    depthLength = std::min(pixelsPerMetre * std::abs(a.DepthMax - a.DepthMin), EqualScaleDepthLimit);
  }
  p.BoxLeft = (w - bottomLength) / 2;
  p.BoxRight = p.BoxLeft + bottomLength;
  p.BoxTop = (h - leftLength) / 2;
  p.BoxBottom = p.BoxTop + leftLength;
  p.BoxDepth = depthLength;
  AxisMap(a.BottomMin, a.BottomMax, p.BoxLeft, bottomLength, p.BottomStart, p.BottomScale, p.BottomMin);
  AxisMap(a.LeftMin, a.LeftMax, p.BoxTop, leftLength, p.LeftStart, p.LeftScale, p.LeftMin);
  AxisMap(a.DepthMin, a.DepthMax, 0.0, depthLength, p.DepthStart, p.DepthScale, p.DepthMin);

  // OpenGL space: the box centre c; the eye looks down -z at the window centre from distance e.
  const double cx = w / 2, cy = -h / 2, cz = -depthLength / 2;
  const double perspective = std::clamp(state.Camera.Perspective, 1.0, 100.0);
  const double e = std::max(w, h) * 100.0 / perspective;
  const double zoom = std::max(state.Camera.Zoom, 1.0) / 100.0;
  // v_eye = R S (v - c) + (0, 0, -e), then shifted so that the window centre is on the axis.
  Mat4 mv = Translation(0.0, 0.0, -e);
  mv = Multiply(mv, RotationX(360.0 - state.Camera.Elevation));
  mv = Multiply(mv, RotationY(360.0 - state.Camera.Rotation));
  mv = Multiply(mv, Scaling(zoom));
  mv = Multiply(mv, Translation(-cx, -cy, -cz));
  p.ModelView = mv;
  // At distance e the frustum spans exactly the window: with no turn and zoom 100 a point in
  // the plane through the box centre keeps its canvas pixel position. Near and far planes
  // enclose the turned and zoomed box.
  const double reach = zoom * std::sqrt(w * w + h * h + depthLength * depthLength);
  const double n = std::max(1.0, e - reach), f = e + reach;
  p.Projection = Frustum(-w / 2 * n / e, w / 2 * n / e, -h / 2 * n / e, h / 2 * n / e, n, f);
  return p;
}

bool ProjectToWindow(const SceneProjection& proj, double x, double y, double z, double w[3]) {
  const auto& m = proj.ModelView;
  const auto& q = proj.Projection;
  const double in[4] = {x, y, z, 1.0};
  double eye[4], clip[4];
  for (int r = 0; r < 4; ++r) eye[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
  for (int r = 0; r < 4; ++r) clip[r] = q[r] * eye[0] + q[4 + r] * eye[1] + q[8 + r] * eye[2] + q[12 + r] * eye[3];
  if (clip[3] == 0.0) return false;
  const double nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
  w[0] = proj.Viewport[0] + proj.Viewport[2] * (nx + 1) / 2;
  w[1] = proj.Viewport[1] + proj.Viewport[3] * (ny + 1) / 2;
  w[2] = (nz + 1) / 2;
  return true;
}

}  // namespace pelvanor

#pragma once
// A recorded scene for the display-mode tests: a recording canvas, a view state, a three-colour
// section scale and helpers that read the recorded primitives back.

#include <algorithm>
#include <vector>

#include "recording_backend.h"
#include "test_models.h"
#include "view3d/gl_canvas.h"
#include "view3d/scene.h"
#include "view3d/scene_projection.h"
#include "view3d/section_colours.h"
#include "view3d/view3d_state.h"

namespace pelvanor::testing {

// The filled quads of a recording: their four OpenGL-space corners and fill colour.
struct Quad {
  float3d P[4];
  double R, G, B, A;
};

inline std::vector<Quad> FilledQuads(const RecordingBackend& gl) {
  std::vector<Quad> quads;
  double colour[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < gl.Calls.size(); ++i) {
    const GLCall& c = gl.Calls[i];
    if (c.Op == "Color") std::copy_n(&c.A, 4, colour);
    if (c.Op != "Begin" || c.A != int(GLPrimitive::Quads)) continue;
    Quad q{};
    int v = 0;
    for (size_t j = i + 1; j < gl.Calls.size() && gl.Calls[j].Op != "End"; ++j) {
      const GLCall& d = gl.Calls[j];
      if (d.Op == "Vertex" && v < 4) q.P[v++] = float3d{d.A, d.B, d.C, 0, 0};
    }
    q.R = colour[0];
    q.G = colour[1];
    q.B = colour[2];
    q.A = colour[3];
    if (v == 4) quads.push_back(q);
  }
  return quads;
}

// Palette of three colours: entry 0 (maximum) red, 1 green, 2 (minimum) blue.
inline SectionColourScale ThreeColours(double lo, double hi) {
  SectionColourScale c;
  c.ColorMin = lo;
  c.ColorMax = hi;
  c.Palette = {MakeTColor(255, 0, 0), MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)};
  c.DisplayModelMesh = false;
  return c;
}

struct Scene {
  RecordingBackend gl;
  TGLCanvas canvas{gl};
  View3DState state;
  SectionColourScale colours = ThreeColours(0, 2);
  SceneFrame Draw(SmallModel& m, int width = 400) {
    FitAxesToMesh(state, m.Nodes, nullptr);
    const SceneProjection p = MakeSceneProjection(state, width, 300);
    return Draw3DScene(canvas, state, m.View, colours, p);
  }
};

// The context a mode draws with, for the scene's model and a 400 x 300 window.
inline SceneContext MakeContext(Scene& s, SmallModel& m, SceneProjection& p) {
  FitAxesToMesh(s.state, m.Nodes, nullptr);
  p = MakeSceneProjection(s.state, 400, 300);
  s.canvas.Projection = &p;
  return SceneContext{s.canvas,
                      s.state,
                      m.View,
                      s.colours,
                      p,
                      ModelCellCounts(m.View),
                      ComputeSceneFrame(p, m.View, s.state)};
}

}  // namespace pelvanor::testing

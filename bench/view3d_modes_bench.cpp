// Time per frame of the 3D view's "Inside" mode and time of the isosurface extraction on a model
// of 60 x 60 x 30 cells (a buried block in a depth gradient). The scene is drawn into a backend
// that discards the OpenGL calls, so the figures are the scene's own work (ordering, filtering,
// geometry) without the driver. Usage: view3d_modes_bench [frames]   (default 20)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "view3d/gl_backend.h"
#include "view3d/gl_canvas.h"
#include "view3d/isosurface_builder.h"
#include "view3d/scene.h"
#include "view3d/scene_projection.h"
#include "view3d/section_colours.h"

namespace {

using namespace pelvanor;

// Counts the vertices and drops every call.
class NullBackend : public GLBackend {
 public:
  // Counts across every draw, including the first, untimed-average frame.
  long Vertices = 0;
  void Begin(GLPrimitive) override {}
  void End() override {}
  void Vertex(double, double, double) override { ++Vertices; }
  void Normal(double, double, double) override {}
  void Color(float, float, float, float) override {}
  void TexCoord1(double) override {}
  void TexCoord2(double, double) override {}
  void Enable(GLCap) override {}
  void Disable(GLCap) override {}
  void LineWidth(float) override {}
  void LineStipple(int, uint16_t) override {}
  void ShadeModel(bool) override {}
  void CullFace(bool) override {}
  void DepthMask(bool) override {}
  void PolygonOffset(float, float) override {}
  // Returns a fixed handle of 1 without storing anything.
  unsigned UploadTexture(const std::vector<uint8_t>&, int, int, bool) override { return 1; }
  void BindTexture(bool, unsigned) override {}
  void DeleteTextures(const std::vector<unsigned>&) override {}
  void SetLights(double, double, double, float) override {}
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // At least one frame, so the per-frame average never divides by zero.
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  constexpr int nx = 60, ny = 60, nz = 30;
  // A node lattice of 61 × 61 × 31, spaced 25 m horizontally and 10 m vertically.
  arararoffloat3dM nodes(nx + 1, araroffloat3dM(ny + 1, aroffloat3dM(nz + 1)));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j)
      for (int k = 0; k <= nz; ++k) nodes[i][j][k] = float3d{25.0 * i, 25.0 * j, 10.0 * k, 0, 0};
  // Both cell arrays get identical values.
  std::array<arararofdoubleM, 2> cells;
  for (auto& c : cells) {
    c.assign(nx, ararofdoubleM(ny, arofdoubleM(nz)));
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) {
          // The block spans 20 × 20 × 12 cells in the middle of the model.
          const bool block = i >= 20 && i < 40 && j >= 20 && j < 40 && k >= 8 && k < 20;
          // Inside the block, k = 10 gives 80 + 5 = 85; outside it gives 5. Outside values stay at
          // or below 14.5 (k = 29), and inside values are at least 84 (k = 8).
          c[i][j][k] = (block ? 80.0 : 0.0) + k * 0.5;
        }
  }
  View3DModel model;
  model.ModelNodes = &nodes;
  model.CellValues = &cells;

  View3DState state;
  Init3DView(state);
  FitAxesToMesh(state, nodes, nullptr);
  state.OpacityTable[0] = {{0, 10}, {40, 10}, {60, 100}, {100, 100}};
  SectionColourScale colours;
  colours.ColorMin = 0;
  colours.ColorMax = 100;
  MakePalette(100, {MakeTColor(255, 0, 0), MakeTColor(0, 0, 255)}, colours.Palette);
  state.Colours = colours;
  // The projection is for a 1024 × 768 viewport.
  const SceneProjection proj = MakeSceneProjection(state, 1024, 768);
  NullBackend gl;
  TGLCanvas canvas(gl);

  // Mode 1 is the "Inside" mode timed here.
  state.View3DMode = 1;
  auto start = std::chrono::steady_clock::now();
  Draw3DScene(canvas, state, model, colours, proj);  // builds the cell-centre cache
  // The first frame is timed on its own, so building the cache does not weigh on the per-frame
  // average.
  const double first = Seconds(start);
  start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) Draw3DScene(canvas, state, model, colours, proj);
  const double inside = Seconds(start) / frames;
  std::printf(
      "\"Inside\" on %d x %d x %d cells: %.1f ms per frame (first frame %.1f ms), %.0f frames/s, "
      "%ld vertices per frame\n",
      nx, ny, nz, inside * 1e3, first * 1e3, 1.0 / inside, gl.Vertices / (frames + 1));

  // Levels 25, 50 and 75 all fall in the jump between outside cells (at most 14.5) and block cells
  // (at least 84).
  state.IsosurfaceEnabled = {true, true, true};
  state.IsosurfaceValues = {25.0, 50.0, 75.0};
  start = std::chrono::steady_clock::now();
  // Node values are built once, timed apart, and shared by all three extractions.
  const arararofdoubleM values = BuildIsosurfaceNodeValues(model, state, state.IsosurfaceSmoothness);
  const double nodeTime = Seconds(start);
  start = std::chrono::steady_clock::now();
  for (int s = 0; s < 3; ++s)
    ExtractIsosurface(state.IsosurfacePolygons[s], state.IsosurfaceValues[s], nodes, values, false, nullptr);
  const double extract = Seconds(start);
  size_t polygons = 0;
  // Sums the polygons of the three surfaces for the printed total.
  for (const auto& list : state.IsosurfacePolygons) polygons += list.size();
  std::printf(
      "Isosurfaces on %d x %d x %d cells: node values (smoothness %d) %.1f ms, extraction of 3 "
      "surfaces %.1f ms (%.1f ms each), %zu polygons\n",
      nx, ny, nz, state.IsosurfaceSmoothness, nodeTime * 1e3, extract * 1e3, extract * 1e3 / 3, polygons);
  return 0;
}

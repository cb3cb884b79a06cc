#pragma once
// The immediate-mode OpenGL calls the 3D view's canvas makes, as an interface: the widget
// implements it with a compatibility-profile context, tests record the calls. Vertices and
// normals arrive in OpenGL space (the canvas has already applied its (x, -y, -z) rule).

#include <cstdint>
#include <vector>

namespace pelvanor {

enum class GLPrimitive { Quads, LineLoop, Polygon, Triangles, Lines };
enum class GLCap {
  CullFace, Blend, Texture1D, Texture2D, LineStipple, DepthTest, Multisample, PolygonOffsetFill, AlphaTest
};

class GLBackend {
 public:
  virtual ~GLBackend() = default;
  virtual void Begin(GLPrimitive primitive) = 0;
  virtual void End() = 0;
  virtual void Vertex(double x, double y, double z) = 0;
  virtual void Normal(double x, double y, double z) = 0;
  virtual void Color(float r, float g, float b, float a) = 0;
  virtual void TexCoord1(double s) = 0;
  virtual void TexCoord2(double s, double t) = 0;
  // Enabling Blend also sets the function (source alpha, one minus source alpha); enabling
  // AlphaTest sets its function (alpha greater than 0.9).
  virtual void Enable(GLCap cap) = 0;
  virtual void Disable(GLCap cap) = 0;
  virtual void LineWidth(float width) = 0;
  virtual void LineStipple(int factor, uint16_t pattern) = 0;
  virtual void ShadeModel(bool smooth) = 0;
  // Which faces culling removes: front faces when front is set, else back faces.
  virtual void CullFace(bool front) = 0;
  virtual void DepthMask(bool write) = 0;
  virtual void PolygonOffset(float factor, float units) = 0;
  // Uploads width x height RGBA bytes with mipmaps (1D when oneD), repeat wrapping, linear
  // mipmap minification and modulate mode; returns the texture name (0 = failed).
  virtual unsigned UploadTexture(const std::vector<uint8_t>& rgba, int width, int height, bool oneD) = 0;
  virtual void BindTexture(bool oneD, unsigned name) = 0;
  virtual void DeleteTextures(const std::vector<unsigned>& names) = 0;
  // Light 0 on, positional at (x, y, z) in OpenGL space, with the shininess; light 1 off;
  // two-sided lighting; vertex colours drive the material.
  virtual void SetLights(double x, double y, double z, float shininess) = 0;
  // After SetLights: shows or hides each of the two lights (the second shines from the viewer's
  // side, as bright as the first). A backend that draws without lighting ignores it.
  virtual void ShowLights(bool /*first*/, bool /*second*/) {}
};

}  // namespace pelvanor

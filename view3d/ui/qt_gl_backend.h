#pragma once
// The canvas backend over the widget's compatibility-profile OpenGL context: each call is the
// immediate-mode OpenGL call of the same name. Valid only while that context is current.

#include "view3d/gl_backend.h"

namespace pelvanor {

class QtGLBackend : public GLBackend {
 public:
  void Begin(GLPrimitive primitive) override;
  void End() override;
  void Vertex(double x, double y, double z) override;
  void Normal(double x, double y, double z) override;
  void Color(float r, float g, float b, float a) override;
  void TexCoord1(double s) override;
  void TexCoord2(double s, double t) override;
  void Enable(GLCap cap) override;
  void Disable(GLCap cap) override;
  void LineWidth(float width) override;
  void LineStipple(int factor, uint16_t pattern) override;
  void ShadeModel(bool smooth) override;
  void CullFace(bool front) override;
  void DepthMask(bool write) override;
  void PolygonOffset(float factor, float units) override;
  unsigned UploadTexture(const std::vector<uint8_t>& rgba, int width, int height, bool oneD) override;
  void BindTexture(bool oneD, unsigned name) override;
  void DeleteTextures(const std::vector<unsigned>& names) override;
  void SetLights(double x, double y, double z, float shininess) override;
  void ShowLights(bool first, bool second) override;
};

}  // namespace pelvanor

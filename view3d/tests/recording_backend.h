/*
 * Stands in for OpenGL in tests by turning each backend call into a GLCall entry in Calls, in call
 * order. Each entry keeps the call's name and up to four numeric arguments. Texture uploads also
 * keep their bytes and get names counting up from 1. Tests then read Calls directly or count them
 * with Count and CountOp.
 */
#pragma once
// A GLBackend that records every call, for tests of the canvas and the scene without OpenGL.

#include <string>
#include <vector>

#include "view3d/gl_backend.h"

namespace pelvanor::testing {

struct GLCall {
  std::string Op;  // "Begin", "End", "Vertex", "Normal", "Color", "TexCoord1", ...
  // Arguments a call lacks stay 0. Bools and enums are stored as numbers, so an enum is compared
  // as its int value.
  double A = 0, B = 0, C = 0, D = 0;
};

class RecordingBackend : public GLBackend {
 public:
  std::vector<GLCall> Calls;
  // Names start at 1 and rise with each upload, so an uploaded texture is never given 0.
  unsigned NextName = 1;
  std::vector<std::vector<uint8_t>> Uploads;

  void Begin(GLPrimitive p) override { Add("Begin", static_cast<int>(p)); }
  void End() override { Add("End"); }
  void Vertex(double x, double y, double z) override { Add("Vertex", x, y, z); }
  void Normal(double x, double y, double z) override { Add("Normal", x, y, z); }
  void Color(float r, float g, float b, float a) override { Add("Color", r, g, b, a); }
  void TexCoord1(double s) override { Add("TexCoord1", s); }
  void TexCoord2(double s, double t) override { Add("TexCoord2", s, t); }
  void Enable(GLCap c) override { Add("Enable", static_cast<int>(c)); }
  void Disable(GLCap c) override { Add("Disable", static_cast<int>(c)); }
  void LineWidth(float w) override { Add("LineWidth", w); }
  void LineStipple(int f, uint16_t p) override { Add("LineStipple", f, p); }
  void ShadeModel(bool smooth) override { Add("ShadeModel", smooth); }
  void CullFace(bool front) override { Add("CullFace", front); }
  void DepthMask(bool write) override { Add("DepthMask", write); }
  void PolygonOffset(float factor, float units) override { Add("PolygonOffset", factor, units); }
  unsigned UploadTexture(const std::vector<uint8_t>& rgba, int w, int h, bool oneD) override {
    Uploads.push_back(rgba);
    Add("Upload", w, h, oneD);
    return NextName++;
  }
  void BindTexture(bool oneD, unsigned name) override { Add("Bind", oneD, name); }
  // Only the number of names deleted is recorded, not which names they are.
  void DeleteTextures(const std::vector<unsigned>& names) override { Add("Delete", double(names.size())); }
  void SetLights(double x, double y, double z, float s) override { Add("Lights", x, y, z, s); }
  void ShowLights(bool first, bool second) override { Add("ShowLights", first, second); }

  int Count(const std::string& op) const {
    int n = 0;
    for (const auto& c : Calls) n += c.Op == op;
    return n;
  }
  // This matches the first argument too, for example CountOp("Begin", int(GLPrimitive::Quads))
  // counts only quad begins.
  int CountOp(const std::string& op, double a) const {
    int n = 0;
    for (const auto& c : Calls) n += c.Op == op && c.A == a;
    return n;
  }

 private:
  void Add(const char* op, double a = 0, double b = 0, double c = 0, double d = 0) {
    Calls.push_back(GLCall{op, a, b, c, d});
  }
};

}  // namespace pelvanor::testing

/*
 * Maps the canvas's drawing calls onto fixed-function OpenGL. Primitives and capabilities become
 * GL enums, coordinates are narrowed to float, textures are uploaded with mipmaps, and two lights
 * are set up. SetLights configures light 0 and the lighting model; ShowLights configures light 1
 * and switches each light on or off. UploadTexture returns the names that BindTexture and
 * DeleteTextures take, and 0 means no texture.
 */
#include "view3d/ui/qt_gl_backend.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace pelvanor {

namespace {

GLenum ToGL(GLPrimitive p) {
  switch (p) {
    case GLPrimitive::Quads: return GL_QUADS;
    case GLPrimitive::LineLoop: return GL_LINE_LOOP;
    case GLPrimitive::Polygon: return GL_POLYGON;
    case GLPrimitive::Triangles: return GL_TRIANGLES;
    case GLPrimitive::Lines: return GL_LINES;
  }
  // Reached for any value the switch does not handle, which then draws as quads.
  return GL_QUADS;
}

GLenum ToGL(GLCap c) {
  switch (c) {
    case GLCap::CullFace: return GL_CULL_FACE;
    case GLCap::Blend: return GL_BLEND;
    case GLCap::Texture1D: return GL_TEXTURE_1D;
    case GLCap::Texture2D: return GL_TEXTURE_2D;
    case GLCap::LineStipple: return GL_LINE_STIPPLE;
    case GLCap::DepthTest: return GL_DEPTH_TEST;
    case GLCap::Multisample: return GL_MULTISAMPLE;
    case GLCap::PolygonOffsetFill: return GL_POLYGON_OFFSET_FILL;
    case GLCap::AlphaTest: return GL_ALPHA_TEST;
  }
  // Likewise, a capability not handled above falls back to blending.
  return GL_BLEND;
}

}  // namespace

void QtGLBackend::Begin(GLPrimitive primitive) { glBegin(ToGL(primitive)); }
void QtGLBackend::End() { glEnd(); }
void QtGLBackend::Vertex(double x, double y, double z) {
  glVertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void QtGLBackend::Normal(double x, double y, double z) {
  glNormal3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void QtGLBackend::Color(float r, float g, float b, float a) {
  const GLfloat c[4] = {r, g, b, a};
  glColor4fv(c);
}
void QtGLBackend::TexCoord1(double s) { glTexCoord1f(static_cast<float>(s)); }
void QtGLBackend::TexCoord2(double s, double t) { glTexCoord2f(static_cast<float>(s), static_cast<float>(t)); }

void QtGLBackend::Enable(GLCap cap) {
  glEnable(ToGL(cap));
  // Enabling blending or alpha testing also sets its function: standard source-alpha blending, and
  // an alpha test that keeps only fragments with alpha above 0.9. A fragment of alpha 0.5, for
  // example, is discarded.
  if (cap == GLCap::Blend) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (cap == GLCap::AlphaTest) glAlphaFunc(GL_GREATER, 0.9f);
}
void QtGLBackend::Disable(GLCap cap) { glDisable(ToGL(cap)); }
void QtGLBackend::CullFace(bool front) { glCullFace(front ? GL_FRONT : GL_BACK); }
void QtGLBackend::DepthMask(bool write) { glDepthMask(write ? GL_TRUE : GL_FALSE); }
void QtGLBackend::PolygonOffset(float factor, float units) { glPolygonOffset(factor, units); }
void QtGLBackend::LineWidth(float width) { glLineWidth(width); }
void QtGLBackend::LineStipple(int factor, uint16_t pattern) { glLineStipple(factor, pattern); }
void QtGLBackend::ShadeModel(bool smooth) { glShadeModel(smooth ? GL_SMOOTH : GL_FLAT); }

unsigned QtGLBackend::UploadTexture(const std::vector<uint8_t>& rgba, int width, int height, bool oneD) {
  GLuint name = 0;
  glGenTextures(1, &name);
  // 0 is never a valid texture name, so callers read a returned 0 as a failed upload.
  if (name == 0) return 0;
  const GLenum target = oneD ? GL_TEXTURE_1D : GL_TEXTURE_2D;
  glBindTexture(target, name);
  // The RGBA bytes are read as tightly packed rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The minifying filter samples mipmap levels, which the GLU call below builds. GLU also rescales
  // a size that is not a power of two.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // A 1D texture uses only the width. A nonzero GLU error code deletes the name, so no half-built
  // texture is left bound to it.
  const int rc = oneD ? gluBuild1DMipmaps(GL_TEXTURE_1D, GL_RGBA, width, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data())
                      : gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                                          rgba.data());
  if (rc != 0) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

void QtGLBackend::BindTexture(bool oneD, unsigned name) {
  glBindTexture(oneD ? GL_TEXTURE_1D : GL_TEXTURE_2D, name);
  // The texture environment belongs to the texture unit, not to the texture object, so it is set
  // again on every bind. With it, the texture colour is multiplied by the lit vertex colour.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void QtGLBackend::DeleteTextures(const std::vector<unsigned>& names) {
  glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void QtGLBackend::SetLights(double x, double y, double z, float shininess) {
  // Ambient and diffuse parts chosen so that a face turned towards the light shows its colour
  // nearly unchanged and a face turned away keeps half of it.
  const GLfloat position[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f};
  const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Light 1 stays off here; ShowLights sets it up and decides which lights shine.
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glDisable(GL_LIGHT1);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  // With the global ambient at zero, light 0's own ambient is the only ambient light. Two-sided
  // lighting also lights back faces, using their flipped normals.
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
  // Colour material makes the values passed to Color act as ambient and diffuse material, so they
  // tint the lit faces. Normalize rescales normals that a scaling modelview has stretched.
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_NORMALIZE);
}

void QtGLBackend::ShowLights(bool first, bool second) {
  // A w of 0 makes light 1 directional, shining along +z of the coordinates current when this is
  // called. It has diffuse light only, so turning it on brightens faces facing it without raising
  // the ambient level.
  const GLfloat fromViewer[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT1, GL_POSITION, fromViewer);
  glLightfv(GL_LIGHT1, GL_AMBIENT, none);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT1, GL_SPECULAR, none);
  first ? glEnable(GL_LIGHT0) : glDisable(GL_LIGHT0);
  second ? glEnable(GL_LIGHT1) : glDisable(GL_LIGHT1);
}

}  // namespace pelvanor

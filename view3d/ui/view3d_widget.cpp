/*
 * Shows the 3D scene in a QOpenGLWidget and turns left-button drags into camera moves on the
 * shared View3DState. Other mouse and wheel events go to the optional hooks. paintGL wraps
 * PaintScene in native painting whenever axes or a title are due, then lays a raster overlay
 * holding them over the frame. PaintScene sets the OpenGL state, empties the texture cache when
 * needed, syncs axis limits, and loads the projection's matrices. It then draws the box outline,
 * the scene and DrawOverlay, and records whether an OpenGL error was left.
 */
#include "view3d/ui/view3d_widget.h"

#include <GL/gl.h>

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>
#include <QSurfaceFormat>
#include <cmath>

#include "view3d/camera_turning.h"

namespace pelvanor {

View3DWidget::View3DWidget(View3DState& state, QWidget* parent) : QOpenGLWidget(parent), State(state) {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(2, 1);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setDepthBufferSize(24);
  f.setStencilBufferSize(8);
  f.setSamples(State.MultiSample ? 8 : 0);
  // The format must be set before the widget is first shown, when its context is created, so it is
  // set here.
  setFormat(f);
  Canvas = std::make_unique<TGLCanvas>(Backend);
  Canvas->MultiSample = State.MultiSample;
  setMouseTracking(true);
  setFocusPolicy(Qt::WheelFocus);
}

void View3DWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Dragging = true;
    DragStart = event->position().toPoint();
    // Each move recomputes the camera from this start camera and the total offset, not step by
    // step.
    DragStartCamera = State.Camera;
  }
  if (OnMouseDown) OnMouseDown(event->button(), event->globalPosition().toPoint());
  QOpenGLWidget::mousePressEvent(event);
}

void View3DWidget::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove();
  // Checking the held buttons as well ends the drag's effect when the left button is no longer
  // down, even without a release event.
  if (Dragging && (event->buttons() & Qt::LeftButton)) {
    const QPoint moved = event->position().toPoint() - DragStart;
    State.Camera = DragCamera(DragStartCamera, moved.x(), moved.y());
    update();
  }
  QOpenGLWidget::mouseMoveEvent(event);
}

void View3DWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Dragging = false;
  QOpenGLWidget::mouseReleaseEvent(event);
}

void View3DWidget::wheelEvent(QWheelEvent* event) {
  // 120 units per notch with integer division: a high-resolution wheel sending 60 gives 0, so the
  // hook is skipped and the default handler runs.
  const int notches = event->angleDelta().y() / 120;
  bool handled = false;
  if (OnMouseWheel && notches != 0) OnMouseWheel(notches, handled);
  if (handled) event->accept();
  else QOpenGLWidget::wheelEvent(event);
}

void DrawQuadOutlines(TGLCanvas& canvas, const SceneProjection& proj, const std::vector<std::array<float3d, 4>>& quads,
                      TColor colour) {
  canvas.Pen = CanvasPen{colour, PenStyle::Solid, 1};
  canvas.ApplyPen();
  for (const auto& quad : quads) {
    // Each quad is a closed loop through its four nodes.
    canvas.GL.Begin(GLPrimitive::LineLoop);
    for (const float3d& node : quad) canvas.Vertex(NodeToCanvas(proj, node));
    canvas.GL.End();
  }
}

bool View3DWidget::OpenGLAvailable() {
  QOpenGLContext probe;
  // A context is created without any surface only to see whether creation succeeds.
  return probe.create();
}

View3DWidget::~View3DWidget() {
  // The cached textures belong to the OpenGL context, which must be current to free them; a widget
  // never shown has no context, and nothing is freed.
  if (Canvas && context()) {
    makeCurrent();
    Canvas->ClearTextureCache();
    doneCurrent();
  }
}

SceneProjection View3DWidget::CurrentProjection() const {
  const qreal ratio = devicePixelRatioF();
  // Sizes in device pixels, at least 1: 101 px at ratio 1.5 gives lround(151.5) = 152, and a
  // zero-sized widget gives 1.
  return MakeSceneProjection(State, std::max(1, static_cast<int>(std::lround(width() * ratio))),
                             std::max(1, static_cast<int>(std::lround(height() * ratio))));
}

void View3DWidget::paintGL() {
  // The axes are painted over the scene with QPainter; the scene's OpenGL runs as native painting
  // of that painter, so that the painter sets its own OpenGL state afresh afterwards.
  const bool axes = ShowAxes && (AxesWithoutModel || (Model.ModelNodes && !Model.ModelNodes->empty()));
  const bool texts = axes || !Title.empty();
  QPainter painter;
  // With nothing to paint as text, no QPainter is begun and the scene is plain OpenGL.
  if (texts) {
    painter.begin(this);
    painter.beginNativePainting();
  }
  PaintScene();
  if (texts) {
    painter.endNativePainting();
    // Painted by the raster engine and laid over the frame as one picture: glyphs drawn straight
    // onto this OpenGL surface come out garbled with some drivers.
    const qreal ratio = devicePixelRatioF();
    // The overlay has the device-pixel size but carries the ratio, so it is painted in logical
    // pixels; DrawAxes3D gets the ratio to convert the projection's device-pixel coordinates.
    QImage overlay(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    overlay.setDevicePixelRatio(ratio);
    overlay.fill(Qt::transparent);
    QPainter axesPainter(&overlay);
    if (axes) DrawAxes3D(axesPainter, CurrentProjection(), ChartAxes, ratio);
    if (!Title.empty()) DrawTitle3D(axesPainter, Title, width());
    axesPainter.end();
    painter.drawImage(QPoint(0, 0), overlay);
  }
}

void View3DWidget::PaintScene() {
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  // The widget draws into its own framebuffer; multisampling is what that framebuffer has.
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  Samples = samples;
  // Multisampling is used only when the state asks for it and the framebuffer has samples.
  Canvas->MultiSample = State.MultiSample && samples > 0;
  if (Canvas->MultiSample) glEnable(GL_MULTISAMPLE);
  // LastPaletteId starts at 0, so any other palette Id empties the cache on the first paint.
  if (State.ResetCanvasCaches || State.PaletteBitmap.Id != LastPaletteId) {
    Canvas->ClearTextureCache();
    State.ResetCanvasCaches = false;
    LastPaletteId = State.PaletteBitmap.Id;
  }
  // Comes before the projection is built because the projection reads the state's axis limits.
  SyncAxisLimits(ChartAxes, State);
  const SceneProjection proj = CurrentProjection();
  glViewport(proj.Viewport[0], proj.Viewport[1], proj.Viewport[2], proj.Viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(proj.Projection.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(proj.ModelView.data());
  // The canvas points at this local projection only while PaintScene runs; it is reset to null
  // before proj goes out of scope.
  Canvas->Projection = &proj;

  // The chart's own frame: the outline of the axis box, unlit.
  glDisable(GL_LIGHTING);
  Canvas->Pen = CanvasPen{0xA0A0A0, PenStyle::Solid, 1};
  Canvas->Brush.Style = BrushStyle::Clear;
  DrawGLBox(*Canvas, static_cast<int>(proj.BoxLeft), static_cast<int>(proj.BoxRight),
            static_cast<int>(proj.BoxTop), static_cast<int>(proj.BoxBottom), 0,
            static_cast<int>(proj.BoxDepth));
  Canvas->Brush.Style = BrushStyle::Solid;

  Frame = Draw3DScene(*Canvas, State, Model, State.Colours, proj);
  // Lighting is switched off again after the scene, so DrawOverlay always draws unlit.
  glDisable(GL_LIGHTING);
  if (DrawOverlay) DrawOverlay(*Canvas, proj);
  Canvas->Projection = nullptr;
  GLError = glGetError() != GL_NO_ERROR;
}

}  // namespace pelvanor

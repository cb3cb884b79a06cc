#pragma once
// The 3D chart of the main window: a QOpenGLWidget with a compatibility-profile context that
// asks for 8 samples (the driver may give fewer or none). Each paint draws the chart's box
// outline and then the scene (Draw3DScene) with the projection kept in the view state, so the
// picture and the depth ordering use the same matrices. The texture cache is emptied when the
// state asks for it (ResetCanvasCaches) and whenever PaletteBitmap has changed since the last
// paint, so that replaced palettes do not fill the cache. A drag with the left button turns and
// tilts the camera kept in the state (DragCamera) and repaints. GUI thread only.

#include <QImage>
#include <QOpenGLWidget>
#include <array>
#include <functional>
#include <vector>
#include <memory>

#include "view3d/gl_canvas.h"
#include "view3d/scene.h"
#include "view3d/section_colours.h"
#include "view3d/ui/qt_gl_backend.h"
#include "view3d/ui/view3d_axes.h"
#include "view3d/view3d_model.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// Overlay helper: quadrilaterals of model nodes (x, y, z down) drawn in a frame's projection as
// outlines in colour. Context current, GUI thread only.
void DrawQuadOutlines(TGLCanvas& canvas, const SceneProjection& proj, const std::vector<std::array<float3d, 4>>& quads,
                      TColor colour);

class View3DWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  // The state is owned by the caller and must outlive the widget.
  explicit View3DWidget(View3DState& state, QWidget* parent = nullptr);

  // Whether the platform gives OpenGL contexts at all: an OpenGL widget on a platform without
  // OpenGL (the offscreen platform, an X server without GLX) crashes Qt when the window is flushed,
  // so callers create the widget only when this is true.
  static bool OpenGLAvailable();
  ~View3DWidget() override;

  // The model arrays the scene reads (not owned; keep them alive while the widget draws, or
  // pass an empty View3DModel before freeing them). Does not repaint.
  void SetModel(const View3DModel& model) { Model = model; }
  // The 2D model section's colour scale (kept in the state). Does not repaint.
  void SetSectionColours(const SectionColourScale& colours) { State.Colours = colours; }

  // The chart's axes, drawn with ticks and labels along the model box after the scene while
  // ShowAxes is set and there is a model (or AxesWithoutModel is set, for charts whose picture
  // DrawOverlay draws).
  View3DChartAxes ChartAxes;
  bool ShowAxes = false;
  bool AxesWithoutModel = false;
  // The chart's title (markup text), drawn centred above the box when not empty.
  std::string Title;

  // Events of the chart (each may stay empty): a mouse press with its button and screen
  // position; the wheel in notches (positive = up), handled set by the hook stops the default
  // (none); a pointer move.
  std::function<void(Qt::MouseButton button, QPoint globalPosition)> OnMouseDown;
  std::function<void(int notches, bool& handled)> OnMouseWheel;
  std::function<void()> OnMouseMove;

  // Drawn after the scene, unlit, with the frame's projection (for pictures other than the model,
  // such as the mesh constructor's node box). May stay empty.
  std::function<void(TGLCanvas&, const SceneProjection&)> DrawOverlay;

  // Asks for a repaint; the scene is drawn into that frame. Safe to call from anywhere on the
  // GUI thread, also while a paint runs (no nested paints).
  void Redraw3DView() { update(); }

  // Renders a frame now and returns the framebuffer's picture (not a screen grab).
  QImage CaptureFrame() { return grabFramebuffer(); }

  // The sample count of the framebuffer the last paint drew into (0 = no multisampling).
  int GivenSamples() const { return Samples; }
  // What the last paint derived from the model box.
  const SceneFrame& LastFrame() const { return Frame; }
  // The chart geometry for the widget's present size, as the next paint will use it.
  SceneProjection CurrentProjection() const;
  // Whether the last paint left an OpenGL error.
  bool HadGLError() const { return GLError; }

 protected:
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void PaintScene();
  View3DState& State;
  View3DModel Model;
  QtGLBackend Backend;
  std::unique_ptr<TGLCanvas> Canvas;
  SceneFrame Frame;
  bool GLError = false;
  int Samples = 0;
  uint64_t LastPaletteId = 0;
  // The left-button drag in progress: where it started and the camera then.
  bool Dragging = false;
  QPoint DragStart;
  View3DCamera DragStartCamera;
};

}  // namespace pelvanor

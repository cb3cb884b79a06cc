#pragma once
// The 2D model section's data and behaviour without a window: one plane of the model as a grid of
// quadrilateral cells between (x, z) nodes, value layers (layer 0 the model, overlays while a
// selection moves), selection, cell limits, hidden cells, the colour scale with its palette, and
// the editing tools driven as (button, modifiers, cell). The widget (views2d/ui) converts pixels
// to cells and draws. Not thread-safe (GUI thread).

#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/colour_scale.h"
#include "numerics/palettes.h"
#include "views2d/grad_palette.h"
#include "views2d/layer_model.h"

namespace pelvanor::views2d {

// The default clamp range of cell values (a section given no range of its own).
inline constexpr double MinCellValue = 0.001;
inline constexpr double MaxCellValue = 1e9;

// Modifier and button bits of a mouse or key event (the chart layer's shift-state bits).
enum SectionShift : int { kShift = 1, kAlt = 2, kCtrl = 4, kLeftButton = 8, kRightButton = 16, kMiddleButton = 32 };
enum SectionButton : int { kLeft = 0, kRight = 1, kMiddle = 2 };

// Mouse areas: 0 elsewhere, 1 over the cells, 2 left axis, 3 bottom axis, 4 colour bar.
enum SectionArea : int { kAreaNone = 0, kAreaCells = 1, kAreaLeftAxis = 2, kAreaBottomAxis = 3, kAreaColorBar = 4 };

// Tools: 1 paint, 2 free-form, 3 magic wand, 4 ellipse, 5 rectangle, 6 move selection,
// 7..9 add, remove, resize column/row (no editing of their own).
enum SectionTool : int { kPaint = 1, kFreeForm, kMagicWand, kEllipse, kRectangle, kMoveSelection, kAddColRow,
                         kRemoveColRow, kResizeColRow };

// What an action asks of the owner (bit set).
enum SectionEvent : int {
  kNoEvent = 0,
  kAfterChangingParameter = 1,  // cell values changed by an edit
  kChangingGrid = 2,            // end of a resize gesture
  kOpenCellMenu = 4,            // a right click over the cells
  kCursorMoved = 8,             // the cursor value changed: redraw the marker
};

struct CellIndex {
  int column = -1, row = -1;
  bool Valid() const { return column >= 0 && row >= 0; }
  friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

struct MovedCell {
  int column, row;
  double value;
};

class SectionModel {
 public:
  SectionModel();

  // --- grid and values ---
  int LastColumn = -1, LastRow = -1;
  ararofcomplexM Nodes;                   // [column 0..LastColumn+1][row 0..LastRow+1], x in re, z in im
  std::vector<ararofdoubleM> ValueLayers;  // [layer][column][row]
  arofintM LayerOrder;                    // newest first
  int ActiveLayer = 0;
  ararofboolM Selection;
  ararofcomplexM Limits;                  // (min, max); (0, 0) no limit
  ararofboolM HiddenCells;                // empty: none hidden
  double TopBackground = 1.0, BottomBackground = 10.0;
  double XMin = 0, XMax = 10, ZMin = 0, ZMax = 10;
  arofdoubleM SurfaceX, SurfaceZ;
  // The clamp range of stored values; the model hands over its parameter's range.
  complexM ValueRange{MinCellValue, MaxCellValue};
  // While set, a new mesh of the same width clears the selection (the plane steps keep it).
  bool ClearSelectionOnNewMesh = true;

  // --- colour scale ---
  double ColorMin = 0.1, ColorMax = 100;
  int ColorMode = kLinearScale;
  double LogThreshold = 0;
  double ValueFactor = 0;  // multiplier of values shown to the user
  int PaletteSize = 1023;
  TGradPalette Palette;
  arofintM PaletteTable;  // PaletteSize + 1 colours, entry 0 the colour of ColorMax

  // --- display ---
  bool ShowColorBar = true, ShowMesh = true, ShowBorders = false;
  TColor MeshColor = 8421504, BorderColor = 0, SelectionColor = 16777215, FixedColor = 0;
  bool SelectionInverted = true;
  int Transparency = 0;
  int StepPercent = 10, WandTolerance = 10, ReservedSetting = 10;
  int MarginLeft = 50, MarginTop = 1, MarginRight = 70, MarginBottom = 20;
  bool Smooth = false;
  // Layered mode: LayerModel is drawn instead of the cells, always smooth (view-only sections).
  bool Layered = false;
  alayers LayerModel;
  bool ViewOnly = false;
  int ActiveParameter = 0;  // for the value unit of the status text (1 density)

  // --- interaction ---
  int ToolMode = kPaint, SavedToolMode = kPaint;
  bool ToolSwitched = false;
  double CursorValue = 1.0;
  int CurrentColumn = -1, CurrentRow = -1;
  double CurrentValue = 0;
  int MouseArea = kAreaNone;
  int PressedButton = kLeft;
  int PressedShift = 0;
  bool Dragging = false;
  CellIndex DragStart, DragEnd;
  std::vector<CellIndex> FreeFormPoints;
  std::vector<MovedCell> MoveBuffer;
  double WandWorkingTolerance = -1;
  std::string CoordText, ValueText, ToolText;
  // Counts every change of what the cells picture shows (values, selection, current cell).
  unsigned Revision = 0;

  // The defaults of a new section: tool, extents, colours, palette ticks, margins, backgrounds.
  void SetDefaults();

  // Installs a node grid (see the operations below); the first call also sets the colour range
  // from the backgrounds and, with cursorFromBackground, CursorValue := TopBackground.
  void SetMesh(const ararofcomplexM& nodes, bool cursorFromBackground);
  bool HasGrid() const { return !ValueLayers.empty() && LastColumn >= 0 && LastRow >= 0; }
  bool InGrid(int c, int r) const { return c >= 0 && r >= 0 && c <= LastColumn && r <= LastRow; }
  // Mouse editing needs at least two columns and two rows of cells.
  bool Editable() const { return LastColumn >= 1 && LastRow >= 1 && !ValueLayers.empty(); }

  // The value shown: the active layer's, or layer 0's where the active one holds its background.
  double GetCellValue(int c, int r) const;
  // Clamps value into ValueRange (in place), widens set limits, stores it in the active layer.
  // False outside the grid or when the stored value did not change.
  bool SetCellValue(int c, int r, double& value);
  // TopBackground + (BottomBackground - TopBackground) r / LastRow; TopBackground for one row.
  double RowBackgroundValue(int r) const;
  // Layer 0 := every value as shown by the grid, in one go (the model's plane).
  void SetLayer0(const ararofdoubleM& values);
  void AddOverlayLayer();
  void MergeLayers();
  bool IsHidden(int c, int r) const;

  // The first cell (column-major scan) whose node bounds hold (x, z), both bounds inclusive.
  CellIndex CellAt(double x, double z) const;

  // --- colour scale ---
  ColourScaleRange ScaleRange() const { return {ColorMin, ColorMax, ColorMode, LogThreshold}; }
  TColor ValueToColor(double v) const;
  // Palette table := GetColors(PaletteSize) reversed.
  void RebuildPaletteTable();
  // LogThreshold := 10^(max(e1, e2) - 3), e = ceil(log10 |bound|) (-100 for 0).
  void UpdateLogThreshold();
  // New range or mode: a logarithmic mode over a range reaching 0 or below becomes signed
  // logarithmic, and a cursor value <= 0 on a logarithmic scale becomes ColorMin. A range of one
  // value v (a stored one, a uniform model's) becomes v / 10 .. v * 10 (-1 .. 1 for 0), so that
  // the cells keep their colours and the bar its labels.
  void SetColorRange(double lo, double hi);
  void SetColorMode(int mode);
  // The value at pixel row y of a bar from top to bottom, and the marker row of v (clamped).
  double ValueFromBar(int y, int top, int bottom) const;
  int MarkerRow(double v, int top, int bottom) const;
  // Percent distance of two values on the scale (both clamped), the extent at least 1e-10.
  double ScaleDistance(double v, double s) const;

  // --- edits ---
  // kind 0 writes CursorValue, 1 raises, 2 lowers by StepPercent; true when the value changed.
  bool ChangeCell(int c, int r, int kind);
  void ChangeSelection(int kind, double skipValue);
  // Region selection from (c, r): |mode| 0 or 6 magic wand, 3 free form through points, 4
  // rectangle and 5 ellipse inscribed in start..end. Modes 0, 3, 4, 5 replace the selection,
  // negative modes and 6 add to it.
  void SelectRegion(int c, int r, CellIndex start, CellIndex end, const std::vector<CellIndex>& points,
                    double tolerance, int mode);
  void RemoveSelection();
  void LiftSelection(bool clear);
  void MoveSelection(CellIndex from, CellIndex to);
  // "Clear model": backgrounds into layer 0, no selection, no limits.
  void ClearModel();

  // --- tools (the widget hands over the area and the cell under the mouse) ---
  int MouseDown(int button, int shift, int area, CellIndex cell);
  int MouseMove(int shift, int area, CellIndex cell);
  int MouseUp(int area);
  // Windows key codes: 37..40 arrows, 45 Insert, 46 Delete, 83 S, 86 V, 88 X, 90 Z.
  int HandleKeyDown(int key);

  // Status texts from the mouse position in data units.
  void UpdateStatusTexts(double x, double z);

 private:
  void SetCurrentCell(CellIndex cell);
  void SelectFromMask(const std::vector<std::vector<char>>& mask, bool additive);
  void Touch() { ++Revision; }
  bool firstMesh_ = true;
};

}  // namespace pelvanor::views2d

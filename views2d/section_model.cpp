/*
 * Holds a 2D section grid of cells with stacked value layers, a cell selection, per-cell limits, a
 * colour scale and the editing tools, and turns mouse and key input into edits. SetMesh must come
 * first: it sizes Selection, Limits and layer 0 from the node grid, which has one more column and
 * row than there are cells. Reads go through GetCellValue, where an overlay cell still at its row
 * background shows layer 0. Moving a selection lifts it into an overlay layer, which MouseUp
 * merges back.
 */
#include "views2d/section_model.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "numerics/number_text.h"

namespace pelvanor::views2d {

namespace {

using Mask = std::vector<std::vector<char>>;

// Inclusive test that ignores the order of the bounds, so nodes running right to left or bottom up
// still match.
bool Between(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// Fills the 4-connected patch of `inside` cells around (c, r) into mask.
void FloodFill(const Mask& inside, int c, int r, Mask& mask) {
  // Uses an explicit stack rather than recursion, so a large patch does not deepen the call stack.
  // Neighbours are pushed unchecked and filtered when popped.
  std::vector<std::pair<int, int>> stack{{c, r}};
  const int nc = static_cast<int>(inside.size()), nr = nc ? static_cast<int>(inside[0].size()) : 0;
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    stack.pop_back();
    // Because mask also serves as the visited set, each cell is filled at most once; a start cell
    // outside inside fills nothing.
    if (i < 0 || j < 0 || i >= nc || j >= nr || !inside[i][j] || mask[i][j]) continue;
    mask[i][j] = 1;
    stack.insert(stack.end(), {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}});
  }
}

// Marks the cells on the straight line between two cells (the polygon's outline).
void MarkLine(CellIndex a, CellIndex b, Mask& mask) {
  // The step count is the larger axis difference, so consecutive cells touch. From (0,0) to (4,2),
  // the rows 0, 0.5, 1, 1.5 and 2 round to 0, 1, 1, 2 and 2.
  const int steps = std::max(std::abs(b.column - a.column), std::abs(b.row - a.row));
  for (int s = 0; s <= steps; ++s) {
    const double t = steps ? static_cast<double>(s) / steps : 0.0;
    const int i = static_cast<int>(std::lround(a.column + t * (b.column - a.column)));
    const int j = static_cast<int>(std::lround(a.row + t * (b.row - a.row)));
    // Outline points that fall outside the grid are dropped.
    if (i >= 0 && j >= 0 && i < static_cast<int>(mask.size()) && j < static_cast<int>(mask[i].size())) mask[i][j] = 1;
  }
}

// Even-odd test of a cell centre against the polygon through cell positions.
bool InPolygon(const std::vector<CellIndex>& points, double x, double y) {
  bool inside = false;
  // j trails i, so the closing edge from the last point back to the first is tested as well. The
  // loop needs a non-empty points list, which SelectRegion ensures.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const double xi = points[i].column, yi = points[i].row, xj = points[j].column, yj = points[j].row;
    // The first test only picks edges that straddle the row, so yi never equals yj when dividing.
    // Each crossing to the right of x flips the parity.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Indexed by ToolMode - 1 in UpdateStatusTexts, so entries follow the tool numbering 1 to 9.
const char* const kToolNames[] = {"Editing",     "Free-form selection", "MagicWand",   "Elleptic selection",
                                  "Rect selection", "Moving selection", "Add col/row", "Remove col/row",
                                  "Resize col/row"};

}  // namespace

SectionModel::SectionModel() {
  Palette.SteppingAllowed = true;
  SetDefaults();
}

void SectionModel::SetDefaults() {
  ToolMode = kPaint;
  XMin = 0, XMax = 10, ZMin = 0, ZMax = 10;
  MeshColor = 8421504;
  BorderColor = 0;
  // Five default colours, spaced evenly once the positions are cleared and normalised. The table
  // must be rebuilt after every palette change, because ValueToColor reads only the table.
  Palette.Colors = {16711680, 65280, 16777215, 65535, 255};
  Palette.Positions.clear();
  Palette.NormalizePositions();
  RebuildPaletteTable();
  MarginLeft = 50, MarginRight = 70, MarginTop = 1, MarginBottom = 20;
  TopBackground = 1.0;
  BottomBackground = 10.0;
  ColorMode = kLinearScale;
  CursorValue = TopBackground;
  WandTolerance = 10;
  ShowMesh = true;
  ShowBorders = false;
  ReservedSetting = 10;
}

void SectionModel::SetMesh(const ararofcomplexM& nodes, bool cursorFromBackground) {
  SurfaceX.clear();
  SurfaceZ.clear();
  // One X and one Z are kept per node column, taken from its first node.
  for (const auto& column : nodes)
    if (!column.empty()) SurfaceX.push_back(column[0].re), SurfaceZ.push_back(column[0].im);
  // Cells are one fewer than nodes in each direction, so LastColumn is the last cell index: -1 for
  // a single node column and -2 for none.
  LastColumn = static_cast<int>(nodes.size()) - 2;
  LastRow = nodes.empty() ? -1 : static_cast<int>(nodes[0].size()) - 2;
  ToolMode = kPaint;
  CurrentColumn = CurrentRow = -1;
  // Only a model without layers, as before the first mesh, derives the colour range here; later
  // meshes keep the existing range.
  if (ValueLayers.empty()) {
    const bool logMode = ColorMode != kLinearScale;
    // The range runs from a tenth of the top background to ten times the bottom one, clamped to
    // ValueRange; the defaults 1 and 10 give 0.1 to 100. It is skipped when inverted, or in a log
    // mode when the lower bound is not positive.
    if (TopBackground / 10 < BottomBackground * 10 && (!logMode || TopBackground / 10 > 0)) {
      ColorMin = std::clamp(TopBackground / 10, ValueRange.re, ValueRange.im);
      ColorMax = std::clamp(BottomBackground * 10, ValueRange.re, ValueRange.im);
    }
    if (cursorFromBackground) CursorValue = TopBackground;
  } else if (ClearSelectionOnNewMesh) {
    // Also for a grid of another width: a selection never moves onto a plane of another shape.
    for (auto& column : Selection) std::fill(column.begin(), column.end(), false);
    FreeFormPoints.clear();
  }
  ValueLayers.clear();
  LayerOrder.clear();
  ActiveLayer = 0;
  // The extremes start at ±1e30 so the first node sets them; with no nodes they stay inverted.
  XMin = ZMin = 1e30;
  XMax = ZMax = -1e30;
  for (const auto& column : nodes)
    for (const complexM& p : column) {
      XMin = std::min(XMin, p.re), XMax = std::max(XMax, p.re);
      ZMin = std::min(ZMin, p.im), ZMax = std::max(ZMax, p.im);
    }
  Nodes = nodes;
  // Clamping at 0 keeps the sizes non-negative for meshes with fewer than two node columns or
  // rows.
  const int nc = std::max(LastColumn + 1, 0), nr = std::max(LastRow + 1, 0);
  Selection.resize(nc);
  Limits.resize(nc);
  // resize keeps existing entries, so cells still in range keep their selection flag and limit
  // unless cleared above. Only new cells get false and {0,0}.
  for (int c = 0; c < nc; ++c) Selection[c].resize(nr, false), Limits[c].resize(nr, complexM{0, 0});
  ValueLayers.push_back(ararofdoubleM(nc, arofdoubleM(nr, 0.0)));
  LayerOrder = {0};
  Touch();
}

double SectionModel::GetCellValue(int c, int r) const {
  const double v = ValueLayers[ActiveLayer][c][r];
  // In an overlay, a cell exactly equal to its row background counts as empty and shows layer 0.
  // This includes a cell painted with a value that happens to match the background.
  return ActiveLayer != 0 && v == RowBackgroundValue(r) ? ValueLayers[0][c][r] : v;
}

bool SectionModel::SetCellValue(int c, int r, double& value) {
  // The value is clamped before the grid check and written back through the reference, so the
  // caller sees the clamped value even when nothing is stored. An inverted ValueRange turns
  // clamping off.
  if (ValueRange.re <= ValueRange.im) value = std::clamp(value, ValueRange.re, ValueRange.im);
  if (!InGrid(c, r) || ValueLayers.empty()) return false;
  complexM& limit = Limits[c][r];
  // Limits only widen once both ends are nonzero; the {0,0} set by SetMesh or ClearModel never
  // starts tracking here.
  if (limit.re != 0 && limit.im != 0) {
    limit.re = std::min(limit.re, value);
    limit.im = std::max(limit.im, value);
  }
  double& stored = ValueLayers[ActiveLayer][c][r];
  // Touch fires only on a real change, so painting a cell with its own value leaves the model
  // unmarked.
  const bool changed = stored != value;
  stored = value;
  if (changed) Touch();
  return changed;
}

double SectionModel::RowBackgroundValue(int r) const {
  // One row of cells has no bottom row of its own.
  if (LastRow <= 0) return TopBackground;
  // Linear from row 0 to row LastRow: with backgrounds 1 and 10 and LastRow 9, row 3 gives 4.
  return TopBackground + (BottomBackground - TopBackground) * r / LastRow;
}

void SectionModel::SetLayer0(const ararofdoubleM& values) {
  if (ValueLayers.empty()) return;
  auto& layer = ValueLayers[0];
  // Only the overlap of the given array and the grid is copied; cells outside it keep their
  // values.
  for (int c = 0; c <= LastColumn && c < static_cast<int>(values.size()); ++c)
    for (int r = 0; r <= LastRow && r < static_cast<int>(values[c].size()); ++r) layer[c][r] = values[c][r];
  Touch();
}

void SectionModel::AddOverlayLayer() {
  // The new layer starts at each row's background, which GetCellValue treats as see-through.
  ararofdoubleM layer(LastColumn + 1, arofdoubleM(LastRow + 1));
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r) layer[c][r] = RowBackgroundValue(r);
  ValueLayers.push_back(std::move(layer));
  ActiveLayer = static_cast<int>(ValueLayers.size()) - 1;
  // The newest layer goes to the front of LayerOrder and becomes the active one.
  LayerOrder.insert(LayerOrder.begin(), ActiveLayer);
  Touch();
}

void SectionModel::MergeLayers() {
  if (ValueLayers.empty()) return;
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r) ValueLayers[0][c][r] = GetCellValue(c, r);
  ValueLayers.resize(1);
  ActiveLayer = 0;
  LayerOrder = {0};
  Touch();
}

bool SectionModel::IsHidden(int c, int r) const {
  if (HiddenCells.empty()) return false;
  // Once any hidden-cell grid exists, cells beyond its size count as hidden.
  if (c >= static_cast<int>(HiddenCells.size()) || r >= static_cast<int>(HiddenCells[c].size())) return true;
  return HiddenCells[c][r];
}

CellIndex SectionModel::CellAt(double x, double z) const {
  // Scans all cells in order and returns the first whose node box contains the point, so a point
  // on a shared edge goes to the lower index. A default CellIndex is returned when no cell
  // contains the point.
  if (LastColumn < 0 || LastRow < 0) return {};
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r)
      if (Between(x, Nodes[c][r].re, Nodes[c + 1][r].re) && Between(z, Nodes[c][r].im, Nodes[c][r + 1].im))
        return {c, r};
  return {};
}

TColor SectionModel::ValueToColor(double v) const {
  if (PaletteTable.empty()) return 0;
  const int n = static_cast<int>(PaletteTable.size()) - 1;
  // ColourScaleIndex maps v onto entries 0 to n of the table for the current scale range.
  return PaletteTable[ColourScaleIndex(ScaleRange(), v, n)];
}

void SectionModel::RebuildPaletteTable() {
  PaletteTable = Palette.GetColors(PaletteSize);
  std::reverse(PaletteTable.begin(), PaletteTable.end());
}

void SectionModel::UpdateLogThreshold() {
  // The decade exponent is rounded up, so 0.05 gives -1 and 250 gives 3. Zero maps to -100 so it
  // never wins the max.
  auto e = [](double x) { return x == 0 ? -100.0 : std::ceil(std::log10(std::fabs(x))); };
  // The threshold sits three decades below the larger bound: ColorMax 250 gives 10^0 = 1.
  LogThreshold = std::pow(10.0, std::max(e(ColorMax), e(ColorMin)) - 3);
}

void SectionModel::SetColorRange(double lo, double hi) {
  // A range without width would paint every cell in the middle colour whatever its value and
  // leave the bar unlabelled: one value is spread from a tenth to ten times it, 0 to -1 .. 1.
  if (lo == hi) {
    const double tenth = lo / 10, tenfold = lo * 10;
    // min and max keep the order for negative values: -5 spreads to -50 .. -0.5, and 5 to 0.5 ..
    // 50.
    lo = std::min(tenth, tenfold), hi = std::max(tenth, tenfold);
    if (lo == hi) lo -= 1, hi += 1;
  }
  ColorMin = lo;
  ColorMax = hi;
  // Reapplied so that a range reaching zero or below moves a log mode to the signed one.
  SetColorMode(ColorMode);
}

void SectionModel::SetColorMode(int mode) {
  // Modes outside 0..2 are pulled to the nearest end.
  ColorMode = std::clamp(mode, 0, 2);
  // A plain log scale cannot show a non-positive minimum, so it falls back to the signed log
  // scale. Its threshold is computed when it is not positive, including NaN.
  if (ColorMode == kLogScale && ColorMin <= 0) {
    ColorMode = kSignedLogScale;
    if (!(LogThreshold > 0)) UpdateLogThreshold();
  }
  // A non-positive paint value has no place on a log scale, so it moves to the minimum.
  if (ColorMode == kLogScale && CursorValue <= 0) CursorValue = ColorMin;
}

double SectionModel::ValueFromBar(int y, int top, int bottom) const {
  // The bar fraction is measured from the bottom: y = bottom gives 0 and y = top gives 1; a bar of
  // zero height reads as 0.
  const double q = bottom != top ? static_cast<double>(bottom - y) / (bottom - top) : 0.0;
  return ColourScaleValue(ScaleRange(), std::clamp(q, 0.0, 1.0));
}

int SectionModel::MarkerRow(double v, int top, int bottom) const {
  double t = 0.5;
  ColourScalePosition(ScaleRange(), v, t);
  const int h = std::abs(bottom - top);
  // With top 10, bottom 110 and t = 0.25 the row is 110 - 75 = 35, kept inside the bar whichever
  // way top and bottom are ordered.
  return std::clamp(bottom - static_cast<int>(std::nearbyint((1 - t) * h)), std::min(top, bottom),
                    std::max(top, bottom));
}

double SectionModel::ScaleDistance(double v, double s) const {
  const ColourScaleRange range = ScaleRange();
  const double lo = std::min(ColorMin, ColorMax), hi = std::max(ColorMin, ColorMax);
  v = std::clamp(v, lo, hi);
  s = std::clamp(s, lo, hi);
  // Distance as a percent of the scale's extent in scale space, with both values first clamped to
  // the colour range. The extent is floored at 1e-10, so a range without width gives no division
  // by zero.
  const double extent = std::max(std::fabs(ScaleSpaceValue(range, hi) - ScaleSpaceValue(range, lo)), 1e-10);
  return std::fabs(ScaleSpaceValue(range, v) - ScaleSpaceValue(range, s)) / extent * 100;
}

bool SectionModel::ChangeCell(int c, int r, int kind) {
  if (!InGrid(c, r) || ValueLayers.empty()) return false;
  const double v = GetCellValue(c, r);
  // Kind 1 raises and kind 2 lowers the value by StepPercent of itself, and any other kind paints
  // CursorValue. With StepPercent 10, 50 becomes 55 or 45; a zero cell stays zero under both.
  double value = kind == 1 ? v + StepPercent * v / 100 : kind == 2 ? v - StepPercent * v / 100 : CursorValue;
  return SetCellValue(c, r, value);
}

void SectionModel::ChangeSelection(int kind, double skipValue) {
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r)
      if (Selection[c][r] && GetCellValue(c, r) != skipValue) ChangeCell(c, r, kind);
}

void SectionModel::SelectFromMask(const Mask& mask, bool additive) {
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r) {
      // In additive mode, cells outside the mask stay selected; otherwise the mask replaces the
      // selection. Touch fires for each changed cell.
      const bool red = mask[c][r] != 0;
      if (red && !Selection[c][r]) Selection[c][r] = true, Touch();
      if (!red && Selection[c][r] && !additive) Selection[c][r] = false, Touch();
    }
}

void SectionModel::SelectRegion(int c, int r, CellIndex start, CellIndex end, const std::vector<CellIndex>& points,
                                double tolerance, int mode) {
  if (!InGrid(c, r) || ValueLayers.empty()) return;
  // Any region selection drops the buffer of a pending move.
  MoveBuffer.clear();
  Mask mask(LastColumn + 1, std::vector<char>(LastRow + 1, 0));
  // The sign of mode carries the additive flag and its absolute value the shape: 0 and 6 are the
  // wand, 3 a polygon, 4 a rectangle and 5 an ellipse. Other values build an empty mask, which
  // clears the selection unless additive.
  const int kind = std::abs(mode);
  const int c0 = std::min(start.column, end.column), c1 = std::max(start.column, end.column);
  const int r0 = std::min(start.row, end.row), r1 = std::max(start.row, end.row);
  const auto& layer = ValueLayers[ActiveLayer];
  if (kind == 0 || kind == 6) {
    // The wand compares raw values of the active layer and accepts exact matches or cells nearer
    // than tolerance percent of the scale. The flood then keeps only cells 4-connected to the
    // start cell.
    const double s = layer[c][r];
    Mask similar(LastColumn + 1, std::vector<char>(LastRow + 1, 0));
    for (int i = 0; i <= LastColumn; ++i)
      for (int j = 0; j <= LastRow; ++j) similar[i][j] = layer[i][j] == s || ScaleDistance(layer[i][j], s) < tolerance;
    FloodFill(similar, c, r, mask);
  } else if (kind == 3 && !points.empty()) {
    for (int i = 0; i <= LastColumn; ++i)
      for (int j = 0; j <= LastRow; ++j) mask[i][j] = InPolygon(points, i, j);
    for (std::size_t k = 0; k < points.size(); ++k) MarkLine(points[k], points[(k + 1) % points.size()], mask);
  } else if (kind == 4) {
    for (int i = std::max(c0, 0); i <= std::min(c1, LastColumn); ++i)
      for (int j = std::max(r0, 0); j <= std::min(r1, LastRow); ++j) mask[i][j] = 1;
  } else if (kind == 5) {
    // The ellipse is inscribed in the drag box: a box of columns 0..4 and rows 0..2 gives centre
    // (2,1), a = 2.5 and b = 1.5.
    const double cx = (c0 + c1) / 2.0, cy = (r0 + r1) / 2.0, a = (c1 - c0 + 1) / 2.0, b = (r1 - r0 + 1) / 2.0;
    for (int i = std::max(c0, 0); i <= std::min(c1, LastColumn); ++i)
      for (int j = std::max(r0, 0); j <= std::min(r1, LastRow); ++j) {
        const double u = (i - cx) / a, w = (j - cy) / b;
        mask[i][j] = u * u + w * w <= 1.0;
      }
  }
  // Mode 6 is additive without a negative sign, so the key-driven wand adds to the selection.
  SelectFromMask(mask, mode < 0 || mode == 6);
}

void SectionModel::RemoveSelection() {
  FreeFormPoints.clear();
  for (auto& column : Selection)
    for (auto&& s : column)
      if (s) s = false, Touch();
}

void SectionModel::LiftSelection(bool clear) {
  DragStart = DragEnd = {CurrentColumn, CurrentRow};
  MoveBuffer.clear();
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r) {
      if (!Selection[c][r]) continue;
      // Values come from the active layer. With clear, the source cell is reset to its row
      // background; without it, the source stays, so the move acts as a copy.
      MoveBuffer.push_back({c, r, ValueLayers[ActiveLayer][c][r]});
      if (clear) ValueLayers[ActiveLayer][c][r] = RowBackgroundValue(r);
    }
  // The lifted cells go to a fresh overlay that becomes active. MoveSelection writes there, and
  // MouseUp merges it back.
  AddOverlayLayer();
}

void SectionModel::MoveSelection(CellIndex from, CellIndex to) {
  const int dc = to.column - from.column, dr = to.row - from.row;
  // Targets are collected first, so cells the moved block still covers are not reset.
  std::set<std::pair<int, int>> targets;
  for (const MovedCell& m : MoveBuffer)
    if (InGrid(m.column + dc, m.row + dr)) targets.insert({m.column + dc, m.row + dr});
  auto& layer = ValueLayers[ActiveLayer];
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r)
      if (Selection[c][r] && !targets.count({c, r})) {
        // Selected cells the block has left return to background in the overlay, which then shows
        // layer 0 there.
        layer[c][r] = RowBackgroundValue(r);
        Selection[c][r] = false;
      }
  // Cells moved off the grid are dropped from both the selection and the layer.
  for (const MovedCell& m : MoveBuffer)
    if (InGrid(m.column + dc, m.row + dr)) {
      Selection[m.column + dc][m.row + dr] = true;
      layer[m.column + dc][m.row + dr] = m.value;
    }
  Touch();
}

void SectionModel::ClearModel() {
  if (ValueLayers.empty()) return;
  for (int c = 0; c <= LastColumn; ++c)
    for (int r = 0; r <= LastRow; ++r) {
      ValueLayers[0][c][r] = RowBackgroundValue(r);
      Selection[c][r] = false;
      // Only layer 0 is reset, together with the selection and the limits; other layers keep their
      // values.
      Limits[c][r] = {0, 0};
    }
  Dragging = false;
  Touch();
}

void SectionModel::SetCurrentCell(CellIndex cell) {
  // A repeated or out-of-grid cell changes nothing, so CurrentValue and Touch change only on a
  // real move to a new cell.
  if (!InGrid(cell.column, cell.row) || (cell.column == CurrentColumn && cell.row == CurrentRow)) return;
  CurrentColumn = cell.column;
  CurrentRow = cell.row;
  CurrentValue = GetCellValue(cell.column, cell.row);
  Touch();
}

int SectionModel::MouseDown(int button, int shift, int area, CellIndex cell) {
  PressedButton = button;
  PressedShift = shift;
  MouseArea = area;
  // Button, modifiers and area are recorded before the editable check, so later moves and key
  // handling see them.
  if (ViewOnly || !Editable()) return kNoEvent;
  if (area == kAreaCells) {
    SetCurrentCell(cell);
    const bool current = InGrid(CurrentColumn, CurrentRow);
    const bool selected = current && Selection[CurrentColumn][CurrentRow];
    // Alt with the right button starts a drag in the current tool, saving that tool so MouseUp
    // restores it.
    if ((shift & kAlt) && (shift & kRightButton)) {
      SavedToolMode = ToolMode;
      Dragging = ToolSwitched = true;
    }
    // Ctrl switches to moving for this gesture only; MouseUp restores SavedToolMode.
    if (shift & kCtrl) {
      SavedToolMode = ToolMode;
      ToolMode = kMoveSelection;
      ToolSwitched = true;
    }
    // A move starts only on a selected cell. Ctrl with right lifts a copy, Ctrl with left lifts
    // and clears the source, and any other combination ends the drag.
    if (ToolMode == kMoveSelection) {
      if (!selected) return kNoEvent;
      Dragging = true;
      if (shift == (kCtrl | kRightButton))
        LiftSelection(false);
      else if (shift == (kCtrl | kLeftButton))
        LiftSelection(true);
      else
        Dragging = false;
    }
    // A plain right press opens the cell menu before any tool acts, and the move handling below is
    // skipped.
    if (shift == kRightButton) {
      Dragging = false;
      return kOpenCellMenu;
    }
    // The working wand tolerance is kept only while the wand stays the tool.
    if (ToolMode != kMagicWand) WandWorkingTolerance = -1;
    const CellIndex here{CurrentColumn, CurrentRow};
    if (ToolMode == kFreeForm && (shift & kLeftButton)) {
      Dragging = true;
      FreeFormPoints = {here};
      DragStart = DragEnd = here;
    } else if ((ToolMode == kRectangle || ToolMode == kEllipse) && (shift & kLeftButton)) {
      Dragging = true;
      FreeFormPoints.clear();
      DragStart = DragEnd = here;
    } else if (ToolMode == kMagicWand && shift == kLeftButton && current) {
      Dragging = true;
      // A press on an unselected cell restarts from WandTolerance; a press inside the selection
      // keeps the working tolerance.
      if (WandWorkingTolerance == -1 || !selected) WandWorkingTolerance = WandTolerance;
      FreeFormPoints.clear();
      SelectRegion(here.column, here.row, here, here, {}, WandWorkingTolerance, 0);
    } else if (ToolMode == kPaint && current) {
      Dragging = true;
      // Left alone paints the cursor value, Shift with left raises, Shift with right lowers, and
      // any other combination gives -1, which changes nothing.
      const int kind = shift == kLeftButton ? 0 : shift == (kShift | kLeftButton) ? 1
                     : shift == (kShift | kRightButton) ? 2 : -1;
      // A press on an unselected cell changes only that cell; a press on a selected cell changes
      // the whole selection.
      if (kind >= 0 && !selected) ChangeCell(here.column, here.row, kind);
      if (kind >= 0 && selected) ChangeSelection(kind, kind == 0 ? CursorValue : 0);
    }
  }
  // Accepted presses end with the same handling as a move at the pressed cell.
  return MouseMove(shift, area, cell);
}

int SectionModel::MouseMove(int shift, int area, CellIndex cell) {
  MouseArea = area;
  // In view-only or non-editable state not even the current cell is tracked.
  if (!Editable() || ViewOnly) return kNoEvent;
  if (area == kAreaCells) SetCurrentCell(cell);
  if (area != kAreaCells || !InGrid(CurrentColumn, CurrentRow)) return kNoEvent;
  const CellIndex here{CurrentColumn, CurrentRow};
  const bool selected = Selection[here.column][here.row];
  // The block moves only when the pointer enters a new cell, and always by the offset from
  // DragStart.
  if (ToolMode == kMoveSelection && Dragging && here != DragEnd) {
    DragEnd = here;
    MoveSelection(DragStart, DragEnd);
  }
  if (Dragging) {
    // Shift makes freeform, rectangle and ellipse selections additive through a negative mode.
    const int sign = (shift & kShift) ? -1 : 1;
    if (ToolMode == kFreeForm) {
      // Consecutive duplicates are skipped, so staying within one cell adds no point.
      if (FreeFormPoints.empty() || FreeFormPoints.back() != here) FreeFormPoints.push_back(here);
      DragEnd = here;
      SelectRegion(here.column, here.row, DragStart, DragEnd, FreeFormPoints, 0, 3 * sign);
    } else if (ToolMode == kRectangle || ToolMode == kEllipse) {
      DragEnd = here;
      SelectRegion(here.column, here.row, DragStart, DragEnd, {}, 0, (ToolMode == kRectangle ? 4 : 5) * sign);
    }
  }
  int events = kNoEvent;
  if (ToolMode == kPaint) {
    // With the button held, each cell under the pointer is painted, raised or lowered; raising and
    // lowering skip selected cells.
    if (PressedButton == kLeft && shift == kLeftButton) ChangeCell(here.column, here.row, 0);
    if (PressedButton == kLeft && shift == (kShift | kLeftButton) && !selected) ChangeCell(here.column, here.row, 1);
    if (PressedButton == kRight && shift == (kShift | kRightButton) && !selected) ChangeCell(here.column, here.row, 2);
    // A right drag without modifiers takes the cell's value as the new cursor value and reports
    // the change.
    if (PressedButton == kRight && shift == kRightButton) {
      const double v = GetCellValue(here.column, here.row);
      if (v != CursorValue) CursorValue = v, events |= kCursorMoved;
    }
  }
  return events;
}

int SectionModel::MouseUp(int area) {
  if (ViewOnly) return kNoEvent;
  int events = kNoEvent;
  if (Dragging && ToolMode == kMoveSelection) {
    // The overlay is merged however the gesture ends, so no layer outlives it.
    if (area == kAreaCells && InGrid(CurrentColumn, CurrentRow)) {
      DragEnd = {CurrentColumn, CurrentRow};
      MoveSelection(DragStart, DragEnd);
    }
    MergeLayers();
    events |= kAfterChangingParameter;
  } else if (Dragging && area == kAreaCells && ToolMode == kPaint) {
    events |= kAfterChangingParameter;
  } else if (Dragging && area == kAreaCells && ToolMode == kResizeColRow) {
    events |= kChangingGrid;
  }
  // A tool switched by Ctrl or Alt is restored on every release, whatever the area or tool.
  if (ToolSwitched) {
    ToolMode = SavedToolMode;
    ToolSwitched = false;
  }
  Dragging = false;
  return events;
}

int SectionModel::HandleKeyDown(int key) {
  if (ViewOnly || ValueLayers.empty()) return kNoEvent;
  const bool current = InGrid(CurrentColumn, CurrentRow);
  const int c = CurrentColumn, r = CurrentRow;
  // Key codes act as follows: 37 and 39 step the current cell left and right. 38 and 40 scale the
  // cursor by 1.1 over the colour bar, or step the cell up and down over the cells. 45 and 46
  // paint, 83 toggles the cell's selection, 86 clears the selection, 88 adds a wand region, and 90
  // takes the cell's value.
  switch (key) {
    case 37:
      if (current && c >= 1) SetCurrentCell({c - 1, r});
      return kNoEvent;
    case 39:
      if (current && c < LastColumn) SetCurrentCell({c + 1, r});
      return kNoEvent;
    case 38:
    case 40:
      if (MouseArea == kAreaColorBar) {
        CursorValue = key == 38 ? CursorValue * 1.1 : CursorValue / 1.1;
        return kCursorMoved;
      }
      if (MouseArea == kAreaCells && current && key == 38 && r >= 1) SetCurrentCell({c, r - 1});
      if (MouseArea == kAreaCells && current && key == 40 && r < LastRow) SetCurrentCell({c, r + 1});
      return kNoEvent;
    case 45:
    case 46: {
      if (!current) return kNoEvent;
      // Key 46 paints the top background and then sets the cursor to CurrentValue, the value
      // recorded when the cell became current. Key 45 paints the cursor value and keeps it.
      const double cursor = CursorValue;
      if (key == 46) CursorValue = TopBackground;
      // On a selected cell the whole selection is painted, except cells equal to this row's
      // background value.
      if (Selection[c][r])
        ChangeSelection(0, RowBackgroundValue(r));
      else
        ChangeCell(c, r, 0);
      CursorValue = key == 46 ? CurrentValue : cursor;
      return kAfterChangingParameter | (key == 46 ? kCursorMoved : 0);
    }
    case 83:
      if (current) Selection[c][r] = !Selection[c][r], Touch();
      return kNoEvent;
    case 86:
      RemoveSelection();
      return kNoEvent;
    case 88:
      // Adds the wand region around the current cell with the base tolerance; mode 6 is additive.
      if (current) SelectRegion(c, r, {c, r}, {c, r}, {}, WandTolerance, 6);
      return kNoEvent;
    case 90:
      if (!current) return kNoEvent;
      CursorValue = CurrentValue;
      return kCursorMoved;
    default:
      return kNoEvent;
  }
}

void SectionModel::UpdateStatusTexts(double x, double z) {
  auto f = [](double v) { return FormatNumber(v, 0, 1); };
  CoordText = "X:" + f(x) + " Y:" + f(z);
  if (!InGrid(CurrentColumn, CurrentRow)) return;
  // Cell numbers are shown counting from 1.
  CoordText += " cellX:" + std::to_string(CurrentColumn + 1) + " cellY:" + std::to_string(CurrentRow + 1);
  ValueText = "Value:" + f(CurrentValue) + (ActiveParameter == 1 ? " g/cm^3" : " SGS*10^(-4)");
  if (Selection[CurrentColumn][CurrentRow]) ValueText += ", selected";
  const complexM limit = Limits[CurrentColumn][CurrentRow];
  // Limits are shown only once they span a range, so the {0,0} of an untracked cell shows nothing.
  if (limit.re < limit.im) ValueText += "(Min:" + f(limit.re) + ", Max:" + f(limit.im) + ")";
  // Outside tools 1 to 9, or in view-only mode, the tool text keeps its previous value.
  if (!ViewOnly && ToolMode >= 1 && ToolMode <= 9) ToolText = kToolNames[ToolMode - 1];
}

}  // namespace pelvanor::views2d

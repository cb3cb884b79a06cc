/*
 * Runs the mesh constructor's steps on the objects a MeshPipeline refers to. The XY mesh comes
 * first, then the node depths over it, then the optional 3D node mesh and MeshSettings, each step
 * reading what the one before left in MeshState. The rotation steps use TurnPoint to turn the
 * stations, the topography points and, on undo, the mesh, and they re-triangulate the stations
 * before any rebuild. SurveyRotationUndo carries the cancelling turn from one call to the next.
 */
#include "mesh/mesh_constructor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/depth_layers.h"
#include "mesh/node_mesh_3d.h"
#include "mesh/station_triangulation.h"
#include "mesh/xy_mesh.h"
#include "numerics/number_text.h"

namespace pelvanor::mesh {

namespace {

// True without building when AutoBuild3DMesh is off, so the && chains of the callers go on.
bool Build3D(MeshPipeline& p, std::string& error) {
  return !p.AutoBuild3DMesh || BuildNodeMesh3D(p.State, p.Options, p.ObsSettings, p.Solver, error);
}

// Turns the stations' working coordinates and the topography points; the triangulation of the
// stations follows and the radial-basis cache (built on the old positions) is dropped.
void TurnStationsAndTopography(MeshState& s, double degrees) {
  for (MeshStation& st : s.MeshStations) {
    const complexM t = TurnPoint({st.wx, st.wy}, degrees);
    st.wx = t.re, st.wy = t.im;
  }
  for (float3d& q : s.TopoPoints) {
    const complexM t = TurnPoint({q.x, q.y}, degrees);
    q.x = t.re, q.y = t.im;
  }
  s.KrigingPoints.clear();
  TriangulateStations(s);
}

// Turns the corner (x text, y text) of the manual ranges when both parse.
void TurnCorner(std::string& xText, std::string& yText, double degrees) {
  double x = 0, y = 0;
  if (!TryParseNumber(xText, x) || !TryParseNumber(yText, y)) return;
  const complexM t = TurnPoint({x, y}, degrees);
  xText = FormatNumber(t.re, 1, 1);
  yText = FormatNumber(t.im, 1, 1);
}

}  // namespace

bool RebuildNodeDepths(MeshPipeline& p, std::string& error) {
  arararofdoubleM depths;
  // The depths go to a local first, so a failed build leaves NodeDepths as it was.
  if (!BuildNodeDepths(p.State, p.State.MeshNodesXY, p.Options, p.Solver, depths, error)) return false;
  p.State.NodeDepths = std::move(depths);
  return true;
}

bool RebuildMesh(MeshPipeline& p, std::string& error) {
  if (!BuildXYMesh(p.State, p.Options, p.Ask, error)) return false;
  // The copy is taken before the depth build, so it is updated even when a later step fails.
  p.State.MeshNodesXYCopy = p.State.MeshNodesXY;
  if (!RebuildNodeDepths(p, error) || !Build3D(p, error)) return false;
  p.State.MeshSettings = GetMeshSettings(p.Options, p.State);
  return true;
}

bool ApplyMesh(MeshPipeline& p, std::string& error) {
  if (!RebuildNodeDepths(p, error)) return false;
  p.State.MeshSettings = GetMeshSettings(p.Options, p.State);
  return true;
}

complexM TurnPoint(complexM point, double degrees) {
  // Degrees to radians. Example: (1, 0) turned by 90 gives c ≈ 0 and s = 1, so (≈0, -1): a
  // positive angle turns a point clockwise.
  const double b = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(b), s = std::sin(b);
  return {point.re * c + point.im * s, -point.re * s + point.im * c};
}

bool RotateSurvey(MeshPipeline& p, std::string& error) {
  double angle = 0;
  if (!TryParseNumber(p.Options.rotationText, angle)) {
    error = "The rotation angle is not a number.";
    return false;
  }
  // The previous turn is undone first, so the angle counts from the unturned coordinates: after
  // 30, rotating to 45 turns by -30 and then by 45, a net 45.
  TurnStationsAndTopography(p.State, p.SurveyRotationUndo);
  p.State.SurveyRotation = angle;
  TurnStationsAndTopography(p.State, angle);
  p.SurveyRotationUndo = -angle;
  p.Options.rotationText = FormatNumber(angle, 1, 1);
  return RebuildMesh(p, error);
}

bool UndoRotation(MeshPipeline& p, std::string& error) {
  MeshState& s = p.State;
  const double b = p.SurveyRotationUndo;
  // Taken before anything moves, because the XY build below overwrites MeshNodesXY; this copy
  // keeps the user's node edits.
  ararofcomplexM turned = s.MeshNodesXY;
  TurnStationsAndTopography(s, b);
  for (auto& row : turned)
    for (complexM& node : row) node = TurnPoint(node, b);
  TurnCorner(p.Options.rangeMinXText, p.Options.rangeMinYText, b);
  TurnCorner(p.Options.rangeMaxXText, p.Options.rangeMaxYText, b);
  const MeshOptions before = p.Options;
  // The build updates the directions, ranges and the rest of what the window shows; its mesh is
  // then replaced by the turned one, which keeps the user's edits.
  const bool built = BuildXYMesh(s, p.Options, p.Ask, error);
  p.Options.divisions1 = before.divisions1;
  p.Options.divisions2 = before.divisions2;
  p.Options.rangeMinXText = before.rangeMinXText, p.Options.rangeMinYText = before.rangeMinYText;
  p.Options.rangeMaxXText = before.rangeMaxXText, p.Options.rangeMaxYText = before.rangeMaxYText;
  s.MeshNodesXY = turned;
  s.MeshNodesXYCopy = std::move(turned);
  // b is the negated last angle, so SurveyRotation holds that angle again; with SurveyRotationUndo
  // at 0, the next Rotate first turns back by nothing.
  s.SurveyRotation = -b;
  p.Options.rotationText = FormatNumber(s.SurveyRotation, 1, 1);
  p.SurveyRotationUndo = 0;
  // The turned mesh stays in place even when the XY build failed; the depth and 3D steps are then
  // skipped.
  return built && RebuildNodeDepths(p, error) && Build3D(p, error);
}

bool RemoveTopography(MeshPipeline& p, std::string& error) {
  MeshState& s = p.State;
  s.TopoPoints.clear();
  for (MeshStation& st : s.MeshStations) st.z = 0;
  for (auto& v : s.TopoVertices) v.z = 0;
  CheckTopography(s, p.Ask);
  s.KrigingPoints.clear();
  TriangulateStations(s);
  return Build3D(p, error);
}

int DivisionsForStep(double range, double step) {
  // Example: range 1000 and step 7 give 142.86, so 143. Range 10 and step 4 give 2.5, which
  // nearbyint takes to 2 in the default mode. A zero range gives 2.
  return static_cast<int>(std::max(2.0, std::min(300.0, std::nearbyint(range / step))));
}

bool ApplyStepAnswer(const std::string& answer, double range, int& divisions) {
  double step = 0;
  if (!TryParseNumber(answer, step) || !(step >= 0.01 && step <= 10000)) return false;
  divisions = DivisionsForStep(range, step);
  return true;
}

double AxisRange(const MeshOptions& o, int axis) {
  return axis == 0 ? std::abs(ParseNumber(o.rangeMaxXText) - ParseNumber(o.rangeMinXText))
                   : std::abs(ParseNumber(o.rangeMaxYText) - ParseNumber(o.rangeMinYText));
}

std::string StepProposal(double range, int divisions) { return FormatNumber(range / divisions, 1, 1); }

bool OrthogonalAngleText(const std::string& typed, std::string& other) {
  double a = 0;
  if (!TryParseNumber(typed, a) || !(a >= 0 && a <= 180)) return false;
  // Example: 45 gives 135; 120 gives 210 and so 30; 90 gives 180, which is kept.
  double b = a + 90;
  if (b > 180) b -= 180;
  other = FormatNumber(b, 1, 1);
  return true;
}

bool MeshCloseAllowedNow(bool modalOk, bool hasMesh, bool& meshCloseAllowed) {
  // Once a close is allowed the flag stays set, so later closes need only an existing mesh, not
  // modalOk.
  const bool allowed = modalOk || (hasMesh && meshCloseAllowed);
  if (allowed) meshCloseAllowed = true;
  return allowed;
}

}  // namespace pelvanor::mesh

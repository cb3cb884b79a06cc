#pragma once
// Survey analysis of the mesh constructor: the two basic directions of the mesh, whether the
// survey is a single line, the division numbers along the mesh-frame axes and, on the first
// build of a mesh, a proposal for the depth layers.
//
// Directions are integers in tenths of a degree, counter-clockwise from the x axis, in
// 0 .. 1800. GUI thread only; no messages.

#include <string>

#include "mesh/line_count_estimators.h"
#include "mesh/mesh_state.h"

namespace pelvanor::mesh {

// "Divide type" of the mesh constructor.
enum class DivideType { Automatic, Manual };

// The mesh constructor's controls that the analysis reads.
struct SurveyAnalysisOptions {
  bool separateDirections = false;        // CheckBox2: take the directions from the two texts
  std::string direction1Text = "0";       // Edit1 "X-axis, degree"
  std::string direction2Text = "90";      // Edit2 "Y-axis, degree"
  bool orthogonal = false;                // CheckBox1 "Orthogonal"
  MeshType meshType = MeshType::Regular;  // ComboBox1 "Mesh type"
  DivideType divideType = DivideType::Automatic;  // ComboBox2 "Divide type"
  bool useDivisions1 = false;                     // CheckBox3
  bool useDivisions2 = false;                     // CheckBox4
  int divisions1 = 10;                            // SpinEdit1
  int divisions2 = 10;                            // SpinEdit2
};

// What the analysis returns and what it asks the form to show.
struct SurveyAnalysisResult {
  // Empty on success; otherwise why the analysis (or its depth proposal) could not be made.
  std::string error;
  int direction1 = 0;  // first basic direction (along the lines)
  int direction2 = 0;  // second basic direction
  int nU = 0;          // divisions along u
  int nV = 0;          // divisions along v
  bool oneLine = false;
  bool meshTypeOneLine = false;  // the form's "Mesh type" is to be set to "One line"
  // First build only, when depthProposed: SpinEdit5 (Z rows), Edit7 ("Start height"),
  // Edit8 ("Increment").
  bool depthProposed = false;
  int zRows = 0;
  std::string startHeightText;
  std::string incrementText;
};

// Wraps a direction once each way into 0 .. 1800 (add 1800 when negative, subtract 1800 when
// above 1800); further wraps only bring a direction typed far outside 0 .. 180 degrees into range.
int WrapDirection(int direction);

// Fills state.TrigTable (1810 entries of sin, cos in tenths of a degree) when it holds fewer
// than 11 entries; entries 900 and 1800 are exactly (1, 0) and (0, -1).
void BuildTrigTable(MeshState& state);

// Fits a geometric series first * (1 + ratio + ... + ratio^(count - 1)) to total within 1%,
// with ratio in 1.1 .. 1.4, adjusting count and first when no ratio fits. Returns false and
// changes nothing when the inputs cannot be fitted (total or first not positive and finite) or
// no fit is found within a bounded number of rounds.
bool FitGeometricSeries(int& count, double& first, double total, double& ratio);

// Station weight gathered at each node of a trial nU x nV grid over the frame extents, and
// the quality of that pair: "General" bilinear shares scored lower-is-better; the other types
// nearest-node counts scored higher-is-better (+infinity when every node holds exactly one
// station). grid receives the weights, [nU + 1][nV + 1].
double ScoreDivisions(const MeshState& state, MeshType meshType, int nU, int nV, double umin,
                      double umax, double vmin, double vmax, ararofdoubleM& grid);

// Removes from nU the node columns and from nV the node rows of grid whose largest weight is
// below 0.15.
void PruneEmptyRows(const ararofdoubleM& grid, int& nU, int& nV);

// Runs the analysis on state.MeshStations (working coordinates wx, wy) and the station
// triangulation; writes every station's mesh-frame (u, v) into its x, y. On a bad direction
// text the result carries an error and the stations are not changed; when only the depth
// proposal fails, the directions and divisions are valid and error says why.
SurveyAnalysisResult AnalyseSurvey(MeshState& state, bool firstBuild,
                                   const SurveyAnalysisOptions& options);

}  // namespace pelvanor::mesh

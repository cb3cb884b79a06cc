#pragma once
// The equivalent source layer of a field: one source (a dipole along the field for magnetic data,
// a point mass for gravity) under each centre point at a common depth below the sensors. Its
// strengths are fitted to the observed values, then to the values and the horizontal derivatives
// of a reference interpolant together. From the layer come the vertical derivative, the field
// reduced to the pole and the layer's own field. The depth is chosen by the user, typed or found
// by a search on the misfit between the layer's and the reference's horizontal derivatives. The
// depth dialog and the questions are callbacks. No Qt.

#include <functional>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/layer_kernel.h"
#include "data/rbf_operator.h"
#include "numerics/numerics_state.h"

namespace pelvanor::data {

enum class DepthAnswer { Ok, Auto, Cancel };
enum class RetryAnswer { Yes, No, Cancel };

// What the layer asks of the window.
struct LayerDialogs {
  // "Set equivalent layer": the proposed depth text in, the typed text out, and the button.
  std::function<DepthAnswer(std::string& depthText)> AskDepth;
  // "Depth: ..., Approximate error is ...%, try another depth?"
  std::function<RetryAnswer(const std::string& question)> AskRetry;
  // "Error is N%" after the constrained fit.
  std::function<void(const std::string& text)> ShowStatus;
  // Called with true before and false after the constrained solve (the window is disabled then).
  std::function<void(bool running)> ConstrainedSolve;
};

// The points of one field as the layer sees them.
struct LayerInput {
  RbfPoints Points;         // x, y, sensor depth
  arofdoubleM Values;       // observed values (MissingValue: none)
  arofboolM Mask;           // false: not a centre (a coincident later point)
  LayerSource Source;       // magnetic directions or gravity
  int DataTag = 0;          // kernel tag of the data: 0, or 5..7 for "Tx", "Ty", "Tz"
  double MeanSpacing = 0;   // MeanPointSpacing of the field
};

// Per point: reference x and y derivatives, the layer's vertical derivative, the value reduced to
// the pole (magnetic data; gravity: the layer's x-derivative) and the layer's field.
struct LayerOutput {
  arofdoubleM DerivativeX, DerivativeY, DerivativeZ, ReducedToPole, LayerField;
  double Depth = 0;
  double Error = 0;  // misfit in percent of the layer kept
};

class EquivalentLayer {
public:
  EquivalentLayer(LayerInput input, NumericsState& numerics);

  // Centres, proposed depth, level, reference interpolant and derivative weights. False, with
  // error set, when fewer than 6 centres have values.
  bool Prepare(std::string& error);
  double ProposedDepth() const { return proposedDepth_; }
  int CentreCount() const { return static_cast<int>(centres_.size()); }

  // The misfit in percent of the plain layer (sources under all centres but the last, plus a
  // level column) at depth t below the sensors; keeps its strengths.
  double LayerError(double t);
  // A Newton search of the misfit from depth t in four passes, kept within 0.1..10000 m; returns
  // the depth, error its misfit (no larger than the misfits of the trials around it).
  double SearchLayerDepth(double& error, double t);
  // The constrained layer at depth t (the plain layer of the last LayerError there had misfit
  // plainError) and the per-point results; the plain layer is kept when it fits better.
  LayerOutput Finish(double t, double plainError, const LayerDialogs& dialogs);

private:
  Vector3 SourceAt(std::size_t centre, double t) const;
  Vector3 PointAt(std::size_t i) const;
  void ReferenceDerivatives();
  // Layer x and y derivatives at every point for sources under the first count centres.
  void LayerDerivatives(const arofdoubleM& strengths, std::size_t count, double t, double h);
  double Misfit() const;

  LayerInput in_;
  NumericsState& numerics_;
  std::vector<std::size_t> centres_;
  double proposedDepth_ = 0, level_ = 0, gmin_ = 0, gmax_ = 0;
  RbfMetric reference_;
  RbfFit fit_;
  arofdoubleM refX_, refY_, wx_, wy_, layerX_, layerY_;
  arofdoubleM plainStrengths_;  // of the last LayerError, the level column last
  double plainDepth_ = 0;
};

// The whole command on prepared input: the depth dialog loop, then the constrained layer. False
// when cancelled or refused (error set then).
bool SolveEquivalentLayer(const LayerInput& input, NumericsState& numerics, const LayerDialogs& dialogs,
                          LayerOutput& output, std::string& error);

// The layer input of a field (points within 1e-3 of an earlier one are no centres; that mask goes
// to ProcessingPointMask). The observation settings are read, never changed.
LayerInput EquivalentLayerInput(DataState& data, int field);

// Writes slots 9 (reference x-derivative), 10, 11 (vertical derivative), 12 (reduced to the pole)
// and 13 (layer field) of every point of the field from output.
void StoreEquivalentLayer(DataState& data, int field, const LayerOutput& output);

// "Reduce to pole": the observed magnetic values become the reduced ones (slot 12), the field is
// made vertical (inclination 90, declination and azimuth 0), slots 9-11 and the Euler solutions are
// emptied. False, nothing changed, with error set, without a layer ("Calculate equialent layer
// before") or for "Tx"/"Ty" data, whose reduced field is the constant level.
bool ReduceToPole(DataState& data, std::string& error);

}  // namespace pelvanor::data

/*
 * Tests the equivalent layer on a magnetic survey read from a reference table: a full solve
 * compared with the reference reduction to the pole and derivatives, the automatic depth search
 * against its two neighbouring trial depths, the ways a solve is cancelled or refused, and
 * ReduceToPole's use of the stored results. The dialogs are lambdas that record what they are
 * shown and give fixed answers, so each test can count questions, statuses and solves.
 */
#include "data/equivalent_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "data/obs_settings.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

// Per point of dipole_layer_reference.txt (written by dipole_layer_reference.py with numpy).
struct Reference {
  // Columns in file order: position, field value, the reduction to the pole computed two ways, and
  // the three derivatives.
  double x, y, t, poleExact, dx, dy, dz, poleFft;
};

std::vector<Reference> ReadReference() {
  std::ifstream in(std::string(PELVANOR_TEST_DATA) + "/dipole_layer_reference.txt");
  std::vector<Reference> rows;
  // Reading stops at the first value that fails to parse, so a missing file gives no rows and the
  // size assertion of the first test fails.
  for (Reference r; in >> r.x >> r.y >> r.t >> r.poleExact >> r.dx >> r.dy >> r.dz >> r.poleFft;) rows.push_back(r);
  return rows;
}

// The grid's magnetic data at sensor depth 0 with I 60, D 10, A 0.
DataState DipoleSurvey(const std::vector<Reference>& rows) {
  DataState data;
  for (const Reference& r : rows) {
    obspoint p = NewObsPoint(r.x, r.y);
    p[kSlotObserved] = p[kSlotFirstObserved] = r.t;
    p[kSlotOwnHeight] = 0;
    data.ObsPoints[kMagneticField].push_back(p);
  }
  // The settings are loaded from the points first, and the direction entries are overwritten
  // after, so these are the values the first test expects storing to leave alone.
  LoadObsSettings(data.ObsSettings, data.ObsPoints[kMagneticField]);
  data.ObsSettings[kObsInclination] = 60;
  data.ObsSettings[kObsDeclination] = 10;
  data.ObsSettings[kObsAzimuthY] = 0;
  data.ObsSettings[kObsMagDataType] = 0;
  return data;
}

// Only points in the square 50..240 are compared, away from the edges of the survey.
bool Inner(const Reference& r) { return r.x >= 50 && r.x <= 240 && r.y >= 50 && r.y <= 240; }

// The largest absolute value of one column over all rows, so each tolerance below is a fraction of
// that column's peak.
double Peak(const std::vector<Reference>& rows, double Reference::*member) {
  double peak = 0;
  for (const Reference& r : rows) peak = std::max(peak, std::abs(r.*member));
  return peak;
}

TEST(EquivalentLayer, DipoleReducedToThePoleWithItsDerivatives) {
  const std::vector<Reference> rows = ReadReference();
  ASSERT_EQ(rows.size(), 900u);
  DataState data = DipoleSurvey(rows);
  const arofdoubleM settingsBefore = data.ObsSettings;
  NumericsState numerics;
  numerics.IterSolver.WorkerCount = 1;
  std::vector<std::string> questions, statuses;
  int solves = 0;
  LayerDialogs dialogs;
  // Automatic depth gives one solve followed by one retry question answered No, so exactly one
  // question, one status and one solve are expected.
  dialogs.AskDepth = [](std::string&) { return DepthAnswer::Auto; };
  dialogs.AskRetry = [&](const std::string& q) {
    questions.push_back(q);
    return RetryAnswer::No;
  };
  dialogs.ShowStatus = [&](const std::string& s) { statuses.push_back(s); };
  // Adding the bool counts only the calls made with running true.
  dialogs.ConstrainedSolve = [&](bool running) { solves += running; };
  LayerOutput out;
  std::string error;
  ASSERT_TRUE(SolveEquivalentLayer(EquivalentLayerInput(data, kMagneticField), numerics, dialogs, out, error)) << error;
  StoreEquivalentLayer(data, kMagneticField, out);
  // Storing the layer changes the points only; the settings stay as they were.
  EXPECT_EQ(data.ObsSettings, settingsBefore);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].rfind("Depth: ", 0), 0u);
  EXPECT_NE(questions[0].find("%, try another depth?"), std::string::npos);
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].rfind("Error is ", 0), 0u);
  EXPECT_EQ(solves, 1);
  EXPECT_GE(out.Depth, 0.1);

  const double pole = Peak(rows, &Reference::poleExact), gx = Peak(rows, &Reference::dx),
               gy = Peak(rows, &Reference::dy), gz = Peak(rows, &Reference::dz);
  const tdata& points = data.ObsPoints[kMagneticField];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Reference& r = rows[i];
    if (!Inner(r)) continue;
    const obspoint& p = points[i];
    // The exact reduction must match within 1% of its peak; the FFT reduction and the horizontal
    // derivatives within 3%.
    EXPECT_NEAR(p[kSlotReducedToPole], r.poleExact, 0.01 * pole) << r.x << " " << r.y;
    EXPECT_NEAR(p[kSlotReducedToPole], r.poleFft, 0.03 * pole) << r.x << " " << r.y;
    EXPECT_NEAR(p[kSlotDerivativeX], r.dx, 0.03 * gx) << r.x << " " << r.y;
    EXPECT_NEAR(p[kSlotDerivativeY], r.dy, 0.03 * gy) << r.x << " " << r.y;
    EXPECT_NEAR(p[kSlotDerivativeZ], r.dz, 0.01 * gz) << r.x << " " << r.y;
  }
}

TEST(EquivalentLayer, AutoDepthFitsNoWorseThanItsTrials) {
  const std::vector<Reference> rows = ReadReference();
  DataState data = DipoleSurvey(rows);
  NumericsState numerics;
  numerics.IterSolver.WorkerCount = 1;
  EquivalentLayer layer(EquivalentLayerInput(data, kMagneticField), numerics);
  std::string error;
  ASSERT_TRUE(layer.Prepare(error)) << error;
  // h is the trial offset, 5 or a tenth of the proposed depth, whichever is smaller: a proposed
  // depth of 30 gives h = 3.
  const double t0 = layer.ProposedDepth(), h = std::min(5.0, t0 / 10);
  double found = 0;
  // The chosen depth is returned and its error written into found.
  const double t = layer.SearchLayerDepth(found, t0);
  EXPECT_GE(t, 0.1);
  EXPECT_LE(t, 10000);
  // The found error may not exceed the error at either trial depth, with 1e-9 allowed for
  // rounding.
  EXPECT_LE(found, layer.LayerError(t0 - h) + 1e-9);
  EXPECT_LE(found, layer.LayerError(t0 + h) + 1e-9);
  // The tolerance is relative above an error of 1 and absolute below it.
  EXPECT_NEAR(layer.LayerError(t), found, 1e-9 * std::max(1.0, found));
}

TEST(EquivalentLayer, CancelAndInvalidDepthsAndTooFewCentres) {
  const std::vector<Reference> rows = ReadReference();
  DataState data = DipoleSurvey(rows);
  NumericsState numerics;
  numerics.IterSolver.WorkerCount = 1;
  std::vector<std::string> shown;
  LayerDialogs dialogs;
  // A depth outside 0.1..10000 shows the dialog again with "*"; then Cancel.
  dialogs.AskDepth = [&](std::string& text) {
    shown.push_back(text);
    if (shown.size() == 1) {
      text = "0.05";
      return DepthAnswer::Ok;
    }
    return DepthAnswer::Cancel;
  };
  dialogs.AskRetry = [](const std::string&) { return RetryAnswer::No; };
  LayerOutput out;
  std::string error;
  EXPECT_FALSE(SolveEquivalentLayer(EquivalentLayerInput(data, kMagneticField), numerics, dialogs, out, error));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "*");
  // A refused or cancelled solve leaves the output empty.
  EXPECT_TRUE(out.LayerField.empty());
  // Cancel in the question after a typed depth.
  dialogs.AskDepth = [](std::string& text) {
    text = "20";
    return DepthAnswer::Ok;
  };
  dialogs.AskRetry = [](const std::string&) { return RetryAnswer::Cancel; };
  EXPECT_FALSE(SolveEquivalentLayer(EquivalentLayerInput(data, kMagneticField), numerics, dialogs, out, error));
  // Five points with values are too few.
  DataState few;
  // Only the first five points are copied, with the settings, and the error text is expected to
  // contain 6.
  few.ObsPoints[kMagneticField].assign(data.ObsPoints[kMagneticField].begin(), data.ObsPoints[kMagneticField].begin() + 5);
  few.ObsSettings = data.ObsSettings;
  EXPECT_FALSE(SolveEquivalentLayer(EquivalentLayerInput(few, kMagneticField), numerics, dialogs, out, error));
  EXPECT_NE(error.find("6"), std::string::npos);
}

TEST(EquivalentLayer, ReduceToPoleReplacesTheDataAndMakesTheFieldVertical) {
  DataState data;
  for (int i = 0; i < 3; ++i) {
    obspoint p = NewObsPoint(i, 0);
    p[kSlotObserved] = p[kSlotFirstObserved] = 10 + i;
    p[kSlotReducedToPole] = 20 + i;
    data.ObsPoints[kMagneticField].push_back(p);
  }
  // The direction is set away from vertical so that the reset to 90, 0 and 0 on success can be
  // seen.
  LoadObsSettings(data.ObsSettings, {});
  data.ObsSettings[kObsInclination] = 60;
  data.ObsSettings[kObsDeclination] = 10;
  data.ObsSettings[kObsAzimuthY] = 5;
  data.EulerSolutions = {{1, 2, 3, 4, 5}};
  std::string error;
  const DataState before = data;
  EXPECT_FALSE(ReduceToPole(data, error));  // no layer yet
  EXPECT_EQ(error, "Calculate equialent layer before");
  EXPECT_EQ(data.ObsPoints, before.ObsPoints);
  // Once derivative z holds values on every point, the layer check passes and only the data type
  // decides.
  for (obspoint& p : data.ObsPoints[kMagneticField]) p[kSlotDerivativeZ] = 1;
  for (const double type : {2.0, 3.0}) {  // "Tx", "Ty": refused
    data.ObsSettings[kObsMagDataType] = type;
    EXPECT_FALSE(ReduceToPole(data, error));
    EXPECT_EQ(data.ObsSettings[kObsInclination], 60);
  }
  data.ObsSettings[kObsMagDataType] = 0;
  // On success the observed value takes the reduced value, the first observed copy stays,
  // derivative z becomes MissingValue and the Euler solutions are cleared.
  ASSERT_TRUE(ReduceToPole(data, error));
  EXPECT_EQ(data.ObsSettings[kObsInclination], 90);
  EXPECT_EQ(data.ObsSettings[kObsDeclination], 0);
  EXPECT_EQ(data.ObsSettings[kObsAzimuthY], 0);
  for (int i = 0; i < 3; ++i) {
    const obspoint& p = data.ObsPoints[kMagneticField][i];
    EXPECT_EQ(p[kSlotObserved], 20 + i);
    EXPECT_EQ(p[kSlotFirstObserved], 10 + i);
    EXPECT_EQ(p[kSlotDerivativeZ], MissingValue);
  }
  EXPECT_TRUE(data.EulerSolutions.empty());
}

}  // namespace
}  // namespace pelvanor::data

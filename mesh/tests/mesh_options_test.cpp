/*
 * Checks the conversion between a flat settings vector of 100 numbers and MeshOptions together
 * with the basic directions kept in MeshState. GetMeshSettings writes the vector and
 * ApplyMeshSettings reads it back into options and state. The tests require the round trip to be
 * the identity for several option sets and require out-of-range entries to be pulled into range.
 * They also pin down how empty, short and unparseable input behaves.
 */
#include "mesh/mesh_options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::mesh {
namespace {

TEST(MeshSettings, DefaultOptionsGiveTheDefaultVector) {
  MeshState state;
  const arofdoubleM v = GetMeshSettings(MeshOptions{}, state);
  // The first 28 entries hold the defaults; every later entry of the 100 must be MissingValue.
  const arofdoubleM expected{1, 0, 0, 0, 90, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1.1, 10, 0, 0, 0, 1, 1, 0};
  ASSERT_EQ(v.size(), 100u);
  for (std::size_t k = 0; k < v.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(v[k], k < expected.size() ? expected[k] : MissingValue);
  }
}

// Option sets in the form the window shows them (texts as FormatNumber(x, 1, 1) writes them).
MeshOptions Changed(int which) {
  MeshOptions o;
  // Texts are written the way the window formats them, so they compare equal after the round trip.
  o.direction1Text = "0.00";
  o.direction2Text = "90.00";
  o.rangeMinXText = o.rangeMinYText = o.rangeMaxXText = o.rangeMaxYText = "0.00";
  o.startHeightText = o.topoCoeffText = "1.00";
  o.incrementText = "1.10";
  switch (which) {
    case 1:
      o.meshType = MeshType::Regular;
      o.divideType = DivideType::Manual;
      o.separateDirections = true;
      o.direction1Text = "30.00";
      o.direction2Text = "120.00";
      o.useDivisions1 = o.useDivisions2 = true;
      o.divisions1 = 17;
      o.divisions2 = 500;
      o.manualRanges = true;
      o.rangeMinXText = "-1250.50";
      o.rangeMinYText = "0.00";
      o.rangeMaxXText = "3000.00";
      // '*' is the text form of a missing value, as the unparseable-text test shows.
      o.rangeMaxYText = "*";
      break;
    case 2:
      o.meshType = MeshType::OneLine;
      o.insertExtraNodes = o.smoothMesh = o.krigingTopo = true;
      o.extraDivisions1 = 10;
      o.extraDivisions2 = 3;
      o.startHeightText = "25.00";
      o.incrementText = "1.25";
      o.zRows = 3;
      o.orthogonal = true;
      o.topoCoeffText = "0.00";
      o.topoSmoothness = 5;
      o.centered = true;
      break;
    case 3:
      o.startHeightText = "0.050";  // one decimal plus the extra ones of mode 1 below 1
      o.topoCoeffText = "*";
      o.zRows = 500;
      o.topoSmoothness = 0;
      break;
  }
  return o;
}

TEST(MeshSettings, OptionsVectorOptionsIsTheIdentity) {
  for (int which = 0; which <= 3; ++which) {
    SCOPED_TRACE(which);
    MeshState state;
    // The directions differ with each set, e.g. which = 2 gives 600 and 1000.
    state.BasicDirection1 = 300 * which;
    state.BasicDirection2 = 1200 - 100 * which;
    const MeshOptions original = Changed(which);
    const arofdoubleM v = GetMeshSettings(original, state);
    MeshOptions back;
    // back starts from defaults except for edgeRows, which is copied from the original; the vector
    // alone must restore everything else.
    back.edgeRows = original.edgeRows;
    MeshState other;
    std::string error;
    ASSERT_TRUE(ApplyMeshSettings(v, back, other, error)) << error;
    EXPECT_EQ(back, original);
    EXPECT_EQ(other.BasicDirection1, state.BasicDirection1);
    EXPECT_EQ(other.BasicDirection2, state.BasicDirection2);
    // Writing the restored options again must give the same vector, so the round trip holds in
    // both directions.
    EXPECT_EQ(GetMeshSettings(back, other), v);
  }
}

TEST(MeshSettings, ApplyingKeepsControlsInRange) {
  MeshState state;
  arofdoubleM v = GetMeshSettings(MeshOptions{}, state);
  v[0] = 7.2;           // nearest item: the last one
  v[7] = -4;            // spin edits: nearest range bound
  v[21] = 1000;
  v[26] = MissingValue;
  v[5] = MissingValue;  // a missing check-box entry checks it ...
  v[27] = MissingValue;  // ... except "Centered"
  v[9] = 0.4;           // rounds to 0: unchecked
  v[10] = -0.6;         // rounds to -1: checked
  v[22] = 2.5;          // halves to even
  v[40] = 5;            // ignored
  MeshOptions o;
  o.centered = true;
  std::string error;
  // Applied to options that have centered set, to show that a missing Centered entry clears it.
  ASSERT_TRUE(ApplyMeshSettings(v, o, state, error));
  EXPECT_EQ(o.meshType, MeshType::OneLine);
  EXPECT_EQ(o.divisions1, kDivisionsMin);
  EXPECT_EQ(o.zRows, 500);
  EXPECT_EQ(o.topoSmoothness, kTopoSmoothnessMax);
  EXPECT_TRUE(o.useDivisions1);
  EXPECT_FALSE(o.centered);
  EXPECT_FALSE(o.insertExtraNodes);
  EXPECT_TRUE(o.smoothMesh);
  EXPECT_EQ(state.BasicDirection1, 2);
}

TEST(MeshSettings, EmptyVectorChangesNothingAndShortVectorIsRefused) {
  MeshOptions o = Changed(2);
  MeshState state;
  state.BasicDirection1 = 450;
  std::string error;
  // An empty vector is accepted and changes nothing.
  EXPECT_TRUE(ApplyMeshSettings({}, o, state, error));
  EXPECT_EQ(o, Changed(2));

  arofdoubleM shortVector = GetMeshSettings(MeshOptions{}, state);
  shortVector.resize(27);
  // 27 entries are refused, the error names the length, and neither the options nor the direction
  // change.
  EXPECT_FALSE(ApplyMeshSettings(shortVector, o, state, error));
  EXPECT_NE(error.find("27"), std::string::npos);
  EXPECT_EQ(o, Changed(2));
  EXPECT_EQ(state.BasicDirection1, 450);

  shortVector.resize(28, 0.0);  // 28 entries are enough
  EXPECT_TRUE(ApplyMeshSettings(shortVector, o, state, error));
}

TEST(MeshSettings, TextThatDoesNotParseRoundTripsAsMissing) {
  MeshOptions o;
  o.direction1Text = "abc";
  MeshState state;
  const arofdoubleM v = GetMeshSettings(o, state);
  // Index 3 holds the first direction; text that fails to parse is stored as MissingValue and
  // comes back as '*'.
  EXPECT_EQ(v[3], MissingValue);
  std::string error;
  ASSERT_TRUE(ApplyMeshSettings(v, o, state, error));
  EXPECT_EQ(o.direction1Text, "*");
  EXPECT_EQ(GetMeshSettings(o, state)[3], MissingValue);
}

}  // namespace
}  // namespace pelvanor::mesh

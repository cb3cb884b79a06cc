/*
 * Checks the operations on observed values: the Bouguer and free-air correction, the subtraction
 * of the incident field, of a robust median and of a typed value, the restore from the first
 * observed copy, and copying calculated values into observed ones. Missing values sit at both
 * signs of MissingValue so each test can show they pass through unchanged.
 */
#include "data/field_operations.h"

#include <gtest/gtest.h>

#include "data/obs_settings.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

// Derivative x is set to 1 so a test can see which operations clear derivatives, as the correction
// does.
obspoint Point(double observed, double calculated = 0, double surface = 0) {
  obspoint p = NewObsPoint(0, 0);
  p[kSlotObserved] = observed;
  p[kSlotFirstObserved] = observed;
  p[kSlotCalculated] = calculated;
  p[kSlotSurface] = surface;
  p[kSlotDerivativeX] = 1;
  return p;
}

DataState State() {
  DataState data;
  LoadObsSettings(data.ObsSettings, {});
  // Entry 2 is the incident field that SubtractIncidentField subtracts; entry 9 is reset to 0 by
  // that subtraction and by the median one, but kept by a typed value.
  data.ObsSettings[2] = 50000;
  data.ObsSettings[9] = 1;
  data.ObsSettings[11] = 0;   // gravity not at a constant level
  data.ObsSettings[18] = 0;   // gravimeter on the surface
  data.ObsPoints[kMagneticField] = {Point(50010), Point(MissingValue), Point(-MissingValue), Point(49990)};
  data.ObsPoints[kGravityField] = {Point(1, 0, -100), Point(MissingValue, 0, -100), Point(2, 0, -200)};
  return data;
}

// Hand values: free air 0.3086 mGal/m; slab 2 pi G rho h = 4.1934e-5 rho h mGal (rho in kg/m^3).
TEST(FieldOperations, BouguerAndFreeAirByHand) {
  DataState data = State();
  ASSERT_TRUE(BouguerFreeAir(data, "2670", kGravityField));
  const tdata& g = data.ObsPoints[kGravityField];
  // Worked: a surface at -100 gives h = 100, free air 0.3086 * 100 = 30.86 and slab 4.1934e-5 *
  // 2670 * 100 = 11.196.
  EXPECT_NEAR(g[0][kSlotObserved], 1 + 30.86 - 11.1963, 1e-3);   // h = 100 m (surface at z = -100)
  EXPECT_EQ(g[1][kSlotObserved], MissingValue);
  EXPECT_NEAR(g[2][kSlotObserved], 2 + 61.72 - 22.3926, 1e-3);
  EXPECT_EQ(g[0][kSlotDerivativeX], MissingValue);
  // Density 0 leaves the free-air term; at a constant level h is the gravimeter elevation.
  data = State();
  // With entry 11 set, h comes from entry 18 for every point: 0.3086 * 10 = 3.086 whatever the
  // surface level.
  data.ObsSettings[11] = 1;
  data.ObsSettings[18] = 10;
  ASSERT_TRUE(BouguerFreeAir(data, "0", kGravityField));
  EXPECT_NEAR(data.ObsPoints[kGravityField][0][kSlotObserved], 1 + 3.086, 1e-12);
  EXPECT_NEAR(data.ObsPoints[kGravityField][2][kSlotObserved], 2 + 3.086, 1e-12);
  // A density that does not parse changes nothing.
  data = State();
  EXPECT_FALSE(BouguerFreeAir(data, "dense", kGravityField));
  EXPECT_EQ(data.ObsPoints, State().ObsPoints);
}

TEST(FieldOperations, SubtractionsAccumulateAndLeaveMissingValues) {
  DataState data = State();
  ASSERT_TRUE(SubtractIncidentField(data));
  EXPECT_EQ(data.ObsSettings[9], 0);
  const tdata& m = data.ObsPoints[kMagneticField];
  EXPECT_EQ(m[0][kSlotObserved], 10);
  EXPECT_EQ(m[1][kSlotObserved], MissingValue);
  EXPECT_EQ(m[2][kSlotObserved], -MissingValue);
  ASSERT_TRUE(SubtractIncidentField(data));  // twice subtracts twice
  // The second pass subtracts 50000 again from 10, giving -49990.
  EXPECT_EQ(m[0][kSlotObserved], -49990);

  data = State();
  SubtractMedianField(data, kMagneticField);  // robust centre of 50010 and 49990 is 50000
  EXPECT_EQ(m[0][kSlotObserved], 10);
  EXPECT_EQ(m[3][kSlotObserved], -10);
  EXPECT_EQ(data.ObsSettings[9], 0);

  data = State();
  EXPECT_EQ(UserValueProposal(data, kMagneticField), "50000.0");
  // The comma is read as a decimal point, so 10,5 subtracts 10.5.
  ASSERT_TRUE(SubtractUserValue(data, kMagneticField, "10,5"));
  EXPECT_EQ(m[0][kSlotObserved], 49999.5);
  EXPECT_EQ(data.ObsSettings[9], 1);  // kept by a user value
  // An empty text is refused and the values stay as they were.
  EXPECT_FALSE(SubtractUserValue(data, kMagneticField, ""));
  EXPECT_EQ(m[0][kSlotObserved], 49999.5);

  // The restore copies the first observed values back, undoing every subtraction since State.
  ReturnToOriginalData(data, kMagneticField);
  EXPECT_EQ(data.ObsPoints, State().ObsPoints);
}

TEST(FieldOperations, UnsetIncidentFieldChangesNothing) {
  DataState data = State();
  data.ObsSettings[2] = MissingValue;
  EXPECT_FALSE(SubtractIncidentField(data));
  EXPECT_EQ(data.ObsPoints, State().ObsPoints);
  EXPECT_EQ(data.ObsSettings[9], 1);
  // Settings with no entries are refused as well.
  data.ObsSettings.clear();
  EXPECT_FALSE(SubtractIncidentField(data));
}

TEST(FieldOperations, CopyCalcToMeasuredReplacesTheRestoreCopy) {
  DataState data = State();
  data.ObsPoints[kGravityField][0][kSlotCalculated] = 7;
  CopyCalcToMeasured(data);
  EXPECT_EQ(data.ObsPoints[kGravityField][0][kSlotObserved], 7);
  // The copy covers both fields: the magnetic point with a missing observed value takes its
  // calculated 0.
  EXPECT_EQ(data.ObsPoints[kMagneticField][1][kSlotObserved], 0);
  SubtractUserValue(data, kGravityField, "2");
  ReturnToOriginalData(data, kGravityField);
  // The restore gives 7, not 1, because the copy replaced the first observed value too.
  EXPECT_EQ(data.ObsPoints[kGravityField][0][kSlotObserved], 7);
}

}  // namespace
}  // namespace pelvanor::data

/*
 * Checks three peak helpers against hand-worked results: the stable ordering of complex peaks by
 * one of their parts, how a station kernel spreads over neighbouring bins, and when close peaks
 * merge.
 */
#include "numerics/spectral_peaks.h"

#include <gtest/gtest.h>

namespace pelvanor {
namespace {

TEST(SortPeaks, StableByPositionOrHeight) {
  arofcomplexM peaks{{5, 1}, {2, 3}, {9, 3}, {1, 1}};
  SortPeaks(peaks, 2);
  EXPECT_EQ(peaks, (arofcomplexM{{2, 3}, {9, 3}, {5, 1}, {1, 1}}));
  SortPeaks(peaks, 1);
  EXPECT_EQ(peaks, (arofcomplexM{{1, 1}, {2, 3}, {5, 1}, {9, 3}}));
}

TEST(StationKernel, SplitsBetweenNeighboursAndClampsAtTheEnds) {
  arofdoubleM bins(8, 0.0);
  // The expected bins are the weights 1, 3, 5, 3, 1, scaled by 0.75 and centred on bin 3, plus the
  // same weights scaled by 0.25 and centred on bin 4.
  AddStationKernel(bins, 3.25);  // three quarters at bin 3, one quarter at bin 4
  EXPECT_EQ(bins, (arofdoubleM{0, 0.75, 2.25 + 0.25, 3.75 + 0.75, 2.25 + 1.25, 0.75 + 0.75, 0.25, 0}));
  arofdoubleM edge(4, 0.0);
  AddStationKernel(edge, 0);
  // Weights falling before bin 0 fold into bin 0: 5 + 3 + 1.
  EXPECT_EQ(edge, (arofdoubleM{5 + 3 + 1, 3, 1, 0}));
}

TEST(MergePeaks, CloseSimilarPeaksBeyondTenBecomeOne) {
  EXPECT_EQ(MergePeaks({{20, 4}, {21, 3}}), (arofcomplexM{{20.375, 7}}));
  EXPECT_EQ(MergePeaks({{8, 4}, {8.2, 2}}), (arofcomplexM{{8, 4}, {8.2, 2}}));   // not beyond 10
  EXPECT_EQ(MergePeaks({{20, 4}, {21, 1}}), (arofcomplexM{{20, 4}, {21, 1}}));   // heights differ by half
}

}  // namespace
}  // namespace pelvanor

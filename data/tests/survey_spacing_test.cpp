/*
 * Checks the survey spacing estimate and the spectral peak finder on synthetic data. Lines builds
 * regular grids of parallel lines. SurveyGridSpacing must then return the station step along x as
 * px and the line step as py. A single line, or coincident points, must give zero spacing.
 * FindSpectralPeaks is checked on one x histogram against fixed reference peaks.
 */
#include "data/survey_spacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pelvanor::data {
namespace {

struct Grid {
  arofdoubleM xs, ys;
};

// lines lines along x (y = 0, dy, ...), each of stations stations from x 0 to xLength.
Grid Lines(int lines, int stations, double xLength, double dy) {
  Grid g;
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < stations; ++i) {
      // Station i of a line lies at xLength * i / (stations - 1), so the last station falls on
      // xLength; for 50 stations over 300 the step is 300/49.
      g.xs.push_back(xLength * i / (stations - 1));
      g.ys.push_back(dy * j);
    }
  return g;
}

TEST(SurveyGridSpacing, RegularGridsGiveTheirSpacing) {
  const struct {
    int lines, stations;
    double xLength, dy;
  } cases[] = {{10, 50, 300, 10}, {5, 20, 100, 25}, {20, 40, 500, 7.5}};
  for (const auto& c : cases) {
    const Grid g = Lines(c.lines, c.stations, c.xLength, c.dy);
    const SurveySpacing s = SurveyGridSpacing(g.xs, g.ys);
    // For the first case px must be 300 / 49, about 6.122, and py must be 10.
    EXPECT_NEAR(s.px, c.xLength / (c.stations - 1), 1e-9) << c.lines << "x" << c.stations;
    EXPECT_NEAR(s.py, c.dy, 1e-9) << c.lines << "x" << c.stations;
  }
}

TEST(SurveyGridSpacing, ASingleLineHasNoSpacingAcross) {
  const Grid g = Lines(1, 50, 300, 10);
  const SurveySpacing s = SurveyGridSpacing(g.xs, g.ys);
  EXPECT_EQ(s.py, 0);
  EXPECT_GT(s.px, 0);
  // Two points at one place have no step along x either.
  EXPECT_EQ(SurveyGridSpacing({5, 5}, {1, 1}).px, 0);
}

// The histogram of a 50-station axis (the x histogram of the first grid above), and its peaks as
// numpy.fft.fft(h).real and scipy.interpolate.Akima1DInterpolator give them (interior peaks).
TEST(FindSpectralPeaks, MatchesNumpyAndScipy) {
  arofdoubleM h(512, 0.0);
  const double width = 300.0 / 511;
  for (int i = 0; i < 50; ++i) {
    // m is the station's place in bin widths, 511 * i / 49; for i = 1 that is 10.43, so e = 10 and
    // f = 0.57.
    const double m = (300.0 * i / 49) / width;
    const long e = static_cast<long>(std::floor(m));
    const double f = 1 - (m - e);
    // Bins past either end fold onto bin 0 or 511, so station 0's e - 2 adds to bin 0.
    auto add = [&h](long b, double a) { h[static_cast<std::size_t>(std::clamp<long>(b, 0, 511))] += a; };
    // Each station adds weights 5, 3 and 1 around bin e, scaled by f, and the same pattern around
    // e + 1, scaled by 1 - f.
    add(e, 5 * f), add(e - 1, 3 * f), add(e + 1, 3 * f), add(e - 2, f), add(e + 2, f);
    add(e + 1, 5 * (1 - f)), add(e, 3 * (1 - f)), add(e + 2, 3 * (1 - f)), add(e - 1, 1 - f), add(e + 3, 1 - f);
  }
  const arofcomplexM peaks = FindSpectralPeaks(h);
  ASSERT_FALSE(peaks.empty());
  ASSERT_EQ(peaks.size(), 3u);
  const arofcomplexM reference{{49.0, 184.36401164368738}, {98.0, 62.63974619409778}, {147.0, 11.293197951820938}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(peaks[i].re, reference[i].re) << i;
    EXPECT_NEAR(peaks[i].im, reference[i].im, 1e-9 * reference[0].im) << i;
  }
  // Successive peaks must lie at least two bins apart.
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_GE(std::fabs(peaks[i].re - peaks[i - 1].re), 2);
}

}  // namespace
}  // namespace pelvanor::data

/*
 * Checks SmoothModel and RasterModel on small 3-D grids of doubles. Shaped builds a grid from a
 * flat list, and ExpectNear compares two grids cell by cell to within 1e-12. SmoothModel is
 * checked against reference grids after one and three passes, returns its input after zero passes,
 * and spreads a single spike to its six face neighbours. RasterModel is checked for rounding to
 * evenly spaced levels, and for returning false without touching its target when the model is
 * uniform.
 */
#include "model/model_smoothing.h"

#include <gtest/gtest.h>

namespace pelvanor::model {
namespace {

// Fills in i, j, k order with k fastest, so flat[k + nz * (j + ny * i)] lands in m[i][j][k]; flat
// must hold at least nx * ny * nz values.
arararofdoubleM Shaped(int nx, int ny, int nz, const std::vector<double>& flat) {
  arararofdoubleM m(nx, ararofdoubleM(ny, arofdoubleM(nz)));
  std::size_t n = 0;
  for (auto& plane : m)
    for (auto& column : plane)
      for (double& v : column) v = flat[n++];
  return m;
}

void ExpectNear(const arararofdoubleM& got, const arararofdoubleM& want) {
  // Only the outer size is asserted, and the inner loops follow got's sizes. Streaming i, j and k
  // without separators labels a failing cell, so "123" means [1][2][3].
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (std::size_t j = 0; j < got[i].size(); ++j)
      for (std::size_t k = 0; k < got[i][j].size(); ++k) EXPECT_NEAR(got[i][j][k], want[i][j][k], 1e-12) << i << j << k;
}

TEST(SmoothModel, MatchesScipyConvolveNearest) {
  // v = (7i + 3j + 5k) mod 11 on 3 x 3 x 4; the references are scipy.ndimage.convolve with the
  // 7-point kernel (3 at the centre, 1 at the faces) / 9, mode "nearest", applied pass by pass.
  std::vector<double> flat;
  // Values run from 0 to 10; for example i = 1, j = 2, k = 3 gives (7 + 6 + 15) mod 11 = 28 mod 11
  // = 6.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 4; ++k) flat.push_back((7 * i + 3 * j + 5 * k) % 11);
  const auto model = Shaped(3, 3, 4, flat);
  // Cell [0][0][0] holds 0. Under mode "nearest" its missing neighbours repeat it, and its
  // neighbours inside the grid hold 7, 3 and 5, so (3 * 0 + 0 + 7 + 0 + 3 + 0 + 5) / 9 = 15 / 9 ≈
  // 1.667, the first entry.
  const std::vector<double> pass1 = {1.6666666666666665, 4.8888888888888884, 7.4444444444444446, 4.5555555555555554, 4.333333333333333, 5.1111111111111116, 5.2222222222222223, 5.9999999999999991, 4.5555555555555554, 2.8888888888888884, 4.2222222222222214, 8.6666666666666661, 5.4444444444444438, 3.7777777777777772, 5.1111111111111116, 2.2222222222222223, 6.8888888888888893, 5.2222222222222223, 5.3333333333333321, 4.8888888888888893, 4.6666666666666661, 4.2222222222222214, 4.333333333333333, 5.1111111111111116, 4.333333333333333, 5.1111111111111107, 4, 5.9999999999999991, 5.7777777777777777, 2.8888888888888888, 5.4444444444444446, 7.4444444444444446, 7.2222222222222223, 4.333333333333333, 5.6666666666666661, 4};
  const std::vector<double> pass3 = {3.3854595336076811, 4.6639231824417005, 5.7119341563785992, 4.9382716049382704, 4.436213991769546, 4.6886145404663919, 5.40466392318244, 5.82304526748971, 4.3703703703703694, 4.0192043895747593, 4.9615912208504778, 6.7530864197530844, 4.6954732510288064, 4.6611796982167348, 4.8189300411522629, 4.1961591220850476, 5.3840877914951983, 4.8216735253772285, 5.0548696844993142, 5.1714677640603561, 5.1824417009602186, 4.4389574759945116, 4.7928669410150881, 5.3621399176954725, 4.7983539094650194, 4.5075445816186557, 4.8010973936899859, 5.2949245541838126, 5.4567901234567895, 4.6076817558299039, 5.157750342935528, 5.832647462277091, 6.0096021947873801, 4.7983539094650194, 5.0013717421124824, 4.9972565157750335};
  ExpectNear(SmoothModel(model, 1), Shaped(3, 3, 4, pass1));
  ExpectNear(SmoothModel(model, 3), Shaped(3, 3, 4, pass3));
  // Zero passes must return the model unchanged.
  ExpectNear(SmoothModel(model, 0), model);
}

TEST(SmoothModel, SingleNineSpreadsToItsFaces) {
  arararofdoubleM model(5, ararofdoubleM(5, arofdoubleM(5, 0.0)));
  model[2][2][2] = 9;
  const auto w = SmoothModel(model, 1);
  // The centre keeps 3/9 of its 9, and each face neighbour gets 1/9 of it.
  EXPECT_DOUBLE_EQ(w[2][2][2], 3);
  for (auto [i, j, k] : {std::array{1, 2, 2}, {3, 2, 2}, {2, 1, 2}, {2, 3, 2}, {2, 2, 1}, {2, 2, 3}})
    EXPECT_DOUBLE_EQ(w[i][j][k], 1);
  // A neighbour across an edge, not a face, receives nothing after a single pass.
  EXPECT_DOUBLE_EQ(w[1][1][2], 0);
}

TEST(RasterModel, RoundsToLevelsHalfToEven) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int levels;
    std::vector<double> want;  // numpy: lo + e * np.round((v - lo) / e)
  } cases[] = {
      {"ties to even", {0, 1, 2, 3, 4}, 2, {0, 0, 2, 4, 4}},
      {"degree 1: the middle goes to the minimum", {0, 1, 2}, 1, {0, 0, 2}},
      {"four levels of 0..11", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4,
       {0, 0, 2.75, 2.75, 2.75, 5.5, 5.5, 8.25, 8.25, 8.25, 11, 11}},
  };
  // The expected values follow a step e = (max - min) / levels. For {0..4} with 2 levels, e = 2,
  // and the ratios 0, 0.5, 1, 1.5, 2 round half to even to 0, 0, 1, 2, 2, giving 0, 0, 2, 4, 4.
  // With 4 levels of 0..11, e = 2.75, so 4 / 2.75 ≈ 1.45 rounds to 1, giving 2.75.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.values.size());
    arararofdoubleM target;
    // RasterModel returns true when it has written target.
    ASSERT_TRUE(RasterModel(Shaped(1, 1, n, c.values), c.levels, target));
    ExpectNear(target, Shaped(1, 1, n, c.want));
  }
}

TEST(RasterModel, UniformModelIsNotWritten) {
  const arararofdoubleM uniform(2, ararofdoubleM(2, arofdoubleM(2, 2.5)));
  arararofdoubleM target = {{{7.0}}};
  // A uniform model has max equal to min, so the step would be zero; RasterModel returns false and
  // target keeps its earlier {{{7}}}.
  EXPECT_FALSE(RasterModel(uniform, 5, target));
  EXPECT_EQ(target, (arararofdoubleM{{{7.0}}}));
}

}  // namespace
}  // namespace pelvanor::model

/*
 * Tests the background-picture functions: one section record per plane, rejection of missing
 * values, power-of-two textures, proposed corners on a known grid, draping a picture under sloping
 * ground, and map corners. Draw3DBackground is checked through the GL calls that a recording
 * backend captures.
 */
#include "view3d/background_pictures.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"
#include "recording_backend.h"

namespace pelvanor {
namespace {

// The size is computed in size_t so w * h is not done in int.
CanvasBitmap Plain(int w, int h, TColor c) {
  return MakeCanvasBitmap(w, h, std::vector<TColor>(static_cast<std::size_t>(w) * h, c));
}

// The third placement on plane (0, 3) replaces the first record instead of adding one, so two
// records remain; a plane with no record gives -1.
TEST(SectionBackgrounds, OneRecordPerPlaneHoldingTheLastPicture) {
  BackgroundPictures p;
  PlaceSectionBackground(p, 0, 3, "a.png", {0, 0, 10, 5}, false, Plain(2, 2, 1));
  PlaceSectionBackground(p, 1, 3, "b.png", {0, 0, 10, 5}, true, Plain(2, 2, 2));
  PlaceSectionBackground(p, 0, 3, "c.png", {1, 2, 3, 4}, true, Plain(3, 3, 3));
  ASSERT_EQ(p.SectionBackgrounds.size(), 2u);
  ASSERT_EQ(p.SectionBitmaps.size(), 2u);
  const int i = FindSectionBackground(p, 0, 3);
  ASSERT_EQ(i, 0);
  EXPECT_EQ(p.SectionBackgrounds[0].FileName, "c.png");
  EXPECT_EQ(p.SectionBackgrounds[0].Rect, (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(p.SectionBackgrounds[0].InsertTopography);
  EXPECT_EQ(p.SectionBitmaps[0].Pixels[0], 3);
  EXPECT_EQ(FindSectionBackground(p, 0, 2), -1);
  EXPECT_EQ(FindSectionBackground(p, 1, 3), 1);
  ClearBackgrounds(p);
  EXPECT_TRUE(p.SectionBackgrounds.empty());
  EXPECT_TRUE(p.SectionBitmaps.empty());
}

TEST(SectionBackgrounds, UnparsedNumbersPlaceNothing) {
  // Negative numbers still place; a MissingValue in any field does not.
  EXPECT_TRUE(RectPlaces({0, -5, 2000, 1000}));
  EXPECT_FALSE(RectPlaces({0, MissingValue, 2000, 1000}));
  std::array<float3d, 4> c{};
  EXPECT_TRUE(CornersPlace(c));
  c[2].y = MissingValue;
  EXPECT_FALSE(CornersPlace(c));
}

TEST(Background3DTexture, PowerOfTwoSquareAndCoordinates) {
  const auto t = MakeBackgroundTexture(Plain(300, 200, 5));
  // The 300 × 200 picture goes into a 512 square, so S = 300/512 = 0.5859375 and T = 200/512 =
  // 0.390625.
  EXPECT_EQ(t.Square.Width, 512);
  EXPECT_EQ(t.Square.Height, 512);
  EXPECT_EQ(t.S, 0.5859375);
  EXPECT_EQ(t.T, 0.390625);
  EXPECT_EQ(t.Square.Pixels[199 * 512 + 299], 5);  // the picture in the top-left corner
  // Longer than the upload holds: scaled down to 4096.
  const auto big = MakeBackgroundTexture(Plain(5000, 100, 7));
  EXPECT_EQ(big.Square.Width, 4096);
  EXPECT_EQ(big.S, 1.0);
  // 5000 × 100 scaled to a width of 4096 keeps 81 rows (100 × 4096 / 5000 = 81.92), so T =
  // 81/4096.
  EXPECT_EQ(big.T, 81.0 / 4096);
  EXPECT_TRUE(MakeBackgroundTexture(CanvasBitmap{}).Square.Empty());
}

// A 3 x 2 x 4 node grid with node (i, j, k) at (10 i, 100 j, 5 k).
arararoffloat3dM Grid() {
  arararoffloat3dM g(3, araroffloat3dM(2, aroffloat3dM(4)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 4; ++k) g[i][j][k] = float3d{10.0 * i, 100.0 * j, 5.0 * k, 9, 9};
  return g;
}

TEST(Background3D, ProposedCornersOfEachPlaneKind) {
  const auto g = Grid();
  auto xyz = [](const std::array<float3d, 4>& c) {
    std::vector<double> v;
    for (const auto& p : c) v.insert(v.end(), {p.x, p.y, p.z, p.value});
    return v;
  };
  // Kind 0 at j = 1 spans x 0..20 and z 0..15 at y 100, and each corner's value is 0 although the
  // grid nodes hold 9.
  EXPECT_EQ(xyz(ProposedCorners(g, 0, 1)), (std::vector<double>{0, 100, 0, 0, 20, 100, 0, 0, 20, 100, 15, 0, 0, 100, 15, 0}));
  EXPECT_EQ(xyz(ProposedCorners(g, 1, 2)), (std::vector<double>{20, 0, 0, 0, 20, 100, 0, 0, 20, 100, 15, 0, 20, 0, 15, 0}));
  // An index of 9 past the four z nodes still gives z = 15, the last node plane.
  EXPECT_EQ(xyz(ProposedCorners(g, 2, 9)), (std::vector<double>{0, 0, 15, 0, 20, 0, 15, 0, 20, 100, 15, 0, 0, 100, 15, 0}));
}

TEST(Background3D, DrapedLoadAndReloadGiveOnePicture) {
  // A picture of 50 rows standing for 40 m, under ground sloping from depth 0 to 20 along x.
  std::array<float3d, 4> corners{float3d{0, 0, 100, 0, 0}, float3d{100, 0, 100, 0, 0}, float3d{100, 0, 140, 0, 0},
                                 float3d{0, 0, 140, 0, 0}};
  // The ground depth 0.2 x is sampled 200 times from corner 0 to corner 1; the last sample at x
  // 100 is 20.
  const auto profile = SampleDrapeProfile(corners[0], corners[1], [](double x, double) { return 0.2 * x; });
  ASSERT_EQ(profile.Top.size(), 200u);
  EXPECT_DOUBLE_EQ(profile.Dist[199], 100);
  EXPECT_DOUBLE_EQ(profile.Top[199], 20);
  const CanvasBitmap picture = Plain(10, 50, 0x123456);
  const auto loaded = Drape3DPicture(picture, corners, profile, DefaultDrapeFill);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Height, 75);  // 50 + 50 * 20 / 40
  EXPECT_EQ(corners[0].z, 0);
  EXPECT_EQ(corners[1].z, 0);
  EXPECT_EQ(corners[2].z, 60);    // deepest ground + the extent
  EXPECT_EQ(corners[3].z, 60);
  // The reopened record spans 60 m, relief included: the reload drapes over 40 m again.
  const auto reloaded = Redrape3DPicture(picture, corners, profile, DefaultDrapeFill);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->Pixels, loaded->Pixels);
  // Equal corner heights: no extent, no drape, corners kept.
  std::array<float3d, 4> flat{};
  EXPECT_FALSE(Drape3DPicture(picture, flat, profile, DefaultDrapeFill));
  EXPECT_EQ(flat[3].z, 0);
}

TEST(Background3D, MapCornersFromTheAxes) {
  const auto c = MapCorners(1, 2, 3, 4, 50);
  // x runs from 1 to 2 and y from 4 down to 3, with every corner at z 50.
  EXPECT_EQ(c[0], (float3d{1, 4, 50, 0, 0}));
  EXPECT_EQ(c[1], (float3d{2, 4, 50, 0, 0}));
  EXPECT_EQ(c[2], (float3d{2, 3, 50, 0, 0}));
  EXPECT_EQ(c[3], (float3d{1, 3, 50, 0, 0}));
}

// Builds a canvas on the recording backend with unit scales and the XZ plane at j = 0 as corners,
// then draws; Ops filters the recorded calls by name.
struct DrawnPicture {
  testing::RecordingBackend gl;
  TGLCanvas canvas{gl};
  SceneProjection proj;
  BackgroundPictures pictures;
  DrawnPicture(const CanvasBitmap& picture, TColor transparent) {
    proj.BottomScale = proj.LeftScale = proj.DepthScale = 1;
    pictures.Background3D.Corners = ProposedCorners(Grid(), 0, 0);
    pictures.Background3D.TransparentColor = transparent;
    Set3DBitmap(pictures, picture);
    Draw3DBackground(canvas, proj, pictures);
  }
  std::vector<testing::GLCall> Ops(const std::string& op) const {
    std::vector<testing::GLCall> v;
    for (const auto& c : gl.Calls)
      if (c.Op == op) v.push_back(c);
    return v;
  }
};

TEST(Draw3DBackground, TexturedQuadOnTheCorners) {
  std::vector<TColor> pixels(300 * 200, 0x00FF00);
  pixels[0] = 0x0000FF;
  DrawnPicture d(MakeCanvasBitmap(300, 200, pixels), -1);
  const auto uploads = d.Ops("Upload");
  ASSERT_EQ(uploads.size(), 1u);
  // The 300 × 200 picture is uploaded as a 512 × 512 texture.
  EXPECT_EQ(uploads[0].A, 512);
  EXPECT_EQ(uploads[0].B, 512);
  const auto tex = d.Ops("TexCoord2");
  ASSERT_EQ(tex.size(), 4u);
  // Corner 2 takes the full (S, T) and corner 1 takes (S, 0).
  EXPECT_EQ(std::make_pair(tex[2].A, tex[2].B), std::make_pair(0.5859375, 0.390625));
  EXPECT_EQ(std::make_pair(tex[1].A, tex[1].B), std::make_pair(0.5859375, 0.0));
  // Corners C0..C3 of the XZ plane at y = 0, sent as (B(x), -L(z), -D(y)).
  const auto v = d.Ops("Vertex");
  ASSERT_EQ(v.size(), 4u);
  // Corner 2 lies at x 20, z 15, y 0, and with unit scales it is sent as (20, -15, 0).
  EXPECT_EQ(std::vector<double>({v[2].A, v[2].B, v[2].C}), std::vector<double>({20, -15, 0}));
  // "Transparent color" off: every pixel opaque.
  const auto& rgba = d.gl.Uploads[0];
  // Every fourth byte from index 3 is the alpha of one pixel.
  for (std::size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255);
  // The alpha test is switched on and off once even when no colour is transparent.
  EXPECT_EQ(d.gl.CountOp("Enable", static_cast<int>(GLCap::AlphaTest)), 1);
  EXPECT_EQ(d.gl.CountOp("Disable", static_cast<int>(GLCap::AlphaTest)), 1);
  EXPECT_EQ(d.canvas.Pen.Style, PenStyle::Solid);
  EXPECT_EQ(d.canvas.TextureTransparentColor, -1);
}

TEST(Draw3DBackground, TransparentColourKeysItsPixels) {
  std::vector<TColor> pixels(4 * 4, 0x00FF00);
  pixels[5] = 0x0000FF;
  DrawnPicture d(MakeCanvasBitmap(4, 4, pixels), 0x0000FF);
  const auto& rgba = d.gl.Uploads.at(0);
  // Pixel 5 is row 1, column 1 of a 4-wide picture, so its alpha byte is (1 × 4 + 1) × 4 + 3 = 23,
  // which is 0.
  EXPECT_EQ(rgba[(1 * 4 + 1) * 4 + 3], 0);
  EXPECT_EQ(rgba[3], 255);
}

TEST(Draw3DBackground, NothingWithoutAPicture) {
  DrawnPicture d(CanvasBitmap{}, -1);
  // An empty picture makes no GL call at all.
  EXPECT_TRUE(d.gl.Calls.empty());
}

}  // namespace
}  // namespace pelvanor

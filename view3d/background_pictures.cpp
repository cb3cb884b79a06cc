/*
 * Keeps each section picture beside its record in two parallel vectors, and turns the 3D picture
 * into a padded power-of-two texture whenever its bitmap is set. ProposedCorners and MapCorners
 * give starting corners, SampleDrapeProfile reads the surface under an edge, and Drape3DPicture or
 * Redrape3DPicture bend the picture under that profile. Draw3DBackground reads only Texture3D and
 * Background3D, so a picture shows only after Set3DBitmap has built its texture.
 */
#include "view3d/background_pictures.h"

#include <algorithm>
#include <cmath>

#include "numerics/missing_value.h"
#include "view3d/depth_order.h"
#include "view3d/picture_drape.h"
#include "view3d/scene.h"

namespace pelvanor {

namespace {

// A value places only when it is finite and not MissingValue; RectPlaces and CornersPlace require
// it of every number.
bool Places(double v) { return std::isfinite(v) && !IsMissing(v); }

// The picture scaled (nearest pixel) so that its longer side is at most MaxTextureSide.
CanvasBitmap FitTextureSide(const CanvasBitmap& picture) {
  const int longer = std::max(picture.Width, picture.Height);
  if (longer <= MaxTextureSide) return picture;
  // Example: a picture whose longer side is twice MaxTextureSide gives k = 0.5, so output pixel
  // (x, y) reads source pixel (2x, 2y).
  const double k = static_cast<double>(MaxTextureSide) / longer;
  const int w = std::max(1, static_cast<int>(picture.Width * k)), h = std::max(1, static_cast<int>(picture.Height * k));
  std::vector<TColor> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Clamped so that truncating y / k can never index past the last source row; columns are
    // clamped the same way below.
    const int sy = std::min(picture.Height - 1, static_cast<int>(y / k));
    for (int x = 0; x < w; ++x) {
      const int sx = std::min(picture.Width - 1, static_cast<int>(x / k));
      pixels[static_cast<std::size_t>(y) * w + x] = picture.Pixels[static_cast<std::size_t>(sy) * picture.Width + sx];
    }
  }
  return MakeCanvasBitmap(w, h, std::move(pixels));
}

}  // namespace

bool RectPlaces(const std::array<double, 4>& rect) { return std::all_of(rect.begin(), rect.end(), Places); }

bool CornersPlace(const std::array<float3d, 4>& corners) {
  return std::all_of(corners.begin(), corners.end(),
                     [](const float3d& c) { return Places(c.x) && Places(c.y) && Places(c.z); });
}

void SetPlacement(data::bckg& record, int kind, int index, const std::string& fileName) {
  record.PlaneKind = kind;
  record.PlaneIndex = index;
  record.FileName = fileName;
  record.Hidden = false;
  record.Reserved = 0;
}

int FindSectionBackground(const BackgroundPictures& pictures, int kind, int index) {
  // Scanning from the end makes the last of several records for one plane win.
  for (int i = static_cast<int>(pictures.SectionBackgrounds.size()) - 1; i >= 0; --i) {
    const data::bckg& b = pictures.SectionBackgrounds[static_cast<std::size_t>(i)];
    if (b.PlaneKind == kind && b.PlaneIndex == index) return i;
  }
  return -1;
}

void PlaceSectionBackground(BackgroundPictures& pictures, int kind, int index, const std::string& fileName,
                            const std::array<double, 4>& rect, bool insertTopography, CanvasBitmap bitmap) {
  int i = FindSectionBackground(pictures, kind, index);
  if (i < 0) {
    i = static_cast<int>(pictures.SectionBackgrounds.size());
    pictures.SectionBackgrounds.emplace_back();
  }
  // Resizing after the possible append keeps SectionBitmaps as long as SectionBackgrounds, so
  // index i addresses both.
  pictures.SectionBitmaps.resize(pictures.SectionBackgrounds.size());
  data::bckg& b = pictures.SectionBackgrounds[static_cast<std::size_t>(i)];
  SetPlacement(b, kind, index, fileName);
  b.Rect = rect;
  b.InsertTopography = insertTopography;
  pictures.SectionBitmaps[static_cast<std::size_t>(i)] = std::move(bitmap);
}

void ClearBackgrounds(BackgroundPictures& pictures) {
  pictures.SectionBackgrounds.clear();
  pictures.SectionBitmaps.clear();
}

void Remove3DBackground(BackgroundPictures& pictures) {
  pictures.Background3D.FileName.clear();
  // An empty bitmap makes MakeBackgroundTexture return an empty texture, so Draw3DBackground draws
  // nothing afterwards.
  Set3DBitmap(pictures, CanvasBitmap{});
}

void Set3DBitmap(BackgroundPictures& pictures, CanvasBitmap bitmap) {
  pictures.Background3DBitmap = std::move(bitmap);
  // Rebuilding the texture here keeps Texture3D in step with Background3DBitmap on every change.
  pictures.Texture3D = MakeBackgroundTexture(pictures.Background3DBitmap);
}

Background3DTexture MakeBackgroundTexture(const CanvasBitmap& picture) {
  if (picture.Empty()) return {};
  const CanvasBitmap fitted = FitTextureSide(picture);
  int size = 1;
  while (size < std::max(fitted.Width, fitted.Height)) size *= 2;
  // The square starts white; only the fitted picture's rows are copied into its top-left part.
  std::vector<TColor> pixels(static_cast<std::size_t>(size) * size, 0xFFFFFF);
  for (int y = 0; y < fitted.Height; ++y)
    std::copy_n(fitted.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * fitted.Width, fitted.Width,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * size);
  Background3DTexture t;
  // For that 300 x 200 picture S = 300 / 512 ≈ 0.586 and T = 200 / 512 ≈ 0.391, so the texture
  // coordinates stop at the picture's edge and never reach the white padding.
  t.S = static_cast<double>(fitted.Width) / size;
  t.T = static_cast<double>(fitted.Height) / size;
  t.Square = MakeCanvasBitmap(size, size, std::move(pixels));
  return t;
}

std::array<float3d, 4> ProposedCorners(const arararoffloat3dM& nodes, int kind, int index) {
  std::array<float3d, 4> c{};
  // Any empty level of the grid returns four zero corners instead of being indexed.
  if (nodes.empty() || nodes[0].empty() || nodes[0][0].empty()) return c;
  const int lx = static_cast<int>(nodes.size()) - 1, ly = static_cast<int>(nodes[0].size()) - 1,
            lz = static_cast<int>(nodes[0][0].size()) - 1;
  auto at = [&](int i, int j, int k) { return nodes[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]; };
  switch (kind) {
    case 0: {
      const int j = std::clamp(index, 0, ly);
      c = {at(0, j, 0), at(lx, j, 0), at(lx, j, lz), at(0, j, lz)};
      break;
    }
    case 1: {
      const int i = std::clamp(index, 0, lx);
      c = {at(i, 0, 0), at(i, ly, 0), at(i, ly, lz), at(i, 0, lz)};
      break;
    }
    default: {
      const int k = std::clamp(index, 0, lz);
      c = {at(0, 0, k), at(lx, 0, k), at(lx, ly, k), at(0, ly, k)};
    }
  }
  // The corners carry only coordinates; value and tag are zeroed.
  for (float3d& p : c) p.value = 0, p.tag = 0;
  return c;
}

DrapeProfile SampleDrapeProfile(const float3d& c0, const float3d& c1,
                                const std::function<double(double x, double y)>& surfaceDepth) {
  DrapeProfile p;
  for (int i = 0; i < DrapeSamples; ++i) {
    // Dividing by DrapeSamples - 1 puts sample 0 on C0 and sample 199 exactly on C1.
    const double x = c0.x + (c1.x - c0.x) * i / (DrapeSamples - 1), y = c0.y + (c1.y - c0.y) * i / (DrapeSamples - 1);
    p.Top.push_back(surfaceDepth(x, y));
    p.Dist.push_back(std::hypot(x - c0.x, y - c0.y));
  }
  return p;
}

namespace {

std::optional<CanvasBitmap> DrapeOverExtent(const CanvasBitmap& picture, const DrapeProfile& profile, TColor fill,
                                            double extent) {
  // !(extent > 0) turns away NaN as well as zero, besides an empty profile.
  if (profile.Dist.empty() || !(extent > 0)) return std::nullopt;
  return DrapeUnderProfile(picture, profile.Dist, fill, extent, 0, profile.Dist.back(), profile.Dist.front(), profile.Top);
}

}  // namespace

std::optional<CanvasBitmap> Drape3DPicture(const CanvasBitmap& picture, std::array<float3d, 4>& corners,
                                           const DrapeProfile& profile, TColor fill) {
  // The extent is the picture's own height, read from the corners before they are moved.
  const double extent = std::abs(corners[3].z - corners[0].z);
  auto draped = DrapeOverExtent(picture, profile, fill, extent);
  if (!draped) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(profile.Top.begin(), profile.Top.end());
  corners[0].z = corners[1].z = *lo;
  // Example: Top from 10 to 25 and extent 50 give C0.z = C1.z = 10 and C2.z = C3.z = 75.
  corners[2].z = corners[3].z = *hi + extent;
  return draped;
}

std::optional<CanvasBitmap> Redrape3DPicture(const CanvasBitmap& picture, const std::array<float3d, 4>& corners,
                                             const DrapeProfile& profile, TColor fill) {
  // An empty profile is turned away before minmax_element's results are dereferenced.
  if (profile.Top.empty()) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(profile.Top.begin(), profile.Top.end());
  // Subtracting the relief recovers the drape's extent: with the corners above, |75 - 10| - (25 -
  // 10) = 50, as long as the profile has not changed.
  return DrapeOverExtent(picture, profile, fill, std::abs(corners[3].z - corners[0].z) - (*hi - *lo));
}

std::array<float3d, 4> MapCorners(double xMin, double xMax, double yMin, double yMax, double zMax) {
  return {float3d{xMin, yMax, zMax, 0, 0}, float3d{xMax, yMax, zMax, 0, 0}, float3d{xMax, yMin, zMax, 0, 0},
          float3d{xMin, yMin, zMax, 0, 0}};
}

void Draw3DBackground(TGLCanvas& canvas, const SceneProjection& proj, const BackgroundPictures& pictures) {
  const Background3DTexture& t = pictures.Texture3D;
  const data::bckg& b = pictures.Background3D;
  // Without a texture, or with any corner coordinate missing or non-finite, it returns before
  // touching the canvas state.
  if (t.Square.Empty() || !CornersPlace(b.Corners)) return;
  canvas.GL.Enable(GLCap::AlphaTest);
  canvas.Pen.Style = PenStyle::Clear;
  aroffloat3dM points;
  for (const float3d& c : b.Corners) points.push_back(NodeToCanvas(proj, c));
  const double p0[3] = {points[0].x, points[0].y, points[0].z}, p1[3] = {points[1].x, points[1].y, points[1].z},
               p2[3] = {points[2].x, points[2].y, points[2].z};
  arofdoubleM normal;
  // The normal comes from the first three projected corners and serves the whole quad.
  TriangleNormal(normal, p0, p1, p2);
  // Corners C0..C3 take (0,0), (S,0), (S,T), (0,T): only the picture's part of the square.
  const arofcomplexM texCoords = {{0, 0}, {t.S, 0}, {t.S, t.T}, {0, t.T}};
  canvas.TextureTransparentColor = b.TransparentColor;
  DrawTexturedQuad(canvas, points, texCoords, normal, &t.Square);
  canvas.TextureTransparentColor = -1;  // a cached texture leaves the key unused: never key another upload
  // Brush bitmap, pen and alpha test are reset so later drawing on this canvas is untextured.
  canvas.Brush.Bitmap = nullptr;
  canvas.Pen.Style = PenStyle::Solid;
  canvas.GL.Disable(GLCap::AlphaTest);
}

}  // namespace pelvanor

#pragma once
// Background pictures of the model views: one picture per XZ or YZ plane of the 2D model section
// (SectionBackgrounds) and one picture on a quadrilateral in the 3D view (Background3D). The
// records are those the project file stores; the pictures (bitmaps) are kept beside them, made
// again from the records' files when a project is opened. Placing, draping and the drawing of the
// 3D picture; loading files and the dialogs are the caller's. GUI thread only.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/project_records.h"
#include "numerics/arrays.h"
#include "view3d/canvas_bitmap.h"
#include "view3d/gl_canvas.h"
#include "view3d/scene_projection.h"

namespace pelvanor {

// The 3D picture as a texture: the picture in the top-left corner of a power-of-two square, and
// the texture coordinates (S, T) of its bottom-right corner.
struct Background3DTexture {
  CanvasBitmap Square;
  double S = 0, T = 0;
};

struct BackgroundPictures {
  std::vector<data::bckg> SectionBackgrounds;
  std::vector<CanvasBitmap> SectionBitmaps;  // SectionBitmaps[i] belongs to SectionBackgrounds[i]
  data::bckg Background3D;
  CanvasBitmap Background3DBitmap;           // empty: no 3D picture
  Background3DTexture Texture3D;             // made from Background3DBitmap by Set3DBitmap
};

// Number of samples of the profile a 3D picture is draped under.
inline constexpr int DrapeSamples = 200;
// Fill colour of a draped 3D picture without "Transparent color": RGB(253, 253, 3).
inline constexpr TColor DefaultDrapeFill = 0x03FDFD;

// Whether every number is finite and none is MissingValue (an edit that did not parse).
bool RectPlaces(const std::array<double, 4>& rect);
bool CornersPlace(const std::array<float3d, 4>& corners);

// What every placement sets: the plane shown, the file (empty for an aerial picture), Hidden false,
// Reserved 0.
void SetPlacement(data::bckg& record, int kind, int index, const std::string& fileName);

// The record of the plane (kind, index), last one first; -1 when there is none.
int FindSectionBackground(const BackgroundPictures& pictures, int kind, int index);
// Fills the plane's record (appended when there is none) with the picture, Hidden false, Reserved 0.
void PlaceSectionBackground(BackgroundPictures& pictures, int kind, int index, const std::string& fileName,
                            const std::array<double, 4>& rect, bool insertTopography, CanvasBitmap bitmap);
// Empties the section records and their bitmaps.
void ClearBackgrounds(BackgroundPictures& pictures);
// Clears the 3D picture's file name and bitmap.
void Remove3DBackground(BackgroundPictures& pictures);
// Sets the 3D picture's bitmap and its texture.
void Set3DBitmap(BackgroundPictures& pictures, CanvasBitmap bitmap);

// The picture in the top-left corner of a size x size square, size the power of two at or above
// its longer side; a picture longer than MaxTextureSide is first scaled down (nearest pixel) so
// that its longer side is MaxTextureSide. Empty for an empty picture.
Background3DTexture MakeBackgroundTexture(const CanvasBitmap& picture);

// The outer corner nodes of plane (kind, index) of the node grid [x][y][z], C0..C3:
// kind 0 (0,i,0) (last,i,0) (last,i,last) (0,i,last); kind 1 (i,0,0) (i,last,0) (i,last,last)
// (i,0,last); kind 2 (0,0,i) (last,0,i) (last,last,i) (0,last,i). The index is limited to the
// grid; an empty grid gives zero corners.
std::array<float3d, 4> ProposedCorners(const arararoffloat3dM& nodes, int kind, int index);

// The surface under the edge C0 -> C1: Top[i] the depth at DrapeSamples points evenly spaced from
// C0 to C1 in plan, Dist[i] their plan distance from C0.
struct DrapeProfile {
  arofdoubleM Top, Dist;
};
DrapeProfile SampleDrapeProfile(const float3d& c0, const float3d& c1,
                                const std::function<double(double x, double y)>& surfaceDepth);

// Drapes a 3D picture standing for extent = |C3.z - C0.z| under the profile (fill in the opened
// rows) and moves the corners to span the relief: C0.z, C1.z := min Top, C2.z, C3.z := max Top +
// extent. Nothing (corners unchanged) when the extent is 0.
std::optional<CanvasBitmap> Drape3DPicture(const CanvasBitmap& picture, std::array<float3d, 4>& corners,
                                           const DrapeProfile& profile, TColor fill);
// The same drape for a reopened record whose corners already span the relief: the extent is
// |C3.z - C0.z| minus the relief, as at loading; the corners stay.
std::optional<CanvasBitmap> Redrape3DPicture(const CanvasBitmap& picture, const std::array<float3d, 4>& corners,
                                             const DrapeProfile& profile, TColor fill);

// The corners of the aerial picture over the 3D chart's axes, at the bottom of the model (z max):
// C0 (x min, y max), C1 (x max, y max), C2 (x max, y min), C3 (x min, y min).
std::array<float3d, 4> MapCorners(double xMin, double xMax, double yMin, double yMax, double zMax);

// Draws the 3D picture on its corners: alpha test (> 0.9) on, pen clear, the texture keyed by the
// record's TransparentColor; then pen solid and alpha test off. Nothing without a picture.
void Draw3DBackground(TGLCanvas& canvas, const SceneProjection& proj, const BackgroundPictures& pictures);

}  // namespace pelvanor

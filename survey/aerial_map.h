#pragma once
// Aerial pictures of a UTM rectangle from the map service's REST interface: picture size, the
// request sequence (map metadata, zoom search over the imagery metadata, the picture) and the
// crop of the returned picture to the wanted area. The transport is the caller's: every request
// goes through a fetch function, so this code runs unchanged against the real service, a test
// server or a fake. Decoding the PNG and cropping it is left to the caller (see AerialPicture).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace pelvanor {

// Size of the requested picture for a view of widthPx x heightPx pixels: 1.5 times the view,
// scaled down so that the longer side is at most 1024. Nothing for a view of no pixels.
struct PictureSize {
  int Width = 0;
  int Height = 0;
};
std::optional<PictureSize> AerialPictureSize(int widthPx, int heightPx);

// An area in degrees.
struct GeoBox {
  double South = 0, West = 0, North = 0, East = 0;
};

// A pixel rectangle of a picture, right and bottom exclusive.
struct PixelRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The part of a width x height picture covering `returned` that shows `wanted`, north at the top.
// The rectangle is limited to the picture, so a returned area smaller than the wanted one gives
// the whole overlap; nothing when the overlap is empty or the returned area has no extent.
std::optional<PixelRect> AerialCrop(const GeoBox& wanted, const GeoBox& returned, int width, int height);

// The map service: its REST base address (e.g. "https://host"; empty: no service, no request is
// made) and the key appended to every request. The key is put into the addresses as it stands:
// the caller passes it URL-encoded and sends it only to a secure address.
struct MapService {
  std::string BaseUrl;
  std::string Key;
};

// One GET: url and the largest reply body accepted. Ok only when the server replied with a 2xx
// status and the body came in whole.
struct FetchReply {
  bool Ok = false;
  std::string Body;
};
using MapFetch = std::function<FetchReply(const std::string& url, std::size_t maxBytes)>;

// Reply caps: the XML metadata replies and the picture.
inline constexpr std::size_t MetadataReplyLimit = 1u << 20;
inline constexpr std::size_t PictureReplyLimit = 32u << 20;
// The zoom search asks for at most this many imagery metadata replies.
inline constexpr int MaxZoomSearchRequests = 25;

// What the service gave for an area: a PNG picture meant to be shown at Size, covering the
// returned area, and the part of it (in Size pixels) that shows the wanted area.
struct AerialPicture {
  std::string Png;
  PictureSize Size;
  PixelRect Crop;
};

// Fetches the aerial picture of the rectangle with corners (x1, y1), (x2, y2) (easting,
// northing in metres in the signed zone) for a view of widthPx x heightPx pixels. Nothing when the
// view has no pixels, the service is not configured, a corner does not convert to geographic
// coordinates (magnitude above 10000), a reply fails or carries no zoom level or returned area,
// the picture reply is not PNG, or the crop is empty. Blocks for the requests; call it on a
// worker thread when a window must stay responsive.
std::optional<AerialPicture> FetchAerialPicture(int widthPx, int heightPx, int zone, double x1, double y1,
                                                double x2, double y2, const MapService& service,
                                                const MapFetch& fetch);

}  // namespace pelvanor

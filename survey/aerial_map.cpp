/*
 * Turns a UTM rectangle into a series of requests for an aerial picture and checks each reply.
 * FetchAerialPicture converts the corners to degrees. It asks for the map metadata without a zoom,
 * then walks that zoom down until the imagery metadata reports a vintage. If the level changed it
 * asks for the map metadata again, and finally it fetches the PNG at the level the last metadata
 * reply gave. AreaRequests builds every address from one service, area, centre and size, so all
 * requests for a picture describe the same area. The metadata's returned box then feeds
 * AerialCrop.
 */
#include "survey/aerial_map.h"

#include <algorithm>
#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "survey/utm.h"
#include "survey/xml_scrape.h"

namespace pelvanor {
namespace {

constexpr int LargestPictureSide = 1024;
constexpr double NoZoomAbove = 12345;
constexpr int LowestSearchedZoom = 2;

std::string Num(double x) { return FormatNumber(x, 6, 1); }

// The requests of one picture: the wanted area, its centre and the picture size.
struct AreaRequests {
  const MapService& service;
  GeoBox area;
  double centreLat, centreLon;
  PictureSize size;

  std::string Base() const {
    std::string base = service.BaseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/REST/v1/";
  }
  std::string AreaAndSize() const {
    return "mapArea=" + Num(area.South) + "," + Num(area.West) + "," + Num(area.North) + "," + Num(area.East) +
           "&mapSize=" + std::to_string(size.Width) + "," + std::to_string(size.Height);
  }
  // With no zoom the level parameter is left out, and the level is read from the reply. With a
  // zoom the reply describes the area at that level.
  std::string MapMetadata(std::optional<int> zoom) const {
    return Base() + "Imagery/Map/Aerial?" + AreaAndSize() + (zoom ? "&zl=" + std::to_string(*zoom) : "") +
           "&mapMetadata=1&o=xml&key=" + service.Key;
  }
  std::string ImageryMetadata(int zoom) const {
    return Base() + "Imagery/Metadata/Aerial/" + Num(centreLat) + "," + Num(centreLon) + "?zl=" +
           std::to_string(zoom) + "&o=xml&key=" + service.Key;
  }
  std::string Picture(int zoom) const {
    return Base() + "Imagery/Map/Aerial?" + AreaAndSize() + "&zoomlevel=" + std::to_string(zoom) +
           "&fmt=png&dpi=Large&key=" + service.Key;
  }
};

// The returned area and zoom level of a map metadata reply.
struct MapMetadata {
  GeoBox box;
  double zoom = MissingValue;
  bool HasBox() const {
    return !IsMissing(box.South) && !IsMissing(box.West) && !IsMissing(box.North) && !IsMissing(box.East);
  }
  // A level below 0 or above NoZoomAbove is no level a service gives.
  bool HasZoom() const { return zoom >= 0 && zoom <= NoZoomAbove; }
};

// A failed reply returns the defaults without reading the body. The zoom is rounded to the nearest
// whole level, so 15.4 reads as 15.
MapMetadata ReadMapMetadata(const FetchReply& reply) {
  MapMetadata m;
  if (!reply.Ok) return m;
  const std::string& t = reply.Body;
  m.box = {XmlNumberAfter(t, "SouthLatitude>"), XmlNumberAfter(t, "WestLongitude>"),
           XmlNumberAfter(t, "NorthLatitude>"), XmlNumberAfter(t, "EastLongitude>")};
  const double z = XmlNumberAfter(t, "Zoom>");
  m.zoom = IsMissing(z) ? MissingValue : std::nearbyint(z);
  return m;
}

// The highest level from `zoom` down that has imagery, by its vintage; the search stops at level 2
// and after MaxZoomSearchRequests requests.
int SearchZoomWithImagery(const AreaRequests& requests, int zoom, const MapFetch& fetch) {
  // The count starts at 1, so the check after each request stops after exactly
  // MaxZoomSearchRequests requests. A stop at the floor or at the count returns the last level
  // asked, even without a vintage: starting at 19 with no vintage anywhere, levels 19 down to 2
  // are asked (18 requests) and 2 is returned.
  for (int asked = 1;; ++asked) {
    const FetchReply reply = fetch(requests.ImageryMetadata(zoom), MetadataReplyLimit);
    const bool vintage = reply.Ok && !IsMissing(XmlUnsignedAfter(reply.Body, "VintageStart>"));
    if (vintage || zoom <= LowestSearchedZoom || asked >= MaxZoomSearchRequests) return zoom;
    --zoom;
  }
}

// A body shorter than eight bytes compares unequal, so it is not taken.
bool IsPng(const std::string& data) {
  static constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
  return data.compare(0, 8, Signature, 8) == 0;
}

// Written so that a not-a-number is not geographic either.
bool IsGeographic(const LatLon& p) { return std::abs(p.Latitude) <= 10000 && std::abs(p.Longitude) <= 10000; }

}  // namespace

// The view is scaled by 1.5. If the rounded longer side exceeds 1024, both sides are scaled so
// that side is 1024, then floored. A view of 800 x 600 gives 1200 x 900, with a longer side of
// 1200, so the result is 1024 x 768. A view of 400 x 300 gives 600 x 450 unchanged.
std::optional<PictureSize> AerialPictureSize(int widthPx, int heightPx) {
  const double w = 1.5 * widthPx, h = 1.5 * heightPx;
  const double longer = std::nearbyint(std::max(w, h));
  if (!(longer > 0)) return std::nullopt;
  if (longer <= LargestPictureSide) return PictureSize{int(std::nearbyint(w)), int(std::nearbyint(h))};
  return PictureSize{int(std::floor(w / longer * LargestPictureSide)), int(std::floor(h / longer * LargestPictureSide))};
}

// The returned edges are ordered first, so a box with swapped corners still works. Horizontal
// edges are measured from west and vertical ones from north, because the picture has north at the
// top. For example, with returned west 0 and east 10, wanted 2 to 8 and width 100, left is 20 and
// right is 80. Edges are rounded and clamped to the picture before the emptiness check.
std::optional<PixelRect> AerialCrop(const GeoBox& wanted, const GeoBox& returned, int width, int height) {
  const double west = std::min(returned.West, returned.East), east = std::max(returned.West, returned.East);
  const double south = std::min(returned.South, returned.North), north = std::max(returned.South, returned.North);
  if (!(east > west) || !(north > south)) return std::nullopt;
  // Signed distances of the wanted edges inside the returned area, as fractions of it.
  const double left = (wanted.West - west) / (east - west) * width;
  const double right = width - (east - wanted.East) / (east - west) * width;
  const double top = (north - wanted.North) / (north - south) * height;
  const double bottom = height - (wanted.South - south) / (north - south) * height;
  auto px = [](double v, int limit) { return int(std::clamp(std::nearbyint(v), 0.0, double(limit))); };
  PixelRect r{px(left, width), px(top, height), px(right, width), px(bottom, height)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return std::nullopt;
  return r;
}

std::optional<AerialPicture> FetchAerialPicture(int widthPx, int heightPx, int zone, double x1, double y1,
                                                double x2, double y2, const MapService& service,
                                                const MapFetch& fetch) {
  const std::optional<PictureSize> size = AerialPictureSize(widthPx, heightPx);
  if (!size || service.BaseUrl.empty()) return std::nullopt;
  const LatLon p1 = UtmToLatLon(zone, x1, y1), p2 = UtmToLatLon(zone, x2, y2);
  if (!IsGeographic(p1) || !IsGeographic(p2)) return std::nullopt;

  const GeoBox wanted{std::min(p1.Latitude, p2.Latitude), std::min(p1.Longitude, p2.Longitude),
                      std::max(p1.Latitude, p2.Latitude), std::max(p1.Longitude, p2.Longitude)};
  const AreaRequests requests{service, wanted, (p1.Latitude + p2.Latitude) / 2, (p1.Longitude + p2.Longitude) / 2,
                              *size};

  MapMetadata meta = ReadMapMetadata(fetch(requests.MapMetadata(std::nullopt), MetadataReplyLimit));
  if (!meta.HasZoom()) return std::nullopt;
  const int zoom = static_cast<int>(meta.zoom);
  const int level = SearchZoomWithImagery(requests, zoom, fetch);
  // The returned box belongs to a level. When the search lowered the level, the metadata is asked
  // again at the new level, and its box and zoom replace the first ones.
  if (level != zoom) {
    meta = ReadMapMetadata(fetch(requests.MapMetadata(level), MetadataReplyLimit));
    if (!meta.HasZoom()) return std::nullopt;
  }
  if (!meta.HasBox()) return std::nullopt;

  const std::optional<PixelRect> crop = AerialCrop(wanted, meta.box, size->Width, size->Height);
  if (!crop) return std::nullopt;
  FetchReply picture = fetch(requests.Picture(static_cast<int>(meta.zoom)), PictureReplyLimit);
  if (!picture.Ok || !IsPng(picture.Body)) return std::nullopt;
  return AerialPicture{std::move(picture.Body), *size, *crop};
}

}  // namespace pelvanor

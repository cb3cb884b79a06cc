/*
 * Tests the aerial picture helpers: the size asked for a view, the pixel crop that cuts the wanted
 * latitude/longitude box out of the returned one, and the fetch sequence. The fetch tests run
 * against FakeService, which records each address and byte limit and answers by prefix. They check
 * the order of requests: map metadata, imagery metadata at falling zoom levels until one reports a
 * vintage, map metadata again when the level changed, then the picture.
 */
#include "survey/aerial_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pelvanor {
namespace {

TEST(AerialPictureSize, OneAndAHalfTimesTheViewWithTheLongerSideAtMost1024) {
  struct Case {
    int w, h;
    bool some;
    int width = 0, height = 0;
  };
  // Each size is 1.5 times the view, rounded to even, then scaled so the longer side is at most
  // 1024. For example, 2000 x 1000 becomes 3000 x 1500 and then 1024 x 512. An empty view gives
  // nothing.
  const Case cases[] = {
      {800, 600, true, 1024, 768}, {400, 300, true, 600, 450}, {0, 0, false},
      {401, 300, true, 602, 450},   // 601.5 rounds to even
      {403, 301, true, 604, 452},   // 604.5 and 451.5 round to even
      {2000, 1000, true, 1024, 512},
      {1001, 1, true, 1023, 1},     // L = 1502: floor(1501.5 / 1502 * 1024) = 1023
      {682, 100, true, 1023, 150},  // 1023 <= 1024: not scaled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const auto s = AerialPictureSize(c.w, c.h);
    ASSERT_EQ(s.has_value(), c.some);
    if (!s) continue;
    EXPECT_EQ(s->Width, c.width);
    EXPECT_EQ(s->Height, c.height);
  }
}

TEST(AerialCrop, CutsTheWantedAreaOutOfTheReturnedOne) {
  const GeoBox wanted{50.0, 10.0, 50.1, 10.1};
  // The returned box spans 0.2 degrees of longitude over 1000 pixels and 0.3 of latitude over 600.
  // So Left = (10.0 - 9.95) / 0.2 * 1000 = 250, and Top, counted from the north edge, = (50.2 -
  // 50.1) / 0.3 * 600 = 200.
  const auto r = AerialCrop(wanted, {49.9, 9.95, 50.2, 10.15}, 1000, 600);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Left, 250);
  EXPECT_EQ(r->Right, 750);
  EXPECT_EQ(r->Top, 200);
  EXPECT_EQ(r->Bottom, 400);
  // Corners given in the other order give the same part.
  const auto swapped = AerialCrop(wanted, {50.2, 10.15, 49.9, 9.95}, 1000, 600);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->Left, 250);
  EXPECT_EQ(swapped->Top, 200);
}

TEST(AerialCrop, SmallerReturnedAreaIsClampedToThePicture) {
  const auto r = AerialCrop({50.0, 10.0, 50.1, 10.1}, {50.02, 10.02, 50.08, 10.05}, 1000, 600);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Left, 0);
  EXPECT_EQ(r->Top, 0);
  EXPECT_EQ(r->Right, 1000);
  EXPECT_EQ(r->Bottom, 600);
  // Longitude 10.0 lies 0.05 west of the returned 10.05, giving -250 pixels clamped to 0, while
  // Right = (10.1 - 10.05) / 0.2 * 1000 = 250.
  const auto shifted = AerialCrop({50.0, 10.0, 50.1, 10.1}, {49.9, 10.05, 50.2, 10.25}, 1000, 600);
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->Left, 0);
  EXPECT_EQ(shifted->Right, 250);
}

TEST(AerialCrop, NothingWithoutOverlapOrExtent) {
  EXPECT_FALSE(AerialCrop({50.0, 10.0, 50.1, 10.1}, {49.9, 11.0, 50.2, 11.2}, 1000, 600));
  EXPECT_FALSE(AerialCrop({50.0, 10.0, 50.1, 10.1}, {49.9, 10.0, 50.2, 10.0}, 1000, 600));
}

// A map service in memory: replies by the longest matching start of the path and query, and the
// addresses asked.
class FakeService {
public:
  MapFetch Fetch() {
    return [this](const std::string& url, std::size_t maxBytes) {
      asked.push_back(url);
      limits.push_back(maxBytes);
      const std::string rest = url.substr(Base.size());
      const FetchReply* best = nullptr;
      std::size_t bestLength = 0;
      for (const auto& [prefix, reply] : replies)
        if (rest.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) best = &reply, bestLength = prefix.size();
      return best ? *best : FetchReply{};
    };
  }
  void Reply(const std::string& prefix, std::string body) { replies[prefix] = {true, std::move(body)}; }

  static inline const std::string Base = "https://maps.test";
  std::map<std::string, FetchReply> replies;
  std::vector<std::string> asked;
  std::vector<std::size_t> limits;
};

std::string MapMetadata(int zoom) {
  return "<Response><SouthLatitude>49.9</SouthLatitude><WestLongitude>4.95</WestLongitude>"
         "<NorthLatitude>50.2</NorthLatitude><EastLongitude>5.15</EastLongitude><Zoom>" +
         std::to_string(zoom) + "</Zoom></Response>";
}
const std::string Vintage = "<ImageryMetadata><VintageStart>2012-01-01</VintageStart></ImageryMetadata>";
const std::string NoVintage = "<ImageryMetadata><VintageStart /></ImageryMetadata>";
const std::string Png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";

// The wanted box to seven decimals, with the size 600 x 450 that a 400 x 300 view asks for.
const std::string MapPrefix = "/REST/v1/Imagery/Map/Aerial?mapArea=50.0000000,5.0000000,50.1000000,5.1000000&mapSize=600,450";
const std::string ImageryPrefix = "/REST/v1/Imagery/Metadata/Aerial/50.0500000,5.0500000?zl=";

// Fetches the area 50.0..50.1 N, 5.0..5.1 E, whose corners in zone 31 come from PROJ, for a view
// of 400 x 300 pixels.
std::optional<AerialPicture> Fetch(FakeService& service, std::string base = FakeService::Base) {
  return FetchAerialPicture(400, 300, 31, 643329.1239, 5540547.3699, 650182.5306, 5551861.1108,
                            MapService{base, "KEY"}, service.Fetch());
}

std::vector<std::string> Paths(const FakeService& s) {
  std::vector<std::string> paths;
  for (const std::string& url : s.asked) paths.push_back(url.substr(FakeService::Base.size()));
  return paths;
}

TEST(FetchAerialPicture, VintageAtTheFirstLevelNeedsNoSecondMetadataRequest) {
  FakeService s;
  s.Reply("/REST/v1/Imagery/Map/Aerial?", MapMetadata(14));
  s.Reply(ImageryPrefix, Vintage);
  s.Reply(MapPrefix + "&zoomlevel=", Png);
  const auto picture = Fetch(s);
  EXPECT_EQ(Paths(s), (std::vector<std::string>{
                          MapPrefix + "&mapMetadata=1&o=xml&key=KEY",
                          ImageryPrefix + "14&o=xml&key=KEY",
                          MapPrefix + "&zoomlevel=14&fmt=png&dpi=Large&key=KEY",
                      }));
  // Both metadata requests are bounded by the metadata limit, and the picture by the picture
  // limit.
  EXPECT_EQ(s.limits, (std::vector<std::size_t>{MetadataReplyLimit, MetadataReplyLimit, PictureReplyLimit}));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Png, Png);
  EXPECT_EQ(picture->Size.Width, 600);
  EXPECT_EQ(picture->Size.Height, 450);
  // The returned area 4.95..5.15 E, 49.9..50.2 N holds the wanted one in its middle.
  EXPECT_EQ(picture->Crop.Left, 150);
  EXPECT_EQ(picture->Crop.Right, 450);
  EXPECT_EQ(picture->Crop.Top, 150);
  EXPECT_EQ(picture->Crop.Bottom, 300);
}

TEST(FetchAerialPicture, ZoomSearchGoesDownToALevelWithImagery) {
  FakeService s;
  // The first metadata reports zoom 16, and imagery at 16, 15 and 14 has no vintage. So the search
  // reaches 13, asks the map metadata again at 13 and fetches the picture at 13.
  s.Reply("/REST/v1/Imagery/Map/Aerial?", MapMetadata(16));
  s.Reply(MapPrefix + "&zl=13&", MapMetadata(13));
  s.Reply(ImageryPrefix, NoVintage);
  s.Reply(ImageryPrefix + "13&", Vintage);
  s.Reply(MapPrefix + "&zoomlevel=", Png);
  ASSERT_TRUE(Fetch(s));
  EXPECT_EQ(Paths(s), (std::vector<std::string>{
                          MapPrefix + "&mapMetadata=1&o=xml&key=KEY",
                          ImageryPrefix + "16&o=xml&key=KEY",
                          ImageryPrefix + "15&o=xml&key=KEY",
                          ImageryPrefix + "14&o=xml&key=KEY",
                          ImageryPrefix + "13&o=xml&key=KEY",
                          MapPrefix + "&zl=13&mapMetadata=1&o=xml&key=KEY",
                          MapPrefix + "&zoomlevel=13&fmt=png&dpi=Large&key=KEY",
                      }));
}

TEST(FetchAerialPicture, ZoomSearchStopsAtLevelTwoAndAfter25Requests) {
  struct Case {
    int zoom, requests, lastLevel;
  };
  // Zoom 5 searches 5, 4, 3 and 2, four requests. Zoom 40 stops after 25 requests, at level 16 =
  // 40 - 24. Zooms 1 and 2 search once. The picture is fetched at the last level even though no
  // level had a vintage.
  for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{5, 4, 2}, Case{40, 25, 16}}) {
    SCOPED_TRACE(c.zoom);
    FakeService s;
    s.Reply("/REST/v1/Imagery/Map/Aerial?", MapMetadata(c.zoom));
    s.Reply(MapPrefix + "&zl=" + std::to_string(c.lastLevel) + "&", MapMetadata(c.lastLevel));
    s.Reply(ImageryPrefix, NoVintage);
    s.Reply(MapPrefix + "&zoomlevel=", Png);
    EXPECT_TRUE(Fetch(s));
    int searched = 0;
    for (const std::string& p : Paths(s)) searched += p.rfind(ImageryPrefix, 0) == 0;
    EXPECT_EQ(searched, c.requests);
    EXPECT_NE(s.asked.back().find("&zoomlevel=" + std::to_string(c.lastLevel) + "&"), std::string::npos);
  }
}

TEST(FetchAerialPicture, NothingWhenTheServiceGivesNothingUsable) {
  struct Case {
    const char* name;
    std::string metadata, picture;
    bool pictureOk;
    std::size_t requests;
  };
  const std::string noBox = "<Zoom>12</Zoom>";
  // Metadata without a usable zoom ends after one request, and metadata without a returned area
  // after two, past the imagery check. A picture that is not PNG, or whose request failed, ends
  // after all three.
  const Case cases[] = {
      {"no zoom level", "<Response></Response>", Png, true, 1},
      {"empty reply", "", Png, true, 1},
      {"negative zoom level", "<Zoom>-4444442034299</Zoom>", Png, true, 1},
      {"no returned area", noBox, Png, true, 2},
      {"picture not PNG", MapMetadata(12), "<html>busy</html>", true, 3},
      {"picture failed", MapMetadata(12), Png, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeService s;
    s.Reply("/REST/v1/Imagery/Map/Aerial?", c.metadata);
    s.Reply(ImageryPrefix, Vintage);
    s.replies[MapPrefix + "&zoomlevel="] = {c.pictureOk, c.picture};
    EXPECT_FALSE(Fetch(s));
    EXPECT_EQ(s.asked.size(), c.requests);
  }
}

TEST(FetchAerialPicture, FailedMetadataRequestGivesNothing) {
  FakeService s;
  s.replies["/REST/v1/Imagery/Map/Aerial?"] = {false, MapMetadata(12)};
  EXPECT_FALSE(Fetch(s));
  EXPECT_EQ(s.asked.size(), 1u);
}

TEST(FetchAerialPicture, NoRequestWithoutServiceViewOrUtmCorners) {
  FakeService s;
  EXPECT_FALSE(Fetch(s, ""));
  // A zero-size view and UTM corners of 1e300 are refused before any request, as is the empty
  // service address above.
  EXPECT_FALSE(FetchAerialPicture(0, 0, 31, 643329, 5540547, 650182, 5551861, {FakeService::Base, "K"}, s.Fetch()));
  EXPECT_FALSE(FetchAerialPicture(400, 300, 31, 643329, 5540547, 1e300, 1e300, {FakeService::Base, "K"}, s.Fetch()));
  EXPECT_TRUE(s.asked.empty());
}

}  // namespace
}  // namespace pelvanor

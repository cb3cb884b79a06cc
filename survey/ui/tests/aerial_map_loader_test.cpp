/*
 * Exercises LoadAerialMap and LoadAerialMapAsync against a LocalWebServer whose named responses
 * answer the loader's metadata, imagery and picture requests, and exercises ReadMapService against
 * an ini file. Each test serves only the answers it needs and loads one fixed area through Load or
 * the async call. It then checks the returned image and the requests the server recorded, in
 * order. A null image is how the loader reports failure, so the failure cases check both that and
 * how many requests it made before giving up.
 */
#include "survey/ui/aerial_map_loader.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/tests/local_web_server.h"
#include "platform/tests/spin_until.h"
#include "platform/web_tasks.h"

namespace {

using pelvanor::MapService;

// Only the Zoom element varies; the loader starts its search at this level, as the zl=15 in the
// zoom-search test shows.
std::string MapMetadata(int zoom) {
  return "<Response><SouthLatitude>49.9</SouthLatitude><WestLongitude>4.95</WestLongitude>"
         "<NorthLatitude>50.2</NorthLatitude><EastLongitude>5.15</EastLongitude><Zoom>" +
         std::to_string(zoom) + "</Zoom></Response>";
}
// An imagery answer with a date; an empty VintageStart, as served in the zoom-search test, makes
// the loader try the next lower level.
const std::string Vintage = "<VintageStart>2012-01-01</VintageStart>";

// A 600 x 450 PNG (the size asked for a 400 x 300 view), blue with the wanted area of the tests,
// pixels 150..450 x 150..300, in green.
std::string PicturePng() {
  // Each side is 1.5 times the 400 x 300 view (600/400, 450/300); the green rectangle from
  // (150,150), 300 wide and 150 high, is the part the loader must keep.
  QImage image(600, 450, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QPainter(&image).fillRect(150, 150, 300, 150, Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The area 50.0..50.1 N, 5.0..5.1 E (zone 31, corners from PROJ) for a view of 400 x 300 pixels.
QImage Load(const MapService& service, long timeoutMs = 30000) {
  return LoadAerialMap(400, 300, 31, 643329.1239, 5540547.3699, 650182.5306, 5551861.1108, service, nullptr,
                       timeoutMs);
}

TEST(LoadAerialMap, FetchesAndCropsThePictureOverHttp) {
  LocalWebServer server;
  server.Serve("metadata", MapMetadata(15));
  server.Serve("imagery", Vintage);
  server.Serve("picture", PicturePng());
  // The key goes in already encoded as "k%26y" and the server decodes it to "key=k&y", so the
  // loader puts the key into the query unchanged.
  const QImage map = Load({server.Url("/base"), "k%26y"});
  ASSERT_FALSE(map.isNull());
  // A 300 x 150 result with all four corners green means the crop covers the green area exactly.
  EXPECT_EQ(map.size(), QSize(300, 150));
  for (QPoint p : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 149), QPoint(299, 149)})
    EXPECT_EQ(map.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  using Fields = std::vector<std::string>;
  // Drops the second field of each request, so the comparisons below do not depend on it.
  auto without_agent = [](Fields f) { f.erase(f.begin() + 1); return f; };
  // First the map metadata for the area at the enlarged 600 x 450 size, then the imagery metadata
  // at the area's centre with the zoom from the first answer, then the PNG at that zoom.
  EXPECT_EQ(without_agent(requests[0]),
            (Fields{"GET /base/REST/v1/Imagery/Map/Aerial", "mapArea=50.0000000,5.0000000,50.1000000,5.1000000",
                    "mapSize=600,450", "mapMetadata=1", "o=xml", "key=k&y"}));
  EXPECT_EQ(without_agent(requests[1]),
            (Fields{"GET /base/REST/v1/Imagery/Metadata/Aerial/50.0500000,5.0500000", "zl=15", "o=xml", "key=k&y"}));
  EXPECT_EQ(without_agent(requests[2]),
            (Fields{"GET /base/REST/v1/Imagery/Map/Aerial", "mapArea=50.0000000,5.0000000,50.1000000,5.1000000",
                    "mapSize=600,450", "zoomlevel=15", "fmt=png", "dpi=Large", "key=k&y"}));
}

TEST(LoadAerialMap, ZoomSearchOverHttp) {
  LocalWebServer server;
  server.Serve("metadata", MapMetadata(15));
  server.Serve("metadata-13", MapMetadata(13));
  server.Serve("imagery", "<VintageStart/>");
  server.Serve("imagery-13", Vintage);
  server.Serve("picture", PicturePng());
  EXPECT_FALSE(Load({server.Url(""), "k"}).isNull());
  std::vector<std::string> levels;
  for (const auto& r : server.Requests())
    for (const std::string& f : r)
      if (f.starts_with("zl=") || f.starts_with("zoomlevel=")) levels.push_back(f);
  // Level 15 has no date, so the loader steps down to 14 and then 13; level 13 has one, and the
  // picture is asked at zoomlevel=13.
  EXPECT_EQ(levels, (std::vector<std::string>{"zl=15", "zl=14", "zl=13", "zl=13", "zoomlevel=13"}));
}

TEST(LoadAerialMap, FailuresGiveNoPicture) {
  struct Case {
    const char* name;
    std::string metadata, picture, path;
    std::size_t requests;
  };
  // A missing or zoomless metadata answer stops after the first request, a bad picture fails only
  // after all three, and the silent path runs out the 2000 ms timeout on its first request.
  const Case cases[] = {
      {"404 for the metadata", "", "", "", 1},
      {"no zoom level", "<Response/>", "", "", 1},
      {"a picture that is not PNG", MapMetadata(15), "<html>over quota</html>", "", 3},
      {"a PNG signature on broken data", MapMetadata(15), PicturePng().substr(0, 40), "", 3},
      {"a server that never answers", "", "", "/silent", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalWebServer server;
    if (!c.metadata.empty()) server.Serve("metadata", c.metadata);
    if (!c.picture.empty()) server.Serve("picture", c.picture);
    server.Serve("imagery", Vintage);
    EXPECT_TRUE(Load({server.Url(c.path), "k"}, 2000).isNull());
    EXPECT_EQ(server.Requests().size(), c.requests);
  }
}

TEST(LoadAerialMap, AsyncDeliversOnTheOwnersThread) {
  LocalWebServer server;
  server.Serve("metadata", MapMetadata(15));
  server.Serve("imagery", Vintage);
  server.Serve("picture", PicturePng());
  WebTasks tasks;
  QImage delivered;
  bool done = false;
  LoadAerialMapAsync(tasks, 400, 300, 31, 643329.1239, 5540547.3699, 650182.5306, 5551861.1108,
                     {server.Url(""), "k"}, [&](const QImage& map) {
                       delivered = map;
                       done = true;
                     });
  // The callback sets done; the test waits up to 20 s for it before checking the cropped size.
  ASSERT_TRUE(SpinUntil([&] { return done; }, 20000));
  EXPECT_EQ(delivered.size(), QSize(300, 150));
}

TEST(ReadMapService, KeyOnlyToSecureAddressesAndEncoded) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  EXPECT_TRUE(ReadMapService(ini, "user").BaseUrl.empty());  // no service configured
  ini.WriteString("map", "url", "http://maps.example.org");
  // A plain http address gives an empty BaseUrl, so no key is sent over it.
  EXPECT_TRUE(ReadMapService(ini, "user").BaseUrl.empty());  // not over TLS
  ini.WriteString("map", "url", "https://maps.example.org");
  ini.WriteString("map", "key", "built in");
  // With an empty user key the ini's key is used, percent-encoded.
  EXPECT_EQ(ReadMapService(ini, "").Key, "built%20in");
  const MapService s = ReadMapService(ini, "a&b=c");
  EXPECT_EQ(s.BaseUrl, "https://maps.example.org");
  EXPECT_EQ(s.Key, "a%26b%3Dc");
  ini.WriteString("map", "url", "http://127.0.0.1:8080");
  // A loopback http address is accepted, which is what lets the local test server be used.
  EXPECT_EQ(ReadMapService(ini, "k").BaseUrl, "http://127.0.0.1:8080");
}

}  // namespace

#pragma once
// Aerial base maps over the program's HTTP layer: the map service from the settings file, the GET
// behind the picture requests, and LoadAerialMap, which decodes and crops the picture.

#include <QImage>
#include <atomic>
#include <functional>
#include <string>

#include "survey/aerial_map.h"

class IniFile;
class WebTasks;

// The map service of the settings file: [map] "url", the REST base address (empty by default: no
// service), and [map] "key", replaced by mapApiKey (the user's "apikey") when that is not empty.
// The key is URL-encoded. A base address other than https (or http to this machine) gives no
// service, so the key never travels in clear.
pelvanor::MapService ReadMapService(const IniFile& ini, const std::string& mapApiKey);

// One GET through the HTTP layer, with its time-outs: Ok only for a 2xx reply whose body came in
// whole (at most maxBytes); a transport failure, time-out, other status or capped body is a
// failure with no body. Blocks; cancel (may be null) stops it.
pelvanor::FetchReply WebGetToStream(const std::string& url, std::size_t maxBytes,
                                    const std::atomic<bool>* cancel = nullptr, long timeoutMs = 30000);

// The aerial picture of the UTM rectangle (x1, y1)-(x2, y2) of the signed zone for a view of
// widthPx x heightPx pixels, cropped to the rectangle with north at the top; a null image when
// there is none (no service, no network, a failed reply, a picture that is not PNG). Blocks for
// the requests, each ending within timeoutMs: run it on a worker (LoadAerialMapAsync).
QImage LoadAerialMap(int widthPx, int heightPx, int zone, double x1, double y1, double x2, double y2,
                     const pelvanor::MapService& service, const std::atomic<bool>* cancel = nullptr,
                     long timeoutMs = 30000);

// LoadAerialMap on a worker of tasks; done receives the picture on the tasks' thread, so the
// window stays responsive meanwhile. Destroying tasks cancels the requests and drops done.
void LoadAerialMapAsync(WebTasks& tasks, int widthPx, int heightPx, int zone, double x1, double y1, double x2,
                        double y2, pelvanor::MapService service, std::function<void(const QImage&)> done);

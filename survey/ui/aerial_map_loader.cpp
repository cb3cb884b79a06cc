/*
 * Connects the aerial map fetcher to the program's HTTP layer. ReadMapService takes the base
 * address and key from the settings. LoadAerialMap hands FetchAerialPicture a fetch callback built
 * on WebGetToStream, then decodes the PNG it returns, scales it to the picture size and crops it.
 * LoadAerialMapAsync runs this on a WebTasks worker and passes the image to done afterwards.
 */
#include "survey/ui/aerial_map_loader.h"

#include <algorithm>
#include <memory>

#include "platform/cad/picture_file.h"
#include "platform/ini_file.h"
#include "platform/web_address.h"
#include "platform/web_request.h"
#include "platform/web_tasks.h"

using namespace pelvanor;

MapService ReadMapService(const IniFile& ini, const std::string& mapApiKey) {
  const std::string url = ini.ReadString("map", "url", "");
  if (url.empty() || !IsSecureOrLoopback(url)) return {};
  const std::string key = mapApiKey.empty() ? ini.ReadString("map", "key", "") : mapApiKey;
  return {url, UrlEncode(key)};
}

FetchReply WebGetToStream(const std::string& url, std::size_t maxBytes, const std::atomic<bool>* cancel,
                          long timeoutMs) {
  WebRequest request;
  request.Url = url;
  request.MaxBytes = maxBytes;
  request.TotalTimeoutMs = timeoutMs;
  // The connect time-out never exceeds the total one, so a short timeoutMs also bounds the
  // connection phase.
  request.ConnectTimeoutMs = std::min(request.ConnectTimeoutMs, timeoutMs);
  WebResult result = WebGet(request, cancel);
  if (!result.Completed || result.Status < 200 || result.Status > 299 || result.Capped) return {};
  return {true, std::move(result.Body)};
}

QImage LoadAerialMap(int widthPx, int heightPx, int zone, double x1, double y1, double x2, double y2,
                     const MapService& service, const std::atomic<bool>* cancel, long timeoutMs) {
  // The callback carries cancel and timeoutMs into every request, since FetchAerialPicture passes
  // on only the address and the size limit.
  const MapFetch fetch = [cancel, timeoutMs](const std::string& url, std::size_t maxBytes) {
    return WebGetToStream(url, maxBytes, cancel, timeoutMs);
  };
  const auto picture = FetchAerialPicture(widthPx, heightPx, zone, x1, y1, x2, y2, service, fetch);
  if (!picture) return {};
  std::string error;
  QImage image = cad::DecodePicture(picture->Png, "of the map service", error, "PNG");
  if (image.isNull()) return {};
  // The picture covers the returned area at the requested size; a reply of another size is
  // stretched to it, so that the crop lands on the same ground.
  const QSize size(picture->Size.Width, picture->Size.Height);
  if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const PixelRect& c = picture->Crop;
  // Crop is given as edges but QImage::copy takes a width and height: Left 10 and Right 110 give a
  // width of 100.
  return image.copy(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top);
}

void LoadAerialMapAsync(WebTasks& tasks, int widthPx, int heightPx, int zone, double x1, double y1, double x2,
                        double y2, MapService service, std::function<void(const QImage&)> done) {
  // The image sits in a shared_ptr held by both lambdas, so the worker writes the same object that
  // the completion later reads. The [=] capture copies the service and the sizes, so the worker
  // refers to nothing on the caller's stack.
  auto result = std::make_shared<QImage>();
  tasks.Run(
      [=](const std::atomic<bool>& cancel) {
        *result = LoadAerialMap(widthPx, heightPx, zone, x1, y1, x2, y2, service, &cancel);
      },
      [result, done = std::move(done)] { done(*result); });
}

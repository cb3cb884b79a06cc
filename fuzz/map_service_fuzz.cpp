// The map service's replies (XML metadata, then the picture), one per request in the order asked:
// the input is cut into replies at each byte 0xFF. The picture is decoded within the pixel bound.
#include <cstdlib>
#include <vector>

#include "platform/cad/picture_file.h"
#include "survey/aerial_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> replies(1);
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0xFF) replies.emplace_back();
    else replies.back().push_back(static_cast<char>(data[k]));
  }
  std::size_t next = 0;
  const pelvanor::MapFetch fetch = [&](const std::string&, std::size_t maxBytes) {
    if (next >= replies.size() || replies[next].size() > maxBytes) return pelvanor::FetchReply{};
    return pelvanor::FetchReply{true, replies[next++]};
  };
  const auto picture = pelvanor::FetchAerialPicture(400, 300, 31, 643329.1239, 5540547.3699, 650182.5306,
                                                    5551861.1108, {"https://maps.test", "KEY"}, fetch);
  if (!picture) return 0;
  const pelvanor::PixelRect& c = picture->Crop;
  if (c.Right <= c.Left || c.Bottom <= c.Top) std::abort();
  std::string error;
  pelvanor::cad::DecodePicture(picture->Png, "of the map service", error, "PNG");
  return 0;
}

// The SEG-Y reader of the 3D view's background pictures: a refused file leaves the traces as they
// were; a read one makes a picture.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "view3d/segy_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pelvanor::ararofdoubleM kept{{1, 2}, {3, 4}};
  pelvanor::ararofdoubleM traces = kept;
  std::string error;
  const std::string file = pelvanor::fuzz::InputFile("input.sgy", data, size);
  if (!pelvanor::ReadSegyTraces(file, traces, error)) {
    if (traces != kept || error.empty()) std::abort();
    return 0;
  }
  const pelvanor::CanvasBitmap picture = pelvanor::SegyPictureFromTraces(traces);
  if (picture.Width < 1 || picture.Height < 1) std::abort();
  return 0;
}

// The ".sec" section-picture file. A picture file lies beside the input so that line 2 is reached;
// a placed picture must name an existing file.
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_input.h"
#include "survey/section_picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string picture = pelvanor::fuzz::InputFile("picture.png", nullptr, 0);
  const std::string file = pelvanor::fuzz::InputFile("input.sec", data, size);
  std::string error;
  const auto placed = pelvanor::ReadSectionPictureFile(file, error);
  std::error_code ec;
  if (placed && !std::filesystem::is_regular_file(placed->PicturePath, ec)) std::abort();
  return 0;
}

// The text form of the observation data.
#include "data/text_data_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::data::DataState state;
  std::array<bool, 2> enabled{false, false};
  pelvanor::data::ReadTextData(std::string_view(reinterpret_cast<const char*>(data), size), state, enabled);
  return 0;
}

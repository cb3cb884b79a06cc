// The result file decoder. The first three bytes set what the reader holds: the data point counts
// of both fields (0..15) and whether a joint inversion is in effect; the records follow.
#include "exchange/result_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::array<std::size_t, 2> points{data[0] % 16u, data[1] % 16u};
  const bool joint = (data[2] & 1) != 0;
  const std::vector<double> records = pelvanor::fuzz::Records(data + 3, size - 3);
  exchange::ResultFileData result;
  std::string error;
  exchange::DecodeResult(records, points, joint, result, error);
  return 0;
}

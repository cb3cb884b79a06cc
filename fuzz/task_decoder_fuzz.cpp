// The task file decoder: any records decode or are refused, and a decoded task, encoded, decodes
// to a task that encodes to the same bytes (NaN values compare by their bits).
#include <cstdlib>
#include <cstring>

#include "exchange/task_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<double> records = pelvanor::fuzz::Records(data, size);
  exchange::TaskFileData task;
  std::string error;
  if (!exchange::DecodeTask(records, task, error)) return 0;
  const std::vector<double> encoded = exchange::EncodeTask(task);
  exchange::TaskFileData again;
  if (!exchange::DecodeTask(encoded, again, error)) std::abort();
  const std::vector<double> twice = exchange::EncodeTask(again);
  if (twice.size() != encoded.size() ||
      (!encoded.empty() && std::memcmp(twice.data(), encoded.data(), encoded.size() * sizeof(double)) != 0))
    std::abort();
  return 0;
}

// The project readers: the binary ".pvn" records, or (PELVANOR_ZIPPED) a ".pvnz" stream inflated
// under a small bound. A refused file must leave the states as they were.
#include <cstdlib>

#include "data/project_file.h"
#include "data/project_zip.h"
#include "fuzz/fuzz_input.h"

namespace {
constexpr std::size_t kInflateBound = std::size_t{64} << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<double> records;
  std::string error;
#ifdef PELVANOR_ZIPPED
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!pelvanor::data::InflateProjectRecords(bytes, kInflateBound, records, error)) return 0;
#else
  records = pelvanor::fuzz::Records(data, size);
#endif
  pelvanor::data::DataState project;
  pelvanor::model::ModelState model;
  pelvanor::mesh::MeshState mesh;
  pelvanor::data::ProjectExtras extras;
  extras.UtmZone = -77;
  const pelvanor::data::ProjectRefs refs{project, model, mesh, extras};
  if (pelvanor::data::DecodeProject(records, refs, error) != pelvanor::data::ProjectReadResult::kRead &&
      extras.UtmZone != -77)
    std::abort();
  return 0;
}

// The project readers: the binary ".pvn" records, or (PELVANOR_ZIPPED) a ".pvnz" stream decoded as
// it inflates under a small bound. A refused file must leave the states as they were. A read project's view
// settings strings are applied as opening a parameter applies them (data map and section).
#include <cstdlib>

#include "data/project_file.h"
#include "data/project_zip.h"
#include "fuzz/fuzz_input.h"
#include "views2d/contour_settings.h"
#include "views2d/section_settings.h"

namespace {
constexpr std::size_t kInflateBound = std::size_t{64} << 20;

void ApplyViewSettings(const pelvanor::model::ModelState& model) {
  for (const auto& strings : model.SavedViewSettings) {
    pelvanor::views2d::ContourMap map;
    pelvanor::views2d::ContourSettingsFromText(map, strings[0]);
    pelvanor::views2d::SectionModel section;
    pelvanor::views2d::SectionSettingsFromText(section, strings[1]);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::data::DataState project;
  pelvanor::model::ModelState model;
  pelvanor::mesh::MeshState mesh;
  pelvanor::data::ProjectExtras extras;
  extras.UtmZone = -77;
  const pelvanor::data::ProjectRefs refs{project, model, mesh, extras};
  std::string error;
#ifdef PELVANOR_ZIPPED
  pelvanor::data::ZippedRecords records(std::string_view(reinterpret_cast<const char*>(data), size), kInflateBound);
#else
  const std::vector<double> records = pelvanor::fuzz::Records(data, size);
#endif
#ifdef PELVANOR_ZIPPED
  const bool read =
      pelvanor::data::DecodeProject(records, size, refs, error) == pelvanor::data::ProjectReadResult::kRead;
#else
  const bool read = pelvanor::data::DecodeProject(records, refs, error) == pelvanor::data::ProjectReadResult::kRead;
#endif
  if (!read && extras.UtmZone != -77) std::abort();
  if (read) ApplyViewSettings(model);
  return 0;
}

// The project readers: the binary ".pvn" records, or (PELVANOR_ZIPPED) the open of a file by what it
// holds, under one ".pvn" name whatever that is: a zipped project decoded as it inflates under a
// small bound, else a binary project, else text data. A refused file must leave the states as they
// were, and a file read as a project must hold one. A read project's view settings strings are
// applied as opening a parameter applies them (data map and section).
#include <cstdlib>

#include "data/project_file.h"
#include "data/project_open.h"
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
  const std::string path = pelvanor::fuzz::InputFile("input.pvn", data, size);
  const pelvanor::data::OpenedAs opened = pelvanor::data::ReadDataFile(path, refs, error, kInflateBound);
  if (opened == pelvanor::data::OpenedAs::kProject && !pelvanor::data::HoldsProject(path)) std::abort();
  const bool read = opened != pelvanor::data::OpenedAs::kNothing;
#else
  const std::vector<double> records = pelvanor::fuzz::Records(data, size);
  const bool read = pelvanor::data::DecodeProject(records, refs, error) == pelvanor::data::ProjectReadResult::kRead;
#endif
  if (!read && extras.UtmZone != -77) std::abort();
  if (read) ApplyViewSettings(model);
  return 0;
}

#include "data/project_open.h"

#include <algorithm>

#include "data/text_data_file.h"
#include "numerics/bounded_file.h"
#include "numerics/file_replace.h"

namespace pelvanor::data {
std::string LowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

namespace {

OpenedAs ReadZippedProject(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                           std::size_t maxInflatedBytes, std::string* damage) {
  BoundedFile file;
  if (!file.Open(path.string(), kMaxZippedProjectBytes, error)) return OpenedAs::kNothing;
  // The records go to the decoder as they inflate: a stream that stops being a project is refused
  // at the first record that cannot be one.
  ZippedRecords records(file, maxInflatedBytes);
  std::string why;
  switch (DecodeProject(records, file.Size(), target, why)) {
    case ProjectReadResult::kRead: return OpenedAs::kProject;
    case ProjectReadResult::kNotProject: error = "not a zipped project: " + path.string(); break;
    case ProjectReadResult::kCorrupt:
      error = path.string() + " is damaged: " + why;
      if (damage) *damage = why;
      break;
  }
  return OpenedAs::kNothing;
}

}  // namespace

bool IsZippedProjectName(const std::filesystem::path& path) {
  return LowerExtension(path).find("pvnz") != std::string::npos;
}

OpenedAs ReadDataFile(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                      std::size_t maxInflatedBytes, std::string* damage) {
  // Folders, special files and files beyond every bound are refused once, with one message.
  if (BoundedFile file; !file.Open(path.string(), kMaxZippedProjectBytes, error)) return OpenedAs::kNothing;
  if (IsZippedProjectName(path)) return ReadZippedProject(path, target, error, maxInflatedBytes, damage);
  std::string projectError, projectDamage;
  const ProjectReadResult project = ReadProjectFile(path, target, projectError, &projectDamage);
  if (project == ProjectReadResult::kRead) return OpenedAs::kProject;
  std::string textError;
  if (ReadTextDataFile(path, target.Data, target.Model.ParameterEnabled, textError, damage)) return OpenedAs::kTextData;
  error = projectError + "; " + textError;
  // A file that starts as a project is told damaged by what the project reader found.
  if (damage && project == ProjectReadResult::kCorrupt) *damage = projectDamage;
  return OpenedAs::kNothing;
}

bool SavesZipped(const std::filesystem::path& typed, bool zipped) {
  return zipped || LowerExtension(typed) == ".pvnz";
}

std::filesystem::path PlainProjectName(const std::filesystem::path& typed) {
  if (LowerExtension(typed) == ".pvnz") return std::filesystem::path(typed).replace_extension(".pvn");
  return NameWithExtension(typed.string(), ".pvn");
}

std::filesystem::path ProjectSaveName(const std::filesystem::path& typed, bool zipped) {
  if (LowerExtension(typed) == ".pvnz") return typed;
  std::string name = PlainProjectName(typed).string();
  if (zipped) {
    name.resize(name.size() - 4);  // its ".pvn", whatever the case
    name += ".pvnz";
  }
  return name;
}

std::vector<std::filesystem::path> ProjectsReplacedByZipped(const std::filesystem::path& zipped) {
  std::vector<std::filesystem::path> replaced;
  const std::filesystem::path folder = zipped.parent_path().empty() ? "." : zipped.parent_path();
  const std::filesystem::path stem = zipped.stem();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& file = it->path();
    if (file.stem() != stem || LowerExtension(file) != ".pvn" || !StartsAsProject(file)) continue;
    std::error_code same;
    if (!std::filesystem::equivalent(file, zipped, same)) replaced.push_back(zipped.parent_path() / file.filename());
  }
  std::sort(replaced.begin(), replaced.end());
  return replaced;
}

std::filesystem::path SaveProjectFile(const std::filesystem::path& path, const ProjectRefs& project,
                                      bool withCalculated, bool zipped, std::string& error) {
  const std::filesystem::path target = ProjectSaveName(path, zipped);
  std::string bytes = ProjectBytes(EncodeProject(project, withCalculated));
  if (SavesZipped(path, zipped)) {
    std::string compressed;
    if (!CompressProjectBytes(bytes, compressed, error)) return {};
    bytes = std::move(compressed);
  }
  if (!WriteFileAtomically(target.string(), bytes, error)) return {};
  return target;
}

}  // namespace pelvanor::data

#include "data/project_open.h"

#include <algorithm>
#include <span>
#include <system_error>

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

// Whether the file starts with a zlib stream's header (RFC 1950) as a zipped project's: deflate with
// a window of at most 32 KB, no preset dictionary, and a header check that holds.
bool StartsAsZlibStream(BoundedFile& file) {
  unsigned char header[2];
  std::string error;
  if (file.Size() < sizeof header || !file.ReadAt(0, header, sizeof header, error)) return false;
  return (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7 && (header[1] & 0x20) == 0 &&
         (header[0] * 256 + header[1]) % 31 == 0;
}

}  // namespace

bool HoldsProject(const std::filesystem::path& path) {
  if (StartsAsProject(path)) return true;
  BoundedFile file;
  std::string error;
  if (!file.Open(path.string(), kMaxZippedProjectBytes, error) || !StartsAsZlibStream(file)) return false;
  ZippedRecords records(file, kMaxInflatedProjectBytes);
  std::span<const double> first;
  return records.Next(first, error) && !first.empty() && IsProjectVersion(first.front());
}

OpenedAs ReadDataFile(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                      std::size_t maxInflatedBytes, std::string* damage) {
  // Folders, special files and files beyond every bound are refused once, with one message.
  BoundedFile file;
  if (!file.Open(path.string(), kMaxZippedProjectBytes, error)) return OpenedAs::kNothing;
  // A zipped project is told by what the file holds, whatever its name. A zlib stream that does not
  // start with a project's version (or text that starts like a zlib header) goes on to the other
  // readers; one that starts as a project and stops being one is damaged.
  std::string zippedError;
  if (StartsAsZlibStream(file)) {
    // The records go to the decoder as they inflate: a stream that stops being a project is
    // refused at the first record that cannot be one.
    ZippedRecords records(file, maxInflatedBytes);
    std::string why;
    switch (DecodeProject(records, file.Size(), target, why)) {
      case ProjectReadResult::kRead: return OpenedAs::kProject;
      case ProjectReadResult::kNotProject: zippedError = "not a zipped project: " + path.string() + "; "; break;
      case ProjectReadResult::kCorrupt:
        error = path.string() + " is damaged: " + why;
        if (damage) *damage = why;
        return OpenedAs::kNothing;
    }
  }
  std::string projectError, projectDamage;
  const ProjectReadResult project = ReadProjectFile(path, target, projectError, &projectDamage);
  if (project == ProjectReadResult::kRead) return OpenedAs::kProject;
  std::string textError;
  if (ReadTextDataFile(path, target.Data, target.Model.ParameterEnabled, textError, damage)) return OpenedAs::kTextData;
  error = zippedError + projectError + "; " + textError;
  // A file that starts as a project is told damaged by what the project reader found.
  if (damage && project == ProjectReadResult::kCorrupt) *damage = projectDamage;
  return OpenedAs::kNothing;
}

bool SavesZipped(const std::filesystem::path& typed, bool zipped) {
  return zipped || LowerExtension(typed) == ".pvnz";
}

std::filesystem::path SavedProjectName(const std::filesystem::path& target) {
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path linked = std::filesystem::canonical(target, ec);
    if (!ec) return linked;
  }
  return target;
}

std::filesystem::path ProjectSaveName(const std::filesystem::path& typed, bool zipped) {
  if (LowerExtension(typed) == ".pvnz") return typed;
  std::string name = NameWithExtension(typed.string(), ".pvn");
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
    if (file.stem() != stem || LowerExtension(file) != ".pvn" || !HoldsProject(file)) continue;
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

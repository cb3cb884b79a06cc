#include "data/project_open.h"

#include <algorithm>
#include <system_error>
#include <vector>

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
                           std::size_t maxInflatedBytes) {
  std::string compressed;
  std::vector<double> records;
  // A zlib stream inflates at most about 1032 times its size; a larger file cannot be in bounds
  // unless the bound itself is that large. A stream that does not start as a project is refused
  // after its first block.
  if (!ReadFileBounded(path.string(), maxInflatedBytes, compressed, error)) return OpenedAs::kNothing;
  if (double first = 0; !InflateFirstRecord(compressed, first) || !IsProjectVersion(first)) {
    error = "not a zipped project: " + path.string();
    return OpenedAs::kNothing;
  }
  if (!InflateProjectRecords(compressed, maxInflatedBytes, records, error)) return OpenedAs::kNothing;
  std::string().swap(compressed);  // not needed while the records are decoded
  return DecodeProject(records, target, error) == ProjectReadResult::kRead ? OpenedAs::kProject : OpenedAs::kNothing;
}

}  // namespace

bool IsZippedProjectName(const std::filesystem::path& path) {
  return LowerExtension(path).find("pvnz") != std::string::npos;
}

OpenedAs ReadDataFile(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                      std::size_t maxInflatedBytes, std::string* damage) {
  // Folders, special files and files beyond every bound are refused once, with one message.
  if (BoundedFile file; !file.Open(path.string(), kMaxInflatedProjectBytes, error)) return OpenedAs::kNothing;
  if (IsZippedProjectName(path)) return ReadZippedProject(path, target, error, maxInflatedBytes);
  std::string projectError;
  if (ReadProjectFile(path, target, projectError) == ProjectReadResult::kRead) return OpenedAs::kProject;
  std::string textError;
  if (ReadTextDataFile(path, target.Data, target.Model.ParameterEnabled, textError, damage)) return OpenedAs::kTextData;
  error = projectError + "; " + textError;
  return OpenedAs::kNothing;
}

std::filesystem::path SaveProjectFile(const std::filesystem::path& path, const ProjectRefs& project,
                                      bool withCalculated, bool zipped, std::string& error) {
  std::filesystem::path plain = path;
  plain.replace_extension(".pvn");
  std::string bytes = ProjectBytes(EncodeProject(project, withCalculated));
  std::filesystem::path target = plain;
  if (zipped) {
    std::string compressed;
    if (!CompressProjectBytes(bytes, compressed, error)) return {};
    bytes = std::move(compressed);
    target.replace_extension(".pvnz");
  }
  if (!WriteFileAtomically(target.string(), bytes, error)) return {};
  if (zipped) {
    std::error_code ec;
    std::filesystem::remove(plain, ec);
  }
  return target;
}

}  // namespace pelvanor::data

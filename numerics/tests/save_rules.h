#pragma once
// Checks that a writer saves by the shared rules of numerics/file_replace.h: a link planted at a
// temporary name beside the target is never followed, a read-only target is refused and kept, and
// the name given is the file written.
// For the tests of every writer, whatever its folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pelvanor::testing_support {

// Saves to the given path; true when the writer reports success.
using SaveTo = std::function<bool(const std::filesystem::path&)>;

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline unsigned FileMode(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
}

// The names in folder, sorted: after a save, a temporary file left behind shows here.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs save in a forked child whose writes may not make any file larger than maxBytes, as a full
// disk stops a save part way; true when the save reported success.
inline bool SaveWithFileSizeLimit(rlim_t maxBytes, const std::function<bool()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the child
    const rlimit limit{maxBytes, maxBytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(save() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Plants links to a victim file at the temporary names writers use beside target (the shared
// writer's ".writing" and the common ".tmp" and ".tmp<pid>"), saves, and expects the save to
// succeed, the victim to be untouched and target to be a regular file.
inline void ExpectPlantedLinksNotFollowed(const std::filesystem::path& target, const SaveTo& save) {
  namespace fs = std::filesystem;
  const fs::path victim = target.parent_path() / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "victim";
  const std::string planted[] = {".writing", ".tmp", ".tmp" + std::to_string(::getpid())};
  for (const std::string& suffix : planted) fs::create_symlink(victim, target.string() + suffix);
  EXPECT_TRUE(save(target));
  EXPECT_EQ(FileText(victim), "victim");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  for (const std::string& suffix : planted) fs::remove(target.string() + suffix);
  fs::remove(victim);
}

// Saves over a read-only file (mode 0444) and expects the save to fail and the file to keep its
// content and mode, with no temporary file left.
inline void ExpectReadOnlyTargetKept(const std::filesystem::path& target, const SaveTo& save) {
  namespace fs = std::filesystem;
  std::ofstream(target, std::ios::binary) << "kept";
  ::chmod(target.c_str(), 0444);
  const std::vector<std::string> before = FolderNames(target.parent_path());
  EXPECT_FALSE(save(target));
  EXPECT_EQ(FileText(target), "kept");
  EXPECT_EQ(FileMode(target), 0444u);
  EXPECT_EQ(FolderNames(target.parent_path()), before);  // no temporary file left
  ::chmod(target.c_str(), 0644);
  fs::remove(target);
}

// Saves to typed, a name that ends in the writer's extension in another case than the writer
// names it (as a save dialog confirms "a.VTK"), and expects typed to be the one file the folder
// gains: the name confirmed is the file written, and no file beside it is.
inline void ExpectTypedNameWritten(const std::filesystem::path& typed, const SaveTo& save) {
  std::vector<std::string> expected = FolderNames(typed.parent_path());
  expected.push_back(typed.filename());
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(save(typed));
  EXPECT_EQ(FolderNames(typed.parent_path()), expected);
}

// Both checks on target.
inline void ExpectSaveRules(const std::filesystem::path& target, const SaveTo& save) {
  {
    SCOPED_TRACE("links planted at the temporary names");
    ExpectPlantedLinksNotFollowed(target, save);
  }
  std::filesystem::remove(target);
  {
    SCOPED_TRACE("read-only target");
    ExpectReadOnlyTargetKept(target, save);
  }
}

}  // namespace pelvanor::testing_support

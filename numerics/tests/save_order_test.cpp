// The order of a save's system calls: the content is in the temporary file and synced before the
// rename puts it in place, and the folder is synced after the rename, so that a crash at any point
// leaves either the old file or the whole new one. This program defines fsync and rename itself:
// the calls of the code linked into it come here, are recorded while a test records, and go on to
// the C library's functions. Nothing else is built with these definitions.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "numerics/file_replace.h"

namespace {

bool recording = false;
std::vector<std::string> calls;

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The file an open descriptor stands for.
std::string PathOf(int fd) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?";
}

}  // namespace

// "fsync <path> <size>": the size shows how much was written before the sync.
extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  if (recording) {
    struct stat info {};
    ::fstat(fd, &info);
    calls.push_back("fsync " + PathOf(fd) + (S_ISREG(info.st_mode) ? " " + std::to_string(info.st_size) : ""));
  }
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  if (recording) calls.push_back(std::string("rename ") + from + " " + to);
  return next(from, to);
}

namespace pelvanor {
namespace {

namespace fs = std::filesystem;

// The calls of one save, recorded.
template <class Save>
std::vector<std::string> CallsOf(Save save) {
  calls.clear();
  recording = true;
  save();
  recording = false;
  return calls;
}

TEST(SaveOrder, ContentIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
  const fs::path dir = fs::canonical(fs::temp_directory_path()) / ("pelvanor_save_order_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string target = (dir / "survey.pvn").string();
  std::ofstream(target) << "old";
  const struct {
    const char* writer;
    std::function<bool(std::string&)> save;
  } writers[] = {
      {"bytes", [&](std::string& error) { return WriteFileAtomically(target, "content", error); }},
      {"stream", [&](std::string& error) {
         return WriteFileAtomically(target, [](std::ostream& out) { out << "content"; }, error);
       }},
      {"descriptor", [&](std::string& error) {
         FileReplacement replacement;
         return replacement.Open(target, error) && ::write(replacement.Descriptor(), "content", 7) == 7 &&
                replacement.Commit(error);
       }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.writer);
    std::string error;
    bool saved = false;
    const std::vector<std::string> calls = CallsOf([&] { saved = w.save(error); });
    EXPECT_TRUE(saved) << error;
    // The temporary file is the one synced first: a new name beside the target.
    ASSERT_FALSE(calls.empty());
    std::string verb, temporary;
    std::istringstream(calls[0]) >> verb >> temporary;
    EXPECT_EQ(fs::path(temporary).parent_path(), dir);
    EXPECT_NE(temporary, target);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(calls, (std::vector<std::string>{"fsync " + temporary + " 7", "rename " + temporary + " " + target,
                                               "fsync " + dir.string()}));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pelvanor

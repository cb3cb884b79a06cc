#include "numerics/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pelvanor {
namespace {

namespace fs = std::filesystem;

class FileReplace : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pelvanor_replace_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }
};

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(FileReplace, LinkPlantedAtTheTemporaryNameIsNotFollowed) {
  Write(Path("victim"), "victim");
  fs::create_symlink(Path("victim"), Path("model.mod3d.writing"));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(Path("model.mod3d"), "model", error)) << error;
  EXPECT_EQ(Text(Path("victim")), "victim");
  EXPECT_EQ(Text(Path("model.mod3d")), "model");
  EXPECT_FALSE(fs::is_symlink(Path("model.mod3d")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path("model.mod3d.writing"))));
}

TEST_F(FileReplace, KeepsPermissionsAndWritesThroughALinkedTarget) {
  Write(Path("real.pvn"), "old");
  ::chmod(Path("real.pvn").c_str(), 0640);
  fs::create_symlink(Path("real.pvn"), Path("link.pvn"));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(Path("link.pvn"), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path("link.pvn")));
  EXPECT_EQ(Text(Path("real.pvn")), "new");
  struct stat info {};
  ASSERT_EQ(::stat(Path("real.pvn").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileReplace, FailureKeepsTheExistingFile) {
  Write(Path("keep.txt"), "kept");
  fs::create_directory(Path("keep.txt.writing"));
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(Path("keep.txt"), "lost", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Text(Path("keep.txt")), "kept");
}

}  // namespace
}  // namespace pelvanor

#include "numerics/file_replace.h"
#include "numerics/tests/save_rules.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A user's own file or link at a name a temporary file might have ("<name>.writing") is no
// temporary file: every save beside it, and a failed one, keeps it as it was.
// A typed name keeps its own dots; the extension is appended unless the name already ends in it.
TEST(NameWithExtension, KeepsTheTypedNameAndAppendsTheTypesExtension) {
  const struct {
    const char *typed, *extension, *written;
  } cases[] = {
      {"/d/ham_2026.12.15", ".pvn", "/d/ham_2026.12.15.pvn"},
      {"/d/victim", ".pvn", "/d/victim.pvn"},
      {"/d/survey.pvn", ".pvn", "/d/survey.pvn"},
      {"/d/survey.PVN", ".pvn", "/d/survey.PVN"},
      {"/d/survey.pvn", ".pvnz", "/d/survey.pvn.pvnz"},
      {"/d/survey.pvnz", ".pvn", "/d/survey.pvnz.pvn"},
      {"/d/table.txt", ".dat", "/d/table.txt.dat"},
      {"/d.v2/model", ".vtk", "/d.v2/model.vtk"},
      {"pvn", ".pvn", "pvn.pvn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NameWithExtension(c.typed, c.extension), c.written);
  }
}

TEST_F(FileReplace, UsersFilesAtTemporaryLikeNamesAreKept) {
  Write(Path("victim"), "victim");
  fs::create_symlink(Path("victim"), Path("model.mod3d.writing"));
  Write(Path("notes.txt.writing"), "the user's notes");
  Write(Path("notes.txt"), "old notes");
  const auto names = testing_support::FolderNames(dir);
  std::string error;
  for (const char* name : {"model.mod3d", "notes.txt"}) {
    ASSERT_TRUE(WriteFileAtomically(Path(name), "new", error)) << error;
    EXPECT_EQ(Text(Path(name)), "new");
    EXPECT_FALSE(fs::is_symlink(Path(name)));
  }
  // A save that fails part way (a full disk) removes only its own temporary file.
  EXPECT_FALSE(testing_support::SaveWithFileSizeLimit(
      2, [&] { return WriteFileAtomically(Path("notes.txt"), "lost", error); }));
  EXPECT_EQ(Text(Path("notes.txt")), "new");
  EXPECT_EQ(Text(Path("victim")), "victim");
  std::error_code noLink;
  EXPECT_EQ(fs::read_symlink(Path("model.mod3d.writing"), noLink), Path("victim"));
  EXPECT_EQ(Text(Path("notes.txt.writing")), "the user's notes");
  auto expected = names;
  expected.push_back("model.mod3d");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(testing_support::FolderNames(dir), expected);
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

TEST_F(FileReplace, ReadOnlyTargetIsRefusedAndKept) {
  const auto save = [](const fs::path& path) {
    std::string error;
    const bool saved = WriteFileAtomically(path.string(), "new", error);
    if (!saved) {
      EXPECT_EQ(error, "Cannot write " + path.string() + ": the file is read-only");
    }
    return saved;
  };
  testing_support::ExpectSaveRules(dir / "table.dat", save);
  // Through a link the rule holds for the file the link leads to.
  Write(Path("real.dat"), "kept");
  ::chmod(Path("real.dat").c_str(), 0444);
  fs::create_symlink(Path("real.dat"), Path("link.dat"));
  EXPECT_FALSE(save(Path("link.dat")));
  EXPECT_EQ(Text(Path("real.dat")), "kept");
  EXPECT_TRUE(fs::is_symlink(Path("link.dat")));
}

// Another user's 0644 file is read-only for this user, also in a folder everyone may write to,
// where the rename over it would go through. A child that drops to the unprivileged user 65534
// saves there (the tests run as root).
TEST_F(FileReplace, AnotherUsersFileIsRefusedInAFolderEveryoneMayWriteTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  fs::permissions(dir, fs::perms::all);  // 0777, no sticky bit
  Write(Path("shared.pvn"), "root's");
  ::chmod(Path("shared.pvn").c_str(), 0644);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    std::string error;
    if (WriteFileAtomically(Path("shared.pvn"), "nobody's", error)) ::_exit(1);
    if (error != "Cannot write " + Path("shared.pvn") + ": the file is read-only") ::_exit(2);
    // The folder takes this user's own file, and its replacement.
    if (!WriteFileAtomically(Path("own.pvn"), "new", error) || !WriteFileAtomically(Path("own.pvn"), "newer", error))
      ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 2: refused for another reason, 3: own file not saved, "
                                       "10: could not become the other user";
  EXPECT_EQ(Text(Path("shared.pvn")), "root's");
  EXPECT_EQ(testing_support::FolderNames(dir), (std::vector<std::string>{"own.pvn", "shared.pvn"}));
  EXPECT_EQ(Text(Path("own.pvn")), "newer");
}

TEST_F(FileReplace, TargetThatIsNoRegularFileIsRefused) {
  fs::create_directory(Path("folder.dat"));
  ASSERT_EQ(::mkfifo(Path("pipe.dat").c_str(), 0644), 0);
  for (const char* name : {"folder.dat", "pipe.dat"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(Path(name), "new", error));
    EXPECT_EQ(error, "Cannot write " + Path(name) + ": not a regular file");
  }
  EXPECT_EQ(testing_support::FolderNames(dir), (std::vector<std::string>{"folder.dat", "pipe.dat"}));
  EXPECT_TRUE(fs::is_directory(Path("folder.dat")));
  EXPECT_TRUE(fs::is_fifo(Path("pipe.dat")));
}

TEST_F(FileReplace, ReplacementWrittenThroughItsDescriptor) {
  Write(Path("movie.avi"), "old");
  {
    FileReplacement replacement;
    std::string error;
    ASSERT_TRUE(replacement.Open(Path("movie.avi"), error)) << error;
    ASSERT_EQ(::write(replacement.Descriptor(), "abandoned", 9), 9);
  }  // not committed: the old file stays and no temporary file is left
  EXPECT_EQ(Text(Path("movie.avi")), "old");
  EXPECT_EQ(testing_support::FolderNames(dir), std::vector<std::string>{"movie.avi"});
  FileReplacement replacement;
  std::string error;
  ASSERT_TRUE(replacement.Open(Path("movie.avi"), error)) << error;
  ASSERT_EQ(::write(replacement.Descriptor(), "new", 3), 3);
  EXPECT_EQ(Text(Path("movie.avi")), "old");  // in place only when committed
  ASSERT_TRUE(replacement.Commit(error)) << error;
  EXPECT_EQ(Text(Path("movie.avi")), "new");
  EXPECT_EQ(testing_support::FolderNames(dir), std::vector<std::string>{"movie.avi"});
  EXPECT_EQ(replacement.Descriptor(), -1);
}

TEST_F(FileReplace, EmptyControlFileReplacesALinkWithoutFollowingIt) {
  Write(Path("victim"), "victim");
  fs::create_symlink(Path("victim"), Path("stop.tmp"));
  std::string error;
  ASSERT_TRUE(PlaceEmptyFile(Path("stop.tmp"), error)) << error;
  EXPECT_EQ(Text(Path("victim")), "victim");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("stop.tmp"))));
  EXPECT_EQ(fs::file_size(Path("stop.tmp")), 0u);
  ASSERT_TRUE(PlaceEmptyFile(Path("stop.tmp"), error)) << error;  // already there: still one empty file
  EXPECT_FALSE(PlaceEmptyFile(Path("no/such/folder/stop.tmp"), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pelvanor

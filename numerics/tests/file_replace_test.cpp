#include "numerics/file_replace.h"
#include "numerics/tests/save_rules.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <thread>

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

// A typed name keeps its own dots; the extension is appended unless the name already ends in it.
// A writer (WithExtension) keeps such a name too, in whatever case, and replaces any other
// extension.
TEST(NameWithExtension, KeepsTheTypedNameAndAppendsTheTypesExtension) {
  const struct {
    const char *typed, *extension, *written, *replaced;
  } cases[] = {
      {"/d/ham_2026.12.15", ".pvn", "/d/ham_2026.12.15.pvn", "/d/ham_2026.12.pvn"},
      {"/d/victim", ".pvn", "/d/victim.pvn", "/d/victim.pvn"},
      {"/d/survey.pvn", ".pvn", "/d/survey.pvn", "/d/survey.pvn"},
      {"/d/survey.PVN", ".pvn", "/d/survey.PVN", "/d/survey.PVN"},
      {"/d/model.VTK", ".vtk", "/d/model.VTK", "/d/model.VTK"},
      {"/d/survey.pvn", ".pvnz", "/d/survey.pvn.pvnz", "/d/survey.pvnz"},
      {"/d/survey.pvnz", ".pvn", "/d/survey.pvnz.pvn", "/d/survey.pvn"},
      {"/d/table.txt", ".dat", "/d/table.txt.dat", "/d/table.dat"},
      {"/d/voxout.dat", ".bas", "/d/voxout.dat.bas", "/d/voxout.bas"},
      {"/d.v2/model", ".vtk", "/d.v2/model.vtk", "/d.v2/model.vtk"},
      {"pvn", ".pvn", "pvn.pvn", "pvn.pvn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NameWithExtension(c.typed, c.extension), c.written);
    EXPECT_EQ(WithExtension(c.typed, c.extension), c.replaced);
  }
}

// The one name that action adds to folder.
std::string NameAdded(const fs::path& folder, const std::function<void()>& action) {
  const auto before = testing_support::FolderNames(folder);
  action();
  const auto after = testing_support::FolderNames(folder);
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  EXPECT_EQ(added.size(), 1u);
  return added.empty() ? std::string() : added[0];
}

// A save of target killed part way: a child that writes part of the content and exits without
// cleaning up. The temporary file it leaves.
std::string TemporaryOfAKilledSave(const fs::path& target) {
  return NameAdded(target.parent_path(), [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      FileReplacement replacement;
      std::string error;
      const bool written = replacement.Open(target.string(), error) && ::write(replacement.Descriptor(), "part", 4) == 4;
      ::_exit(written ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  });
}

// What stands beside a target when it is saved: the temporary files of its own saves killed part
// way go, everything else stays as it was, a user's file or link at a name like a temporary
// file's among them, and so does the temporary file of a save still running, which then ends well.
TEST_F(FileReplace, TemporariesOfKilledSavesGoAndEverythingElseStays) {
  Write(Path("victim"), "victim");
  Write(Path("notes.txt"), "old notes");
  // A save that starts removes the temporary files of killed saves: this one starts first.
  FileReplacement running;
  std::string error;
  const std::string runningName = NameAdded(dir, [&] { ASSERT_TRUE(running.Open(Path("notes.txt"), error)) << error; });
  const std::string killed = TemporaryOfAKilledSave(Path("notes.txt"));
  ASSERT_GT(killed.size(), 8u);
  const std::string stem = killed.substr(0, killed.size() - 8);  // without the random letters
  auto plant = [&](const std::string& name, const std::function<void(const std::string&)>& make) {
    make(Path(name.c_str()));
    return name;
  };
  auto userFile = [](const std::string& path) { Write(path, "the user's"); };
  auto userLink = [&](const std::string& path) { fs::create_symlink(Path("victim"), path); };
  const struct {
    const char* what;
    std::string name;
    bool kept;
  } beside[] = {
      {"temporary left by a killed save", killed, false},
      {"temporary left by a killed save of another file", TemporaryOfAKilledSave(Path("other.txt")), true},
      {"temporary of a save still running", runningName, true},
      {"user's link at the old temporary name", plant("notes.txt.writing", userLink), true},
      {"user's file at the old temporary name", plant("notes.txt.a1b2c3d4.writing", userFile), true},
      {"user's link named like a temporary", plant(stem + "LinkLink", userLink), true},
      {"user's folder named like a temporary", plant(stem + "Folder00", [](const std::string& p) { fs::create_directory(p); }), true},
      {"user's file one letter longer", plant(stem + "123456789", userFile), true},
      {"user's file with a dot among the letters", plant(stem + "1234.678", userFile), true},
  };
  const auto before = testing_support::FolderNames(dir);
  ASSERT_TRUE(WriteFileAtomically(Path("notes.txt"), "new notes", error)) << error;
  EXPECT_EQ(Text(Path("notes.txt")), "new notes");
  std::vector<std::string> expected = before;
  for (const auto& b : beside)
    if (!b.kept) expected.erase(std::find(expected.begin(), expected.end(), b.name));
  EXPECT_EQ(testing_support::FolderNames(dir), expected);
  for (const auto& b : beside) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(fs::exists(fs::symlink_status(Path(b.name.c_str()))), b.kept);
  }
  EXPECT_EQ(Text(Path("victim")), "victim");
  EXPECT_EQ(fs::read_symlink(Path("notes.txt.writing")), Path("victim"));
  EXPECT_EQ(Text(Path("notes.txt.a1b2c3d4.writing")), "the user's");
  ASSERT_EQ(::write(running.Descriptor(), "running", 7), 7);
  ASSERT_TRUE(running.Commit(error)) << error;
  EXPECT_EQ(Text(Path("notes.txt")), "running");
  // A save that fails part way (a full disk) removes only its own temporary file.
  const auto beforeFailing = testing_support::FolderNames(dir);
  EXPECT_FALSE(testing_support::SaveWithFileSizeLimit(
      2, [&] { return WriteFileAtomically(Path("notes.txt"), "lost", error); }));
  EXPECT_EQ(Text(Path("notes.txt")), "running");
  EXPECT_EQ(testing_support::FolderNames(dir), beforeFailing);
}

// Targets of every legal name length, and links that lead to a file or to none yet: the content
// lands in the file the name leads to, and a link stays a link.
TEST_F(FileReplace, EveryLegalNameAndEveryLinkIsSavedInPlace) {
  const std::string longest(255, 'n'), long250 = std::string(246, 'm') + ".pvn";
  Write(Path(longest.c_str()), "old");
  fs::create_symlink("real.pvn", Path("link.pvn"));
  fs::create_symlink(Path("link.pvn"), Path("link to link.pvn"));
  fs::create_directory(Path("sub"));
  fs::create_symlink("../new.pvn", Path("sub/dangling.pvn"));
  fs::create_directory(Path("nowhere"));
  fs::create_symlink("nowhere/target.pvn", Path("dangling link.pvn"));
  const struct {
    std::string saved;    // the name saved
    std::string written;  // the file that gets the content
  } cases[] = {
      {long250, long250},
      {longest, longest},
      {"dangling link.pvn", "nowhere/target.pvn"},
      {"link.pvn", "real.pvn"},                    // a link to a file not there yet
      {"link to link.pvn", "real.pvn"},
      {"sub/dangling.pvn", "new.pvn"},  // a relative link leads from its own folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved.substr(0, 20));
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(Path(c.saved.c_str()), "new " + c.saved, error)) << error;
    const std::string written = Path(c.written.c_str());
    EXPECT_EQ(Text(written), "new " + c.saved);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
    EXPECT_EQ(fs::is_symlink(Path(c.saved.c_str())), c.saved != c.written);
  }
  std::vector<std::string> names = {"dangling link.pvn", "link to link.pvn", "link.pvn", long250, longest,
                                    "new.pvn", "nowhere", "real.pvn", "sub"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(testing_support::FolderNames(dir), names);
  EXPECT_EQ(testing_support::FolderNames(Path("nowhere")), std::vector<std::string>{"target.pvn"});
  EXPECT_EQ(testing_support::FolderNames(Path("sub")), std::vector<std::string>{"dangling.pvn"});
}

// A chain of links is followed as far as the system follows it: one of 40 links, which the system
// still opens, is written through and every link stays; with one link more the system opens it no
// more, and the file at its end is not written.
TEST_F(FileReplace, AChainOfLinksIsWrittenThroughAsFarAsTheSystemOpensIt) {
  Write(Path("end.pvn"), "old");
  std::string next = "end.pvn";
  for (int n = 1; n <= 41; ++n) {
    const std::string link = "link" + std::to_string(n);
    fs::create_symlink(next, Path(link.c_str()));
    next = link;
  }
  ASSERT_TRUE(std::ifstream(Path("link40")).is_open()) << "the system opens a chain of 40 links";
  ASSERT_FALSE(std::ifstream(Path("link41")).is_open()) << "the system opens no chain of 41 links";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(Path("link40"), "new", error)) << error;
  EXPECT_EQ(Text(Path("end.pvn")), "new");
  for (int n = 1; n <= 41; ++n) EXPECT_TRUE(fs::is_symlink(Path(("link" + std::to_string(n)).c_str()))) << n;
  ASSERT_TRUE(WriteFileAtomically(Path("link41"), "newer", error)) << error;
  EXPECT_EQ(Text(Path("end.pvn")), "new");
}

// Saves of one target at the same moment, each of which first removes what killed saves of it
// left: every save ends well, and the target holds one of them whole.
TEST_F(FileReplace, SavesOfOneTargetAtTheSameMomentAllEndWell) {
  constexpr int kSavers = 4, kRounds = 300;
  std::vector<std::string> errors(kSavers);
  std::vector<std::thread> savers;
  for (int s = 0; s < kSavers; ++s)
    savers.emplace_back([&, s] {
      for (int round = 0; round < kRounds && errors[s].empty(); ++round) {
        std::string error;
        if (!WriteFileAtomically(Path("shared.pvn"), "saver " + std::to_string(s), error)) errors[s] = "failed: " + error;
      }
    });
  for (std::thread& saver : savers) saver.join();
  for (const std::string& error : errors) EXPECT_EQ(error, "");
  const std::string kept = Text(Path("shared.pvn"));
  EXPECT_TRUE(kept.size() == 7 && kept.starts_with("saver ") && kept[6] >= '0' && kept[6] < '0' + kSavers) << kept;
  EXPECT_EQ(testing_support::FolderNames(dir), std::vector<std::string>{"shared.pvn"});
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

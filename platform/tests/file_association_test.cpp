/*
 * Tests of the desktop file association. They cover how the program path is quoted for the Exec
 * line, which files a registration writes under a user's data folder, and the refusal of a program
 * path with a line break. They also check that a repeat registration leaves the entry as it was
 * and that saves follow the shared save rules.
 */
#include "platform/file_association.h"
#include "platform/child_process.h"
#include "temp_folder.h"
#include "numerics/tests/save_rules.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::string Content(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// The path goes in double quotes before %f. Inside the quotes each of $, " and ` is preceded by
// two backslashes, and a backslash becomes four. A % is doubled, so "/back\slash/100%" becomes
// "/back\\\\slash/100%%".
TEST(FileAssociation, ExecLineQuotesAndEscapes) {
  struct Case { const char* path; const char* exec; } cases[] = {
      {"/opt/p/Pelvanor", R"("/opt/p/Pelvanor" %f)"},
      {"/a b/Pelvanor", R"("/a b/Pelvanor" %f)"},
      {"/x$y/P\"q`", R"("/x\\$y/P\\"q\\`" %f)"},
      {"/back\\slash/100%", R"("/back\\\\slash/100%%" %f)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DesktopExecLine(c.path), c.exec);
  }
}

TEST(FileAssociation, WritesMimePackageAndDesktopEntry) {
  TempFolder home;
  ASSERT_TRUE(RegisterFileAssociation(home.Path().string(), "/opt/pv dir/Pelvanor", "Pelvanor data"));
  std::string mime = Content(home.Path() / "mime/packages/pelvanor.xml");
  EXPECT_NE(mime.find("<glob pattern=\"*.pvn\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.pvnz\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Pelvanor data</comment>"), std::string::npos);
  auto desktop = home.Path() / "applications/pelvanor.desktop";
  std::string entry = Content(desktop);
  EXPECT_NE(entry.find("Exec=\"/opt/pv dir/Pelvanor\" %f\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-pelvanor-project;application/x-pelvanor-project-zipped;"),
            std::string::npos);
  // The MIME database of the user folder knows the new types.
  EXPECT_TRUE(std::filesystem::exists(home.Path() / "mime/application/x-pelvanor-project.xml"));
  // The entry is checked by desktop-file-validate only where it is installed. Its output is
  // drained until End so that it can finish, and the output is shown if the exit is not 0.
  if (std::filesystem::exists("/usr/bin/desktop-file-validate")) {
    ChildProcess validate;
    ASSERT_TRUE(validate.Start("/usr/bin/desktop-file-validate", {desktop.string()}, {}));
    std::string out;
    while (validate.Read(out, 1024, 5000) != ChildProcess::ReadResult::End) {
    }
    ASSERT_TRUE(validate.WaitForExit(5000));
    EXPECT_EQ(validate.EndDescription(), "exit code 0") << out;
  }
  // A second registration with the same program changes nothing.
  auto stamp = std::filesystem::last_write_time(desktop);
  ASSERT_TRUE(RegisterFileAssociation(home.Path().string(), "/opt/pv dir/Pelvanor", "Pelvanor data"));
  EXPECT_EQ(std::filesystem::last_write_time(desktop), stamp);
}

// A line break would let the program path add its own Exec line to the entry, so the whole
// registration fails and no desktop entry is written.
TEST(FileAssociation, RefusesAProgramPathWithALineBreak) {
  TempFolder home;
  EXPECT_FALSE(RegisterFileAssociation(home.Path().string(), "/opt/a\nExec=evil", "Pelvanor data"));
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "applications/pelvanor.desktop"));
}

// Only the applications folder is made here; the save checks are run on the entry path, with the
// registration as the save.
TEST(FileAssociation, RegistrationFollowsNoPlantedLinkAndKeepsAReadOnlyEntry) {
  TempFolder home;
  const auto desktop = home.Path() / "applications" / "pelvanor.desktop";
  std::filesystem::create_directories(desktop.parent_path());
  pelvanor::testing_support::ExpectSaveRules(desktop, [&](const std::filesystem::path&) {
    return RegisterFileAssociation(home.Path().string(), "/opt/pv dir/Pelvanor", "Pelvanor data");
  });
}

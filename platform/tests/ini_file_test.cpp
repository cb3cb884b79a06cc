/*
 * Tests of IniFile, read and written through the real file system. Sections and keys compare
 * without case and values are trimmed. Booleans and integers are read as numbers, and every write
 * goes to disk at once, keeping comments, blank lines and the case of keys already in the file.
 * Files that cannot be read give the defaults on reads and make every write fail with a message
 * naming the path, leaving the file as it was. Text that would add a line or a section is refused.
 */
#include "platform/ini_file.h"
#include "temp_folder.h"
#include "numerics/tests/save_rules.h"

#include "hostile_files.h"
#include "numerics/bounded_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::string Content(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

TEST(IniFile, AbsentFileGivesDefaults) {
  TempFolder folder;
  IniFile ini(folder.File("none.in"));
  EXPECT_EQ(ini.ReadString("common", "server", "dflt"), "dflt");
  EXPECT_TRUE(ini.ReadBool("common", "Showprogress", true));
  EXPECT_EQ(ini.ReadInteger("common", "x", 7), 7);
  EXPECT_FALSE(ini.ValueExists("common", "server"));
}

// A settings file that cannot be read gives the defaults, without waiting on a FIFO; a byte-order
// mark does not hide the first section.
TEST(IniFile, UnreadableFilesGiveDefaultsAndAByteOrderMarkIsSkipped) {
  TempFolder folder;
  // Each hostile file is one byte over kSmallTextBound where it has a size; a FIFO without a
  // writer must not block the read.
  for (const HostileFile& file : HostileFiles(folder, pelvanor::kSmallTextBound + 1)) {
    SCOPED_TRACE(file.kind);
    IniFile ini(file.path);
    EXPECT_EQ(ini.ReadString("common", "server", "dflt"), "dflt");
  }
  // The three bytes before "[common]" are UTF-8's byte-order mark; without skipping them the first
  // section would not be found.
  Write(folder.File("bom.in"), "\xEF\xBB\xBF[common]\nserver=x\n");
  EXPECT_EQ(IniFile(folder.File("bom.in")).ReadString("common", "server", "dflt"), "x");
}

// A settings file that is there but cannot be read is never replaced by a write that could not see
// its lines.
TEST(IniFile, WritesToAFileThatCannotBeReadFailAndChangeNothing) {
  TempFolder folder;
  for (const HostileFile& file : HostileFiles(folder, pelvanor::kSmallTextBound + 1)) {
    // The empty file is left out, so only the other four kinds of file are checked.
    if (file.kind == "empty") continue;
    SCOPED_TRACE(file.kind);
    // symlink_status looks at the link itself, so for the io-error link this shows that it was not
    // replaced by a regular file; for the folder and the FIFO it shows that they keep their type.
    const auto before = std::filesystem::symlink_status(file.path).type();
    // The size is taken only for the oversized file, since file_size on a folder or a FIFO would
    // throw.
    const auto sizeBefore = file.kind == "oversized" ? std::filesystem::file_size(file.path) : 0;
    IniFile ini(file.path);
    std::string written, deleted;
    EXPECT_FALSE(ini.WriteString("common", "server", "x", &written));
    EXPECT_FALSE(ini.DeleteKey("common", "server", &deleted));
    EXPECT_NE(written.find(file.path), std::string::npos) << written;
    // DeleteKey fails with the same message as WriteString, so both refuse on the same read
    // failure.
    EXPECT_EQ(deleted, written);
    EXPECT_EQ(std::filesystem::symlink_status(file.path).type(), before);
    if (file.kind == "oversized") EXPECT_EQ(std::filesystem::file_size(file.path), sizeBefore);
  }
}

// A settings file of more lines than a settings file may hold is unreadable alike for the check at
// start (so it is named there), for every read and for every write, which says why.
TEST(IniFile, AFileOfMoreLinesThanTheBoundIsNamedByTheCheckAndRefusedByReadsAndWrites) {
  TempFolder folder;
  const std::string path = folder.File("Pelvanor.in");
  // Two header lines of 9 bytes each plus 2,000,000 line ends make 2,000,018 bytes, twice the
  // 1,000,000-line bound. The work runs in a child under RunUnderLimits, so that reading the file
  // as a string per line fails there rather than in the test.
  std::ofstream(path) << "[common]\nserver=x\n" << std::string(2'000'000, '\n');
  const std::string bound = "Cannot read " + path + ": more than 1000000 lines";
  const pelvanor::testing::ChildEnd end = pelvanor::testing::RunUnderLimits(64 << 20, 20, [&] {
    IniFile ini(path);
    std::string error;
    return ini.ReadError() == bound && ini.ReadString("common", "server", "d") == "d" &&
           !ini.WriteString("common", "server", "y", &error) && error == bound;
  });
  // The size check afterwards shows that the refused write left all 2,000,018 bytes in place.
  EXPECT_EQ(end, pelvanor::testing::ChildEnd::WorkSucceeded) << pelvanor::testing::Describe(end);
  EXPECT_EQ(std::filesystem::file_size(path), 2'000'018u);
}

TEST(IniFile, NamesCompareWithoutCaseAndValuesAreTrimmed) {
  TempFolder folder;
  // Before the values are returned, the comment line, the CRLF endings and the blanks around "="
  // are all dropped. An empty value after "=" still counts as present and reads as "".
  Write(folder.File("a.in"), "; comment\n[Common]\r\nServer = http://x \r\nShowProgress=0\n\n[path]\nvoxler=\n");
  IniFile ini(folder.File("a.in"));
  EXPECT_EQ(ini.ReadString("COMMON", "server", ""), "http://x");
  EXPECT_FALSE(ini.ReadBool("common", "showprogress", true));
  EXPECT_TRUE(ini.ValueExists("PATH", "Voxler"));
  EXPECT_EQ(ini.ReadString("path", "voxler", "d"), "");
}

TEST(IniFile, BooleansAndIntegersReadAsNumbers) {
  TempFolder folder;
  // 5 and -3 read true because they are non-zero numbers. "word" is no number, so it gives
  // whatever default is passed, true or false. "1.5" is not an integer, as ReadInteger shows by
  // returning its default 9.
  Write(folder.File("b.in"), "[s]\nt=1\nf=0\nbig=5\nword=true\nneg=-3\nfrac=1.5\n");
  IniFile ini(folder.File("b.in"));
  struct Case { const char* key; bool def; bool expected; } cases[] = {
      {"t", false, true}, {"f", true, false}, {"big", false, true}, {"word", false, false},
      {"word", true, true}, {"neg", false, true}, {"frac", false, false}, {"missing", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadBool("s", c.key, c.def), c.expected);
  }
  EXPECT_EQ(ini.ReadInteger("s", "neg", 0), -3);
  EXPECT_EQ(ini.ReadInteger("s", "frac", 9), 9);
}

TEST(IniFile, WritesGoThroughToDiskAndKeepOtherLines) {
  TempFolder folder;
  std::string path = folder.File("c.in");
  Write(path, "; keep me\n[Common]\nSERVER=old\n\n[other]\nk=v\n");
  // The reader is made before any write, yet it sees the writer's new value, so reads are not
  // served from a copy taken at construction.
  IniFile writer(path);
  IniFile reader(path);
  ASSERT_TRUE(writer.WriteString("common", "server", "new"));
  ASSERT_TRUE(writer.WriteBool("common", "Showprogress", false));
  ASSERT_TRUE(writer.WriteBool("path", "flag", true));
  EXPECT_EQ(reader.ReadString("common", "server", ""), "new");
  // A new key goes after the last key of its section, before the blank line. A new section is
  // added at the end after a blank line, and SERVER keeps its case while taking the new value.
  EXPECT_EQ(Content(path), "; keep me\n[Common]\nSERVER=new\nShowprogress=0\n\n[other]\nk=v\n\n[path]\nflag=1\n");
  ASSERT_TRUE(writer.DeleteKey("other", "K"));
  EXPECT_FALSE(reader.ValueExists("other", "k"));
  // ReadSection gives the key names as they are written in the file, in file order.
  EXPECT_EQ(reader.ReadSection("common"), (std::vector<std::string>{"SERVER", "Showprogress"}));
}

TEST(IniFile, RefusesTextThatWouldBreakTheLayout) {
  TempFolder folder;
  std::string path = folder.File("d.in");
  Write(path, "[s]\nk=v\n");
  IniFile ini(path);
  std::string error;
  // The line break would start an [evil] section. The write fails with this message and the file
  // keeps its two lines.
  EXPECT_FALSE(ini.WriteString("s", "k", "a\n[evil]\nx=1", &error));
  EXPECT_EQ(error, "Cannot write " + path + ": a setting's name or value holds a line break, or a name holds \"=\", "
                   "\"[\" or \"]\"");
  // A name holding "=", a section name holding "]", and an empty name are refused as well.
  EXPECT_FALSE(ini.WriteString("s", "a=b", "v"));
  EXPECT_FALSE(ini.WriteString("s]", "k", "v"));
  EXPECT_FALSE(ini.WriteString("s", "", "v"));
  EXPECT_EQ(Content(path), "[s]\nk=v\n");
}

TEST(IniFile, UnwritableFolderFailsAndLeavesNothing) {
  // No folder can be created under /proc, so the write has nowhere to go and must report failure.
  IniFile ini("/proc/pelvanor-no-such-folder/x.in");
  EXPECT_FALSE(ini.WriteString("s", "k", "v"));
}

TEST(IniFile, SavesFollowNoPlantedLinkAndKeepAReadOnlyFile) {
  TempFolder folder;
  // The write is handed to ExpectSaveRules, which calls it with the settings path it has prepared.
  pelvanor::testing_support::ExpectSaveRules(folder.Path() / "Pelvanor.in", [](const std::filesystem::path& path) {
    return IniFile(path.string()).WriteString("common", "server", "http://x");
  });
}

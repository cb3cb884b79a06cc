#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../platform/tests/temp_folder.h"
#include "app/manual_file.h"

namespace {

// Makes the current folder a given one for the test's duration.
class CurrentFolder {
public:
  explicit CurrentFolder(const std::filesystem::path& folder) : kept_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(kept_); }

private:
  std::filesystem::path kept_;
};

TEST(ManualFile, OnlyTheProgramFolderIsSearched) {
  TempFolder program, elsewhere;
  std::ofstream(elsewhere.File(ManualFileName)) << "%PDF";
  {
    // A manual in the current folder is not the program's.
    CurrentFolder current(elsewhere.Path());
    EXPECT_EQ(ManualPath(program.Path().string()), "");
    EXPECT_EQ(ManualPath(""), "");
  }
  std::filesystem::create_directory(program.File(ManualFileName));  // a folder of that name is no manual
  EXPECT_EQ(ManualPath(program.Path().string()), "");
  std::filesystem::remove(program.File(ManualFileName));
  std::ofstream(program.File(ManualFileName)) << "%PDF";
  EXPECT_EQ(ManualPath(program.Path().string()), program.File(ManualFileName));
}

}  // namespace

// The build leaves the manual in the program folder, where Help > "Manual" looks, as a PDF of
// several pages that a PDF reader takes.
TEST(ManualFile, TheBuildPutsAManualOfSeveralPagesInTheProgramFolder) {
  const std::string manual = ManualPath(PELVANOR_PROGRAM_FOLDER);
  ASSERT_EQ(manual, std::string(PELVANOR_PROGRAM_FOLDER) + "/" + ManualFileName);
  FILE* pdfinfo = popen(("pdfinfo '" + manual + "'").c_str(), "r");
  ASSERT_TRUE(pdfinfo);
  std::string report;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pdfinfo)) report.append(buffer, n);
  ASSERT_EQ(pclose(pdfinfo), 0) << report;
  const std::size_t pages = report.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << report;
  EXPECT_GT(std::stoi(report.substr(pages + 6)), 1) << report;
}
